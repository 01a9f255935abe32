#include "plugin/product/presets/KProductPresets.h"

#include "core/errors/KException.h"
#include "core/locks/KLockGuard.h"
#include "core/text/strings/KStringArray.h"
#include "io/files/KFile.h"
#include "io/files/KSystemFolders.h"
#include "io/files/filters/KFileFilter.h"
#include "io/files/listing/KNaturalNameOrder.h"
#include "io/files/streams/KFileSave.h"
#include "io/files/streams/KFileStream.h"
#include "io/streams/KCompressionStream.h"
#include "platform/gui/MessageSink.h"
#include "plugin/product/plugin/CustomPlugin.h"
#include "plugin/product/presets/KFactoryPresets.h"
#include "plugin/product/presets/KPresetNames.h"
#include "plugin/product/state/KProductStateStore.h"
#include "plugin/state/KStoreFlags.h"

#include <algorithm>
#include <vector>

namespace {

using PresetGroup = KPluginDefinition::PresetGroup;

const KString kPresetExtension(".preset");
const KString kInitName("INIT");

PresetGroup& GroupAt(KPluginDefinition& d, int32_t index) { return d.PresetGroups()[static_cast<size_t>(index)]; }

KMultiParameter& Multi(CustomPlugin& plugin, int32_t index) {
    KMultiParameter* mp = plugin.MultiParameters().GetMultiParameter(index);
    if (mp == nullptr) throw KException(KString("Index out of range."), KException::InvalidArgument);
    return *mp;
}

// The multiparameters a preset of the group covers.
std::vector<int32_t> GroupMultis(KPluginDefinition& d, int32_t group) {
    if (group != 0) return GroupAt(d, group).multis;
    std::vector<int32_t> all(static_cast<size_t>(std::max(d.GetPublicMultiCount(), 0)));
    for (size_t i = 0; i < all.size(); ++i) all[i] = static_cast<int32_t>(i);
    return all;
}

// A group's element under "Presets": its id without anything but ASCII
// letters and digits ("Lead Synth-2" gives "LeadSynth2").
KString GroupElementName(const KString& id) {
    KString name;
    for (int32_t i = 0; i < id.Length(); ++i) {
        const char16_t c = id[i];
        if ((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z')) name.Append(id.Mid(i, 1));
    }
    return name;
}

void SetPresetMark(KXmlNode& tree) { tree.SetFlags(static_cast<uint8_t>(tree.GetFlags() | KXmlNode::kFlagPreset)); }

KString GroupFolderPath(CustomPlugin& plugin, int32_t group, bool shared) {
    KPluginDefinition& d = plugin.Definition();
    const KString data = GetSystemFolder(shared ? kFolderSharedData : kFolderUserData);
    const KString company = d.GetCompanyFolderName();
    const KString name = d.GetPluginFolderName(plugin.GetName());
    // The vendor and plug-in names become folders: they must be one step.
    if (data.IsEmpty() || company.IsEmpty() || name.IsEmpty() || !IsPresetName(company) || !IsPresetName(name))
        throw KException(KString("Invalid preset folder."), KException::InvalidData);
    KString path =
        KFile::CombinePath(KFile::CombinePath(KFile::CombinePath(data, KString("Documents")), company), name);
    if (group != 0) path = KFile::CombinePath(path, KString("@") + GroupAt(d, group).name);
    return path;
}

// The first start's copy of the presets installed for every user: each
// regular ".preset" file of at most kPresetFileLimit bytes in the shared
// folder and its subfolders, through the checked open. Anything else under
// such a name (a FIFO, a device, a link to one, a huge file) is no preset and
// is left behind, as are other files; links to folders are not entered.
void CopySharedPresets(const KString& sharedPath, const KString& path) {
    KFileFilterList filters;
    filters.Add(KString("Presets"), KString("preset"));
    KStringArray listed;
    KFile::GetFileList(false, true, sharedPath, sharedPath, true, listed, &filters);
    for (int32_t i = 0; i < listed.Count(); ++i) {
        std::vector<std::uint8_t> bytes;
        std::int64_t got = 0;
        try {
            KFileStream in;
            const std::int64_t size = in.OpenRegular(KFile::CombinePath(sharedPath, listed[i]), kPresetFileLimit);
            // One byte more than measured tells a file that grew since.
            bytes.resize(static_cast<std::size_t>(size) + 1);
            got = in.Read(bytes.data(), size + 1);
            if (got > size) continue;
        } catch (const KException&) { continue; }
        const KString target = KFile::CombinePath(path, listed[i]);
        KFile::CreatePath(KFile::ExtractPath(target));
        SaveFileSafely(target, bytes.data(), got);
    }
}

void ShowError(const KException& e) {
    platform::ShowMessage("Error", e.Message().ToUtf8(), platform::MessageKind::Error);
}

bool SameTextNoCase(const KString& a, const KString& b) {
    return a.Length() == b.Length() && a.CompareNoCase(0, b) == 0;
}

}  // namespace

KString GetPresetFolder(CustomPlugin& plugin, const KString& groupId, bool shared) {
    const int32_t group = plugin.Definition().FindPresetIndex(groupId);
    const KString path = GroupFolderPath(plugin, group, shared);
    if (!shared && !KFile::IsDirectory(path)) {
        // A first start fills the user's folder with what was installed for
        // every user; without that, the user still gets an empty folder.
        try {
            const KString sharedPath = GroupFolderPath(plugin, group, true);
            KFile::CreatePath(sharedPath);
            KFile::CreatePath(path);
            CopySharedPresets(sharedPath, path);
        } catch (const KException& e) { ShowError(e); }
        // Then the factory set, beside (never over) what came from there.
        if (group == 0 && plugin.GetFactoryPresets() != nullptr) {
            try {
                KFile::CreatePath(path);
                WriteFactoryPresets(*plugin.GetFactoryPresets(), path);
            } catch (const KException& e) { ShowError(e); }
        }
    }
    KFile::CreatePath(path);
    return path;
}

KString GetPresetFilePath(CustomPlugin& plugin, const KString& folder, const KString& name, const KString& groupId) {
    if (!IsRelativePresetFolder(folder))
        throw KException(KString("Invalid preset folder."), KException::InvalidArgument);
    if (name.IsEmpty() || !IsPresetName(name))
        throw KException(KString("Invalid preset name."), KException::InvalidArgument);
    const KString root = GetPresetFolder(plugin, groupId, false);
    KString path = KFile::CombinePath(KFile::CombinePath(root, folder), name);
    path.Append(kPresetExtension);
    // The checks above keep every path below the root; this states it.
    if (path.Length() <= root.Length() + 1 || !(path.Mid(0, root.Length()) == root) || path[root.Length()] != u'/')
        throw KException(KString("Invalid preset folder."), KException::InvalidArgument);
    return path;
}

void StorePresetNode(CustomPlugin& plugin, KXmlNode& tree, const KString& groupId) {
    KPluginDefinition& d = plugin.Definition();
    const int32_t group = d.FindPresetIndex(groupId);
    const KStoreContext writing{kStoreFlagWriting};
    for (int32_t i : GroupMultis(d, group)) Multi(plugin, i).SavePresetValue(tree, true);
    if (group != 0) {
        for (KPluginDefinition::StoreModule& m : GroupAt(d, group).modules) {
            if (m.module != nullptr) m.module->Store(*tree.GetOrAddSubItem(m.name), writing);
        }
        return;
    }
    StoreStoredModules(d, tree, writing);
    KXmlNode* presets = tree.GetOrAddSubItem(KString("Presets"));
    for (size_t k = 1; k < d.PresetGroups().size(); ++k) {
        PresetGroup& g = d.PresetGroups()[k];
        KXmlNode* child = presets->GetOrAddSubItem(GroupElementName(g.name));
        child->Value().SetText(g.Folder(d.GetActiveSlot()));
        KVariant name;
        name.SetText(g.Name(d.GetActiveSlot()));
        child->SetAttribute(KXmlName("name"), name);
    }
}

void ApplyPresetNode(CustomPlugin& plugin, KXmlNode& tree, const KString& groupId) {
    KPluginDefinition& d = plugin.Definition();
    const int32_t group = d.FindPresetIndex(groupId);
    plugin.UndoStoreSettings(false);
    {
        // As a host chunk load: the parameter lock leads, then the
        // processing lock, which the audio thread only tries (it skips its
        // block while this holds), then the state lock.
        KLockGuard parameters(plugin.ParameterLock());
        KLockGuard processing(plugin.ProcessingLock(), true, true);
        KLockGuard state(plugin.StateLock(), true, true);
        const KStoreContext reading{0};
        if (group != 0) {
            for (KPluginDefinition::StoreModule& m : GroupAt(d, group).modules) {
                if (m.module != nullptr) m.module->Store(*tree.GetOrAddSubItem(m.name), reading);
            }
        } else {
            StoreStoredModules(d, tree, reading);
        }
        std::vector<double>& slot = d.Values(d.GetActiveSlot());
        for (int32_t i : GroupMultis(d, group)) Multi(plugin, i).LoadPresetValue(tree, &slot, true);
        if (d.GetResetOnPreset()) plugin.Reinitialize();
    }
    plugin.SendAllAutomation();
}

void SavePresetFile(CustomPlugin& plugin, const KString& folder, const KString& name, const KString& groupId) {
    const KString path = GetPresetFilePath(plugin, folder, name, groupId);
    KXmlNode tree(KString("preset"));
    SetPresetMark(tree);
    StorePresetNode(plugin, tree, groupId);
    KFile::CreatePath(KFile::ExtractPath(path));
    tree.SaveXMLFile(path, false);
    KPluginDefinition& d = plugin.Definition();
    const int32_t group = d.FindPresetIndex(groupId);
    d.GetCurrentPresetFolder(group) = folder;
    d.GetCurrentPresetName(group) = name;
}

void LoadPresetFile(CustomPlugin& plugin, const KString& groupId) {
    KPluginDefinition& d = plugin.Definition();
    const int32_t group = d.FindPresetIndex(groupId);
    const KString path =
        GetPresetFilePath(plugin, d.GetCurrentPresetFolder(group), d.GetCurrentPresetName(group), groupId);
    KXmlNode tree;
    {
        // Stepping and the preset lists read whatever lies under a preset's
        // name: only a regular file within the cap is opened, without
        // waiting, and it inflates no further than the cap.
        KFileStream file;
        file.OpenRegular(path, kPresetFileLimit);
        KInflateLimitScope bound(kPresetFileLimit);
        tree.Load(file);
    }
    SetPresetMark(tree);
    ApplyPresetNode(plugin, tree, groupId);
    if (group != 0) return;
    KXmlNode* presets = tree.GetOrAddSubItem(KString("Presets"));
    for (size_t k = 1; k < d.PresetGroups().size(); ++k) {
        PresetGroup& g = d.PresetGroups()[k];
        const KXmlNode* child = presets->GetOrAddSubItem(GroupElementName(g.name));
        KString folder, name;
        if (!child->Value().IsEmpty()) child->Value().GetText(folder);
        child->GetAttributeText(name, KXmlName("name"), KString());
        // A file's texts are outside input: a pair that could leave the
        // group folder names no preset.
        if (!IsRelativePresetFolder(folder) || (!name.IsEmpty() && !IsPresetName(name))) {
            folder = KString();
            name = KString();
        }
        if (name.IsEmpty()) name = kInitName;
        g.Folder(d.GetActiveSlot()) = folder;
        g.Name(d.GetActiveSlot()) = name;
    }
}

int32_t ComparePresetPaths(const KString& a, const KString& b) {
    const bool aNested = a.Find(KString("/")) >= 0;
    const bool bNested = b.Find(KString("/")) >= 0;
    if (aNested != bNested) return aNested ? 1 : -1;
    return CompareNamesNatural(a, b);
}

void StepPreset(CustomPlugin& plugin, int32_t step, const KString& groupId) {
    KPluginDefinition& d = plugin.Definition();
    const int32_t group = d.FindPresetIndex(groupId);
    const KString folder = GetPresetFolder(plugin, groupId, false);
    KFileFilterList filters;
    filters.Add(KString("Presets"), KString("preset"));
    KStringArray listed;
    KFile::GetFileList(false, true, folder, folder, true, listed, &filters);
    std::vector<KString> entries;
    for (int32_t i = 0; i < listed.Count(); ++i) {
        // Other groups' presets live in folders whose names begin with "@".
        if (group == 0 && listed[i].Find(KString("@")) >= 0) continue;
        entries.push_back(listed[i]);
    }
    if (entries.empty()) return;
    std::stable_sort(entries.begin(), entries.end(),
                     [](const KString& a, const KString& b) { return ComparePresetPaths(a, b) < 0; });
    KString current = KFile::CombinePath(d.GetCurrentPresetFolder(group), d.GetCurrentPresetName(group));
    current.Append(kPresetExtension);
    PresetGroup& record = GroupAt(d, group);
    const KString from =
        record.failedStep == step && SameTextNoCase(record.failedStepFrom, current) ? record.failedStepEntry : current;
    const int32_t n = static_cast<int32_t>(entries.size());
    int32_t next = 0;
    for (int32_t k = 0; k < n; ++k) {
        if (!SameTextNoCase(entries[static_cast<size_t>(k)], from)) continue;
        next = ((k + step) % n + n) % n;
        break;
    }
    const KString& entry = entries[static_cast<size_t>(next)];
    // The group's current preset names the preset that was loaded: a step
    // that fails leaves it on the one before.
    KString& currentFolder = d.GetCurrentPresetFolder(group);
    KString& currentName = d.GetCurrentPresetName(group);
    const KString loadedFolder = currentFolder;
    const KString loadedName = currentName;
    currentFolder = KFile::ExtractPath(entry);
    currentName = KFile::RemoveExtension(entry);
    try {
        LoadPresetFile(plugin, groupId);
    } catch (...) {
        d.GetCurrentPresetFolder(group) = loadedFolder;
        d.GetCurrentPresetName(group) = loadedName;
        record.failedStepEntry = entry;
        record.failedStepFrom = current;
        record.failedStep = step;
        throw;
    }
    record.failedStep = 0;
}

void RandomizePresetGroup(CustomPlugin& plugin, const KString& groupId, bool vary) {
    KPluginDefinition& d = plugin.Definition();
    plugin.UndoStoreSettings(false);
    const int32_t group = d.FindPresetIndex(groupId);
    std::vector<int32_t> multis = GroupMultis(d, group);
    if (multis.empty()) multis = GroupMultis(d, 0);
    for (int32_t i : multis) Multi(plugin, i).Randomize(vary);
    // As after a preset: the host hears every value that moved.
    plugin.SendAllAutomation();
}
