// The preset tree of a manager: compaction, unpacking, the collected preset
// list and preset paths.
#include <algorithm>

#include "core/errors/KException.h"
#include "io/codecs/KVariant.h"
#include "io/streams/KMemoryStream.h"
#include "io/xml/KXmlName.h"
#include "presets/manager/KPresetManager.h"

namespace {

const char* const kOnlineExchange = "ONLINE EXCHANGE";

KVariant Text(const KString& text) {
    KVariant v;
    v.SetText(text);
    return v;
}

KVariant Byte(int8_t value) {
    KVariant v;
    v.SetInt8(value);
    return v;
}

KVariant Integer(int32_t value) {
    KVariant v;
    v.SetInteger(value);
    return v;
}

KXmlNode* FindPresetFolder(KXmlNode& parent, const char* name) {
    return parent.FindSubItemWithAttribute(KString("Directory"), KString("Name"), Text(KString::FromLatin1(name)));
}

KString NameOf(const KXmlNode& node) {
    KString name;
    node.GetAttributeText(name, KXmlName(KString("Name")), KString());
    return name;
}

// Dissolves every sub-folder of the exchange folder into it; true when one was.
bool FlattenExchangeFolder(KXmlNode& tree) {
    KXmlNode* exchange = FindPresetFolder(tree, kOnlineExchange);
    if (exchange == nullptr) return false;
    bool dissolved = false;
    while (KXmlNode* folder = exchange->FindSubItem(KString("Directory"))) {
        for (KXmlNode* child = folder->GetFirstChild(); child != nullptr; child = child->GetNextSibling()) {
            exchange->AddSubItem(child->GetName())->Assign(*child);
        }
        folder->Delete();
        dissolved = true;
    }
    return dissolved;
}

// The next node after node in document order below root, without entering
// node's children when skipChildren.
KXmlNode* NextInWalk(KXmlNode* node, const KXmlNode* root, bool skipChildren) {
    if (!skipChildren && node->GetFirstChild() != nullptr) return node->GetFirstChild();
    while (node != root && node->GetNextSibling() == nullptr) node = node->GetParent();
    return node == root ? nullptr : node->GetNextSibling();
}

void Pack(KXmlNode& preset) {
    KString info;
    preset.GetAttributeText(info, KXmlName(KString("info")), KString());
    const KString name = preset.GetRequiredAttribute(KXmlName(KString("name"))).GetString();
    const bool favourite = preset.HasAttribute(KXmlName(KString("Favourite")));
    const bool exchange = preset.HasAttribute(KXmlName(KString("ExchangeIndex")));
    KMemoryStream packed;
    preset.SaveKBX(packed, false);
    preset.Clear();
    preset.SetAttribute(KXmlName(KString("name")), Text(name));
    if (info.Length() != 0) preset.SetAttribute(KXmlName(KString("info")), Text(info));
    preset.SetAttribute(KXmlName(KString("compressed")), Byte(1));
    if (favourite) preset.SetAttribute(KXmlName(KString("Favourite")), Byte(1));
    if (exchange) preset.SetAttribute(KXmlName(KString("ExchangeIndex")), Integer(0));
    preset.SetValueData(packed.GetData(), packed.GetSize(), true);
}

}  // namespace

int32_t KPresetManager::CompressPresets(KXmlNode& tree) {
    int32_t changes = FlattenExchangeFolder(tree) ? 1 : 0;
    const KXmlName nameKey(KString("name"));
    const KXmlName compressedKey(KString("compressed"));
    KXmlNode* node = &tree;
    while (node != nullptr) {
        bool skip = false;
        if (node->GetName() == "preset") {
            if (!node->HasAttribute(nameKey)) {
                if (node->Attributes().Count() != 0 || node->GetChildCount() != 0) return 0;
                if (node != &tree) {
                    KXmlNode* next = NextInWalk(node, &tree, true);
                    node->Delete();
                    node = next;
                    continue;
                }
                skip = true;
            } else if (!node->HasAttribute(compressedKey)) {
                Pack(*node);
                ++changes;
                skip = true;
            }
        }
        node = NextInWalk(node, &tree, skip);
    }
    return changes;
}

void KPresetManager::DecompressPreset(const KXmlNode& preset, KXmlNode& target) {
    KXmlNode& source = const_cast<KXmlNode&>(preset);
    if (!source.HasAttribute(KXmlName(KString("compressed")))) {
        target.Assign(preset);
        return;
    }
    // The packed value is outside input: it goes through the one loader,
    // which bounds what inflating it may produce.
    KMemoryStream bytes;
    const KVariant& value = preset.Value();
    if (value.GetType() == KVariant::TypeBinary) {
        if (value.GetBuffer() != nullptr) bytes.Attach(value.GetBuffer()->GetData(), value.GetBuffer()->GetSize());
    } else if (!value.IsEmpty()) {
        value.ReadBinary(bytes, false, true, -1);
        bytes.Seek(0, 0);
    }
    if (bytes.GetSize() == 0) throw KException(KString("Preset has no content."), KException::InvalidData);
    target.Load(bytes);
}

