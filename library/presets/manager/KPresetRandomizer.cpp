// The preset randomizer: new settings for the target from existing presets.
// A set ("Randomizer", or "Randomizer Multi" for multi merges, or the whole
// tree) and one of its sub-folders (by "Probability") are drawn; a base
// preset is drawn, a few others are merged into it element by element, the
// folder's shared attributes and the "ActivePreset" mark are added, and the
// result goes to the target. Every draw steps the shared random generator,
// in a fixed order.
#include <algorithm>
#include <climits>
#include <cmath>

#include "core/errors/KException.h"
#include "core/errors/KGuard.h"
#include "core/math/KSharedRandom.h"
#include "io/codecs/KVariant.h"
#include "io/xml/KXmlName.h"
#include "presets/manager/KPresetManager.h"

namespace {

uint32_t Draw() { return SharedRandom::Next(); }

KXmlNode* FindFolder(KXmlNode& parent, const char* name) {
    KVariant v;
    v.SetText(KString::FromLatin1(name));
    return parent.FindSubItemWithAttribute(KString("Directory"), KString("Name"), v);
}

int64_t IntegerOr(KXmlNode& node, const char* key, int64_t fallback) {
    const KXmlName name{KString::FromLatin1(key)};
    return node.HasAttribute(name) ? node.GetAttribute().GetInteger() : fallback;
}

// A "Probability" weight; the file is outside input, and a negative weight
// would let the walk run past its list, so it counts as 0.
int64_t WeightOf(KXmlNode& node) { return std::clamp<int64_t>(IntegerOr(node, "Probability", 100), 0, INT32_MAX); }

// The walk by subtraction over weights (summed in 64 bits): the first index
// at which the drawn remainder reaches 0 or less; with all weights 0 there
// is no draw and the first is chosen.
template <class Weight>
int32_t WeightedPick(int32_t count, Weight weight) {
    int64_t total = 0;
    for (int32_t i = 0; i < count; ++i) total += weight(i);
    int64_t r = total > 0 ? static_cast<int64_t>(Draw() % static_cast<uint64_t>(total)) : total;
    for (int32_t i = 0; i < count; ++i) {
        r -= weight(i);
        if (r <= 0) return i;
    }
    return -1;
}

}  // namespace

bool KPresetManager::BuildAndLoadRandom(KPresetList& list, int32_t base, bool multi, KXmlNode& chosen) {
    KXmlNode result;
    try {
        DecompressPreset(*list[static_cast<size_t>(base)], result);
        list.erase(list.begin() + base);
        if (IntegerOr(chosen, "Merge", 1) != 0) {
            const int64_t remaining = static_cast<int64_t>(list.size());
            int64_t n = 0;
            if (chosen.HasAttribute(KXmlName(KString("Iterations")))) {
                n = chosen.GetAttribute().GetInteger();
            } else if (multi) {
                n = std::max(std::min<int64_t>(remaining, 3), std::min<int64_t>(remaining / 2, 8));
            } else {
                n = std::clamp<int64_t>(static_cast<int64_t>(std::pow(static_cast<double>(remaining), 0.4)), 1, 7);
            }
            while (!list.empty() && n > 0) {
                const size_t index = Draw() % static_cast<uint32_t>(list.size());
                KXmlNode merged;
                DecompressPreset(*list[index], merged);
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
                result.RandomMerge(merged, true, &Draw);
                CopySharedAttributes(merged, result);
                --n;
            }
        }
    } catch (const KException&) {
        // A preset whose packed value is broken: nothing goes to the target.
        return false;
    }
    CopySharedAttributes(chosen, result);
    KVariant edit;
    edit.SetInt8(1);
    result.GetOrAddSubItem(KString("ActivePreset"))->SetAttribute(KXmlName(KString("Edit")), edit);
    result.SetFlags(static_cast<uint8_t>(result.GetFlags() | KXmlNode::kFlagPreset | KXmlNode::kFlagRandomize));
    bool loaded = true;
    try {
        loaded = target_->LoadPreset(result);
    } catch (const KException&) {
        // A target that failed half-way did not take the result.
        loaded = false;
    }
    result.SetFlags(static_cast<uint8_t>(result.GetFlags() & ~KXmlNode::kFlagRandomize));
    return loaded;
}

int32_t KPresetManager::Randomize() {
    // Without a target there is nothing to load the result into.
    if (target_ == nullptr) return 0;
    return KGuarded("KPresetManager::Randomize", 0, [&] { return RunRandomizer(); });
}

int32_t KPresetManager::RunRandomizer() {
    LoadXML();
    KXmlNode* set = FindFolder(presetTree_, "Randomizer");
    bool multi = false;
    if (set == nullptr || (Draw() & 1u) != 0) {
        if (KXmlNode* multiSet = FindFolder(presetTree_, "Randomizer Multi")) {
            set = multiSet;
            multi = true;
        }
    }
    KXmlNode* chosen = set != nullptr ? set : &presetTree_;
    bool allowPost = true;
    if (set != nullptr) {
        std::vector<KXmlNode*> folders;
        for (KXmlNode* c = set->GetFirstChild(); c != nullptr; c = c->GetNextSibling()) {
            if (c->GetName() == "Directory") folders.push_back(c);
        }
        if (!folders.empty()) {
            const int32_t pick = WeightedPick(static_cast<int32_t>(folders.size()),
                                              [&](int32_t i) { return WeightOf(*folders[static_cast<size_t>(i)]); });
            if (pick >= 0) {
                chosen = folders[static_cast<size_t>(pick)];
                allowPost = IntegerOr(*chosen, "AllowPostProcessing", 1) != 0;
            }
        }
    }

    KPresetList list;
    CollectPresets(*chosen, list, false);
    const int32_t count = static_cast<int32_t>(list.size());
    bool loaded = true;
    if (count >= 2) {
        int32_t base = -1;
        if (list[0]->HasAttribute(KXmlName(KString("Probability")))) {
            base = std::max(WeightedPick(count, [&](int32_t i) { return WeightOf(*list[static_cast<size_t>(i)]); }), 0);
        } else {
            base = static_cast<int32_t>(Draw() % static_cast<uint32_t>(count));
        }
        loaded = BuildAndLoadRandom(list, base, multi, *chosen);
    }

    CurrentPreset().name = KString();
    CurrentPreset().identifier = KString();
    UpdatePresetsButton();
    if (allowPost) target_->AfterRandomPreset();
    Fire(OnRandomized);
    if (!loaded) return 0;
    AfterAcceptedLoad();
    return multi ? count * count : count;
}
