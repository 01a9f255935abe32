#include "gui/presets/browser/KPresetBackup.h"

#include "core/errors/KException.h"
#include "core/text/formatting/KStringFormatter.h"
#include "gui/presets/browser/KPresetMerge.h"
#include "io/files/KFile.h"
#include "io/files/filters/KFileFilter.h"
#include "io/files/streams/KFileStream.h"
#include "io/resources/KLargeResourceLibrary.h"
#include "io/streams/KCompressionStream.h"
#include "io/streams/KMemoryStream.h"
#include "io/xml/KXmlName.h"

#include <memory>
#include <vector>

namespace {

constexpr char kSafetyFolder[] = "PRESETBACKUP";

// Leaves the restore's safety copies out of the listing.
class KSkipSafetyCopies : public KFolderTest {
public:
    explicit KSkipSafetyCopies(const KString& root)
        : safety_(KFile::CombinePath(KFile::GetAbsolutePath(root), KString(kSafetyFolder))) {}
    bool ShouldList(const KString& folder) override {
        return KFile::GetAbsolutePath(folder).CompareNoCase(0, safety_) != 0;
    }

private:
    KString safety_;
};

bool IsNodeNamed(const KXmlNode& node, const char* name) {
    return node.GetName().CompareNoCase(0, KString::FromLatin1(name)) == 0;
}

[[noreturn]] void RefuseEntry(const KString& relative) {
    throw KException(KStringFormatter::Format(
                         "The backup entry \"{0}\" does not name a preset file inside the preset folder.", relative),
                     KException::InvalidData);
}

// The entry's bytes, refused past the readers' limit before any of them is
// written.
void ReadEntry(KResourcePacker& packer, KMemoryStream& bytes, const KString& relative) {
    const int64_t limit = KCompressionStream::kInputLimit;
    if (packer.GetSize() > limit) RefuseEntry(relative);
    uint8_t piece[65536];
    for (;;) {
        const int64_t got = packer.GetStream().Read(piece, sizeof piece);
        if (got <= 0) break;
        if (bytes.GetSize() + got > limit) RefuseEntry(relative);
        bytes.Write(piece, got);
    }
    bytes.Seek(0, 0);
}

void WriteWhole(const KString& target, KMemoryStream& bytes) {
    KFileStream out(target, KFileStream::kCreateOrReplace);
    out.Write(bytes.GetData(), bytes.GetSize());
    out.Close();
}

}  // namespace

void ListPresetFiles(const KString& root, KStringArray& list) {
    KFileFilterList filter;
    filter.Add(KString(), KString("presets"));
    KSkipSafetyCopies skip(root);
    KFile::GetFileList(false, true, root, root, true, list, &filter, &skip);
}

void WritePresetBackup(const KString& root, const KString& target, KStringArray& list) {
    ListPresetFiles(root, list);
    KXmlNode description(KString("PresetBackup"));
    // Every listed path is a file; the entries are made here so that no
    // folder test runs on the relative paths.
    for (int32_t i = 0; i < list.Count(); ++i) {
        KVariant path;
        path.SetText(list[i]);
        description.AddSubItem(KString("file"))->SetAttribute(KXmlName(KString("path")), path);
    }
    KFileStream out(target, KFileStream::kCreateOrReplace);
    KPackFileResolver resolver;
    WriteLargeResourceLibrary(root, description, out, resolver,
                              KLargeResourceLibrary::kCompressContents | KLargeResourceLibrary::kCompressDefinition);
    out.Close();
}

KString ResolveBackupEntryPath(const KString& root, const KString& relative) {
    if (relative.IsEmpty() || relative[0] == u'/' || relative[0] == u'\\' || relative.FindChar(u':') >= 0)
        RefuseEntry(relative);
    // Every step is resolved, so "a/../../x" is seen to climb out.
    std::vector<KString> steps;
    int32_t from = 0;
    for (;;) {
        int32_t at = from;
        while (at < relative.Length() && relative[at] != u'/' && relative[at] != u'\\') ++at;
        const KString step = relative.Mid(from, at - from);
        if (step == "..") {
            if (steps.empty()) RefuseEntry(relative);
            steps.pop_back();
        } else if (!step.IsEmpty() && !(step == ".")) {
            for (int32_t i = 0; i < step.Length(); ++i)
                if (step[i] < 32) RefuseEntry(relative);
            steps.push_back(step);
        }
        if (at >= relative.Length()) break;
        from = at + 1;
    }
    if (steps.empty() || !steps.back().EndsWith(KString(".presets")) || steps.back() == ".presets")
        RefuseEntry(relative);
    KString path = root;
    for (const KString& step : steps) {
        path = KFile::CombinePath(path, step);
        // A link on the way could lead anywhere.
        if (KFile::IsSymbolicLink(path)) RefuseEntry(relative);
    }
    return path;
}

