#include "gui/presets/browser/KPresetMerge.h"

#include "core/containers/KHashMap.h"
#include "core/errors/KException.h"
#include "io/codecs/KVariant.h"
#include "io/xml/KXmlName.h"

namespace {

using KMergeMap = KHashMap<KXmlNode, false>;

bool IsNamed(const KXmlNode& node, const char* name) {
    return node.GetName().CompareNoCase(0, KString::FromLatin1(name)) == 0;
}

// The later of two equal keys wins.
void Put(KMergeMap& map, const KString& key, KXmlNode* node) {
    while (map.Remove(key, true)) {}
    map.Set(key, node);
}

KString FolderName(const KXmlNode& folder) {
    return folder.GetRequiredAttribute(KXmlName(KString("Name"))).GetString();
}

void TagWithIndex(KXmlNode& preset, int32_t exchangeIndex) {
    if (exchangeIndex < 0) return;
    KVariant v;
    v.SetInteger(exchangeIndex);
    preset.SetAttribute(KXmlName(KString("ExchangeIndex")), v);
}

int32_t CountPresetsBelow(const KXmlNode& folder) {
    int32_t count = 0;
    for (const KXmlNode* child = folder.GetFirstChild(); child != nullptr; child = child->GetNextSibling()) {
        if (IsNamed(*child, "preset")) ++count;
        count += CountPresetsBelow(*child);
    }
    return count;
}

}  // namespace

KString GetPresetContentKey(const KXmlNode& preset) {
    if (preset.GetFirstChild() != nullptr) throw KException(KString("Cannot merge presets without names."));
    KXmlNode& node = const_cast<KXmlNode&>(preset);
    const KXmlName compressed(KString("compressed"));
    if (!preset.Value().IsEmpty() && node.HasAttribute(compressed) && node.GetAttribute().GetInteger() != 0)
        return preset.Value().GetString();
    KString key;
    const KString exchange("ExchangeIndex");
    for (const KXmlAttribute* a = preset.Attributes().First(); a != nullptr; a = a->next) {
        const KString name(a->name.Text());
        if (name.CompareNoCase(0, exchange) == 0) continue;
        key.Append(name);
        key.AppendChar(u'=');
        key.Append(a->value.GetString());
        key.AppendChar(u';');
    }
    return key;
}

KString GetPresetMergeKey(const KXmlNode& preset) {
    KXmlNode& node = const_cast<KXmlNode&>(preset);
    if (node.HasAttribute(KXmlName(KString("name")))) return node.GetAttribute().GetString();
    return GetPresetContentKey(preset);
}

int32_t SetPresetExchangeIndex(KXmlNode& folder, const KString& indexText) {
    int32_t count = 0;
    KVariant text;
    text.SetText(indexText);
    for (KXmlNode* child = folder.GetFirstChild(); child != nullptr; child = child->GetNextSibling()) {
        if (IsNamed(*child, "preset")) {
            child->SetAttribute(KXmlName(KString("ExchangeIndex")), text);
            ++count;
        }
    }
    for (KXmlNode* child = folder.GetFirstChild(); child != nullptr; child = child->GetNextSibling()) {
        if (IsNamed(*child, "Directory")) count += SetPresetExchangeIndex(*child, indexText);
    }
    return count;
}

int32_t MergePresetTrees(KXmlNode& destination, const KXmlNode& source, int32_t exchangeIndex, int32_t mode) {
    int32_t count = 0;
    KMergeMap presets;
    for (KXmlNode* child = destination.GetFirstChild(); child != nullptr; child = child->GetNextSibling()) {
        if (IsNamed(*child, "preset")) Put(presets, GetPresetMergeKey(*child), child);
    }
    // Only the presets the destination had before are matched: the appended
    // ones come after the last child seen here.
    for (const KXmlNode* p = source.GetFirstChild(); p != nullptr; p = p->GetNextSibling()) {
        if (!IsNamed(*p, "preset")) continue;
        KXmlNode* existing = presets.Get(GetPresetMergeKey(*p));
        KXmlNode& from = const_cast<KXmlNode&>(*p);
        if (mode == kPresetMergeReplace && existing != nullptr) {
            if (from.HasAttribute(KXmlName(KString("compressed")))) {
                existing->DeleteSubItems();
                KVariant one;
                one.SetInt8(1);
                existing->SetAttribute(KXmlName(KString("compressed")), one);
                existing->Value().Assign(p->Value());
            } else {
                existing->Assign(*p);
            }
            TagWithIndex(*existing, exchangeIndex);
        } else {
            KXmlNode* added = destination.AddSubItem(p->GetName());
            added->Assign(*p);
            TagWithIndex(*added, exchangeIndex);
        }
        ++count;
    }
    KMergeMap folders;
    for (KXmlNode* child = destination.GetFirstChild(); child != nullptr; child = child->GetNextSibling()) {
        if (IsNamed(*child, "Directory")) Put(folders, FolderName(*child), child);
    }
    for (const KXmlNode* g = source.GetFirstChild(); g != nullptr; g = g->GetNextSibling()) {
        if (!IsNamed(*g, "Directory")) continue;
        const KString name = FolderName(*g);
        if (KXmlNode* existing = folders.Get(name)) {
            count += MergePresetTrees(*existing, *g, exchangeIndex, mode);
            continue;
        }
        KXmlNode* added = destination.AddSubItem(g->GetName());
        added->Assign(*g);
        count += exchangeIndex < 0 ? CountPresetsBelow(*added)
                                   : SetPresetExchangeIndex(*added, KString::FromInteger(exchangeIndex));
    }
    return count;
}