void KPresetManager::CopySharedAttributes(const KXmlNode& source, KXmlNode& target) {
    KXmlNode& from = const_cast<KXmlNode&>(source);
    KXmlNode* parent = from.GetParent();
    for (int32_t n = 0; n < 100; ++n) {
        KString name("SharedAttribute");
        name.Append(KString::FromInteger(n));
        const KXmlName key(name);
        if (from.HasAttribute(key)) {
            target.SetAttribute(key, from.GetAttribute());
        } else if (parent != nullptr && parent->HasAttribute(key)) {
            target.SetAttribute(key, parent->GetAttribute());
        } else {
            return;
        }
    }
}

void KPresetManager::CollectPresets(KXmlNode& folder, KPresetList& list, bool skipRandomizerFolders) {
    const KXmlNode* randomizer = skipRandomizerFolders ? FindPresetFolder(folder, "Randomizer") : nullptr;
    const KXmlNode* multi = skipRandomizerFolders ? FindPresetFolder(folder, "Randomizer Multi") : nullptr;
    std::vector<KXmlNode*> folders;
    for (KXmlNode* child = folder.GetFirstChild(); child != nullptr; child = child->GetNextSibling()) {
        if (child->GetName() == "preset") {
            list.push_back(child);
        } else if (child->GetName() == "Directory" && child != randomizer && child != multi) {
            folders.push_back(child);
        }
    }
    std::stable_sort(folders.begin(), folders.end(),
                     [](KXmlNode* a, KXmlNode* b) { return NameOf(*a).CompareNoCase(0, NameOf(*b)) < 0; });
    for (KXmlNode* sub : folders) CollectPresets(*sub, list, false);
}

namespace {

int32_t IndexInList(const KXmlNode* preset, const KPresetList& list) {
    const auto at = std::find(list.begin(), list.end(), preset);
    return at == list.end() ? -1 : static_cast<int32_t>(at - list.begin());
}

}  // namespace

int32_t KPresetManager::FindPresetIndex(KXmlNode& start, const KPresetList& list, const KString& path) {
    if (path.Length() == 0) return -1;
    const int32_t count = static_cast<int32_t>(list.size());
    if (path[0] == u'~') {
        int32_t i = 1;
        const bool negative = i < path.Length() && path[i] == u'-';
        if (negative) ++i;
        int64_t number = 0;
        for (; i < path.Length() && path[i] >= u'0' && path[i] <= u'9'; ++i) {
            number = number * 10 + (path[i] - u'0');
            if (number > count) break;  // past every index already
        }
        if (negative || number >= count) return -1;
        return static_cast<int32_t>(number);
    }
    KXmlNode* current = &start;
    int32_t from = 0;
    for (;;) {
        const int32_t tilde = path.FindChar(u'~', from);
        const KString part = path.Mid(from, tilde < 0 ? 2147483647 : tilde - from);
        if (tilde < 0) {
            KXmlNode* preset = current->FindSubItemWithAttribute(KString("preset"), KString("Name"), Text(part));
            return preset == nullptr ? -1 : IndexInList(preset, list);
        }
        current = current->FindSubItemWithAttribute(KString("Directory"), KString("Name"), Text(part));
        if (current == nullptr) return -1;
        from = tilde + 1;
    }
}

KString KPresetManager::BuildPresetPath(KXmlNode& preset) {
    KString path = NameOf(preset);
    for (KXmlNode* folder = preset.GetParent(); folder != nullptr && folder->GetParent() != nullptr;
         folder = folder->GetParent()) {
        KString prefix = NameOf(*folder);
        prefix.AppendChar(u'~');
        prefix.Append(path);
        path = prefix;
    }
    return path;
}

KString KPresetManager::GetPresetPath(KXmlNode& preset, const KPresetList& list) {
    if (preset.HasAttribute(KXmlName(KString("name")))) return BuildPresetPath(preset);
    KString path("~");
    path.Append(KString::FromInteger(IndexInList(&preset, list)));
    return path;
}

KXmlNode& KPresetManager::GetRootPreset(int32_t index) {
    KXmlSubItemIterator it;
    it.Start(presetTree_, KString("preset"));
    for (int32_t i = 0; i <= index; ++i) {
        if (!it.Next()) throw KException(KString("Preset hasn't been found."));
    }
    if (index < 0) throw KException(KString("Preset hasn't been found."));
    return *it.Current();
}

void KPresetManager::CopyRootPreset(int32_t index, KXmlNode& target) {
    KXmlNode& preset = GetRootPreset(index);
    if (!preset.HasAttribute(KXmlName(KString("compressed")))) {
        target.Assign(preset);
        return;
    }
    DecompressPreset(preset, target);
    CopySharedAttributes(preset, target);
}