void RestorePresetBackup(const KString& root, const KString& backup, KPresetRestoreReport& report) {
    const KString safety = KFile::CombinePath(root, KString(kSafetyFolder));
    KLargeResourceLibrary library;
    library.Open(backup);
    for (KXmlNode* entry = library.GetFirstChild(); entry != nullptr; entry = entry->GetNextSibling()) {
        if (!IsNodeNamed(*entry, "file")) continue;
        KString relative = entry->GetRequiredAttribute(KXmlName(KString("path"))).GetString();
        const int32_t legacy = relative.FindNoCase(KString("presets.xml"));
        if (legacy > 0) {
            relative = relative.Mid(0, legacy);
            relative.Append(KString(".presets"));
        }
        const KString target = ResolveBackupEntryPath(root, relative);
        std::unique_ptr<KResourcePacker> packer = library.OpenResource(*entry);
        KMemoryStream bytes;
        ReadEntry(*packer, bytes, relative);
        KFile::CreatePath(KFile::ExtractPath(target));
        if (KFile::Exists(target)) {
            KXmlNode restored;
            restored.Load(bytes);
            KXmlNode existing;
            existing.LoadFile(target);
            const KString copy = ResolveBackupEntryPath(safety, relative);
            KFile::CreatePath(KFile::ExtractPath(copy));
            KFile::CopyPath(target, copy);
            try {
                if (MergePresetTrees(existing, restored, 0, kPresetMergeReplace) > 0) {
                    existing.SaveXMLFile(target, false);
                    ++report.processed;
                }
            } catch (const KException& e) {
                if (e.Message().CompareNoCase(0, KString("Cannot merge presets without names.")) == 0) {
                    WriteWhole(target, bytes);
                    ++report.processed;
                } else {
                    report.errors.Append(e.Message());
                    report.errors.AppendChar(u'\n');
                }
            }
        } else {
            WriteWhole(target, bytes);
            ++report.processed;
        }
        report.files.Add(relative);
    }
}

KString PresetBackupReport(const KStringArray& list) {
    return KStringFormatter::Format("Backup has been successful, processed {0} preset files:\n\n{1}", list.Count(),
                                    JoinStrings(list, KString(", ")));
}

KString PresetRestoreReport(const KPresetRestoreReport& report) {
    const KString files = JoinStrings(report.files, KString(", "));
    if (!report.errors.IsEmpty())
        return KStringFormatter::Format("There have been errors:\n\n{0}\nProcessed {1} preset files:\n\n{2}",
                                        report.errors, report.processed, files);
    return KStringFormatter::Format("Restore has been successful, processed {0} preset files:\n\n{1}", report.processed,
                                    files);
}

void ExportPresetBundle(const KXmlNode& folder, const KString& target) { folder.SaveKBXFile(target, true); }

void LoadPresetBundle(const KString& path, KXmlNode& bundle) { bundle.LoadFile(path); }

namespace {

void PrefixInfo(KXmlNode& node, const KString& info) {
    for (KXmlNode* child = node.GetFirstChild(); child != nullptr; child = child->GetNextSibling()) {
        if (IsNodeNamed(*child, "preset")) {
            KString old;
            child->GetAttributeText(old, KXmlName(KString("info")), KString());
            KString text = info;
            text.Append(old);
            text.TrimLeft();
            text.TrimRight();
            KVariant v;
            v.SetText(text);
            child->SetAttribute(KXmlName(KString("info")), v);
        }
        PrefixInfo(*child, info);
    }
}

int32_t CountBundlePresets(const KXmlNode& folder) {
    int32_t count = 0;
    for (const KXmlNode* child = folder.GetFirstChild(); child != nullptr; child = child->GetNextSibling()) {
        if (IsNodeNamed(*child, "preset")) ++count;
        count += CountBundlePresets(*child);
    }
    return count;
}

}  // namespace

int32_t ImportPresetBundle(KXmlNode& folder, KXmlNode& bundle, bool replace, const KString& info) {
    if (!info.IsEmpty()) PrefixInfo(bundle, info);
    if (!replace) return MergePresetTrees(folder, bundle, -1, kPresetMergeAddAll);
    folder.DeleteSubItems();
    for (const KXmlNode* child = bundle.GetFirstChild(); child != nullptr; child = child->GetNextSibling())
        folder.AddSubItem(child->GetName())->Assign(*child);
    return CountBundlePresets(folder);
}
