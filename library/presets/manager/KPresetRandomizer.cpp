// The preset randomizer: new settings for the target from existing presets.
// A set ("Randomizer", or "Randomizer Multi" for multi merges, or the whole
// tree) and one of its sub-folders (by "Probability") are drawn; a base
// preset is drawn, a few others are merged into it element by element, the
// folder's shared attributes and the "ActivePreset" mark are added, and the
// result goes to the target. Every draw steps the shared random generator,
// in a fixed order.
#include <algorithm>
#include <cmath>

#include "core/errors/KException.h"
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

// The walk by subtraction over weights: the first index at which the drawn
// remainder reaches 0 or less, or -1 when the walk ends without one (only
// with negative weights).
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
    if (target_ == nullptr) return false;
    result.SetFlags(static_cast<uint8_t>(result.GetFlags() | KXmlNode::kFlagPreset | KXmlNode::kFlagRandomize));
    bool loaded = true;
    try {
        loaded = target_->LoadPreset(result);
    } catch (const KException&) {
        // The target took part of it: counted as accepted.
        loaded = true;
    }
    result.SetFlags(static_cast<uint8_t>(result.GetFlags() & ~KXmlNode::kFlagRandomize));
    return loaded;
}

int32_t KPresetManager::Randomize() {
    try {
        LoadXML();
    } catch (const KException&) {
        // The all-users file failed to load: the run works on what is there.
    }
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
            const int32_t pick = WeightedPick(static_cast<int32_t>(folders.size()), [&](int32_t i) {
                return IntegerOr(*folders[static_cast<size_t>(i)], "Probability", 100);
            });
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
            base = WeightedPick(
                count, [&](int32_t i) { return IntegerOr(*list[static_cast<size_t>(i)], "Probability", 100); });
            // Negative weights can end the walk without a choice: the last.
            if (base < 0) base = count - 1;
        } else {
            base = static_cast<int32_t>(Draw() % static_cast<uint32_t>(count));
        }
        loaded = BuildAndLoadRandom(list, base, multi, *chosen);
    }

    CurrentPreset().name = KString();
    CurrentPreset().identifier = KString();
    UpdatePresetsButton();
    if (allowPost && target_ != nullptr) target_->AfterRandomPreset();
    Fire(OnRandomized);
    if (!loaded) return 0;
    Fire(OnPresetLoaded);
    return multi ? count * count : count;
}
