// Backup and restore of every preset file of a vendor folder over temporary
// folders, the hostile entries of a backup file, and the preset bundles.
#include "gui/presets/browser/KPresetBackup.h"

#include "io/files/KFile.h"
#include "io/files/streams/KFileStream.h"
#include "io/resources/KLargeResourceLibrary.h"
#include "io/streams/KMemoryStream.h"
#include "support/HostileFiles.h"
#include "support/TempFolder.h"
#include "support/Watchdog.h"
#include "support/XmlTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

using xmltest::AttributeText;
using xmltest::LoadQuoted;
using xmltest::MessageOf;

namespace {

// Contents by entry path, for backups no real folder could produce.
class KMemoryPackResolver : public KPackSourceResolver {
public:
    std::map<std::string, std::string> contents;
    std::unique_ptr<KStream> OpenSource(const KString&, KXmlNode& element) override {
        if (element.GetParent() == nullptr) return nullptr;
        const std::string& bytes = contents[AttributeText(element, "path")];
        auto stream = std::make_unique<KMemoryStream>();
        stream->Write(bytes.data(), static_cast<int64_t>(bytes.size()));
        stream->Seek(0, 0);
        return stream;
    }
};

void WriteBackup(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries) {
    KXmlNode description(KString("PresetBackup"));
    KMemoryPackResolver resolver;
    for (const auto& [name, bytes] : entries) {
        KVariant v;
        v.SetText(KString::FromUtf8(name));
        description.AddSubItem(KString("file"))->SetAttribute(KXmlName(KString("path")), v);
        resolver.contents[name] = bytes;
    }
    KFileStream out(KString::FromUtf8(path), KFileStream::kCreateOrReplace);
    WriteLargeResourceLibrary(KString(), description, out, resolver, 3);
    out.Close();
}

std::vector<std::string> FilesBelow(const std::string& folder) {
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
        if (e.is_regular_file()) files.push_back(std::filesystem::relative(e.path(), folder).string());
    std::sort(files.begin(), files.end());
    return files;
}

std::string Compact(const KXmlNode& node) {
    const std::string written = xmltest::WriteText(node, true);
    std::string text;
    for (char c : written.substr(written.find("?>") + 2))
        if (c != '\n') text += c == '"' ? '\'' : c;
    return text;
}

// Written with double quotes, the only ones the reader takes.
std::string PresetsFile(std::string presets) {
    for (char& c : presets)
        if (c == '\'') c = '"';
    return "<Tpresets>" + presets + "</Tpresets>";
}

std::string NamesIn(const std::string& path) {
    KXmlNode tree;
    tree.LoadFile(KString::FromUtf8(path));
    std::string names;
    for (KXmlNode* p = tree.GetFirstChild(); p; p = p->GetNextSibling()) {
        KString name;
        KString v;
        p->GetAttributeText(name, KXmlName(KString("name")), KString());
        p->GetAttributeText(v, KXmlName(KString("v")), KString());
        names += name.ToUtf8() + v.ToUtf8() + " ";
    }
    return names;
}

struct PresetBackup : ::testing::Test {
    PresetBackup() {
        std::filesystem::create_directories(temp.Path("vendor/PRESETBACKUP/Plug"));
        std::filesystem::create_directories(temp.Path("vendor/Plug"));
        vendor = temp.Path("vendor");
    }
    TempFolder temp;
    std::string vendor;
};

}  // namespace

TEST_F(PresetBackup, BackupThenRestoreMergesKeepsSafetyCopiesAndReports) {
    temp.WriteFile("vendor/a.presets", PresetsFile("<preset name='one' v='1'/>"));
    temp.WriteFile("vendor/Plug/b.presets", PresetsFile("<preset name='two' v='2'/>"));
    temp.WriteFile("vendor/PRESETBACKUP/Plug/b.presets", PresetsFile("<preset name='stale'/>"));
    temp.WriteFile("vendor/Plug/other.txt", "not a preset file");
    KStringArray list;
    WritePresetBackup(KString::FromUtf8(vendor), temp.K("all.presetbackup"), list);
    EXPECT_EQ(PresetBackupReport(list).ToUtf8(),
              "Backup has been successful, processed 2 preset files:\n\na.presets, Plug/b.presets");

    // Later: one file changed, one gone.
    temp.WriteFile("vendor/a.presets", PresetsFile("<preset name='one' v='9'/><preset name='mine' v='3'/>"));
    std::filesystem::remove(temp.Path("vendor/Plug/b.presets"));
    KPresetRestoreReport report;
    RestorePresetBackup(KString::FromUtf8(vendor), temp.K("all.presetbackup"), report);
    EXPECT_EQ(PresetRestoreReport(report).ToUtf8(),
              "Restore has been successful, processed 2 preset files:\n\na.presets, Plug/b.presets");
    EXPECT_EQ(NamesIn(temp.Path("vendor/a.presets")), "one1 mine3 ");
    EXPECT_EQ(NamesIn(temp.Path("vendor/Plug/b.presets")), "two2 ");
    EXPECT_EQ(NamesIn(temp.Path("vendor/PRESETBACKUP/a.presets")), "one9 mine3 ");
    // The merged presets carry the exchange index.
    KXmlNode merged;
    merged.LoadFile(temp.K("vendor/a.presets"));
    EXPECT_EQ(AttributeText(*merged.GetFirstChild(), "ExchangeIndex"), "0");
    EXPECT_FALSE(merged.GetLastChild()->HasAttribute(KXmlName(KString("ExchangeIndex"))));

    // A second backup leaves the safety copies out.
    KStringArray again;
    ListPresetFiles(KString::FromUtf8(vendor), again);
    EXPECT_EQ(JoinStrings(again, KString(", ")).ToUtf8(), "a.presets, Plug/b.presets");
}

TEST_F(PresetBackup, RestoreReplacesNamelessFilesListsErrorsAndMapsLegacyNames) {
    temp.WriteFile("vendor/n.presets", PresetsFile("<preset><c/></preset>"));
    temp.WriteFile("vendor/bad.presets", PresetsFile("<Directory/>"));
    temp.WriteFile("vendor/bad2.presets", PresetsFile("<Directory/>"));
    const std::string nameless = PresetsFile("<preset v='new'/>");
    WriteBackup(temp.Path("b.presetbackup"), {{"n.presets", nameless},
                                              {"bad.presets", PresetsFile("<Directory Name='x'/>")},
                                              {"bad2.presets", PresetsFile("<preset name='p'/>")},
                                              {"Plug/Tpresets.xml", PresetsFile("<preset name='legacy'/>")}});
    KPresetRestoreReport report;
    RestorePresetBackup(KString::FromUtf8(vendor), temp.K("b.presetbackup"), report);
    EXPECT_EQ(temp.ReadFile("vendor/n.presets"), nameless);
    EXPECT_EQ(NamesIn(temp.Path("vendor/Plug/T.presets")), "legacy ");
    const std::string missing = "Could not find required attribute (Name).\n";
    EXPECT_EQ(PresetRestoreReport(report).ToUtf8(), "There have been errors:\n\n" + missing + missing +
                                                        "\nProcessed 2 preset files:\n\n"
                                                        "n.presets, bad.presets, bad2.presets, Plug/T.presets");
    EXPECT_EQ(temp.ReadFile("vendor/PRESETBACKUP/n.presets"), PresetsFile("<preset><c/></preset>"));
}

TEST_F(PresetBackup, HostileEntriesWriteNothingOutsideTheVendorFolder) {
    const std::string bytes = PresetsFile("<preset name='x'/>");
    const std::string outside = temp.Path("escaped.presets");
    struct Case {
        std::string path;
    };
    const Case cases[] = {{"../escaped.presets"}, {"a/../../escaped.presets"},
                          {"C:escaped.presets"},  {outside},
                          {"\\escaped.presets"},  {"Plug/..\\..\\escaped.presets"},
                          {"escaped.txt"},        {"Plug/.presets"},
                          {"a/./../.."},          {"Plug/PRESETBACKUP/../../../escaped.presets"}};
    const std::vector<std::string> before = FilesBelow(temp.Path());
    for (const Case& c : cases) {
        WriteBackup(temp.Path("h.presetbackup"), {{c.path, bytes}});
        KPresetRestoreReport report;
        EXPECT_NE(MessageOf([&] { RestorePresetBackup(KString::FromUtf8(vendor), temp.K("h.presetbackup"), report); }),
                  "")
            << c.path;
        std::filesystem::remove(temp.Path("h.presetbackup"));
        EXPECT_EQ(FilesBelow(temp.Path()), before) << c.path;
    }
    // A link inside the folder that leads out is not followed.
    std::filesystem::create_directory_symlink(temp.Path(), temp.Path("vendor/link"));
    WriteBackup(temp.Path("h.presetbackup"), {{"link/escaped.presets", bytes}});
    KPresetRestoreReport report;
    EXPECT_NE(MessageOf([&] { RestorePresetBackup(KString::FromUtf8(vendor), temp.K("h.presetbackup"), report); }), "");
    EXPECT_FALSE(std::filesystem::exists(outside));
    // A path that stays inside is fine, also through "..".
    EXPECT_EQ(ResolveBackupEntryPath(KString("/v"), KString("a/../Plug/./x.presets")).ToUtf8(), "/v/Plug/x.presets");
}

TEST_F(PresetBackup, AnEntryThatInflatesPastTheLimitIsRefusedBeforeWriting) {
    std::string huge(static_cast<size_t>((64 << 20) + 1), ' ');
    WriteBackup(temp.Path("bomb.presetbackup"), {{"ok.presets", PresetsFile("")}, {"bomb.presets", huge}});
    huge.clear();
    KPresetRestoreReport report;
    EXPECT_NE(MessageOf([&] { RestorePresetBackup(KString::FromUtf8(vendor), temp.K("bomb.presetbackup"), report); }),
              "");
    // What came before stays restored.
    EXPECT_EQ(FilesBelow(vendor), (std::vector<std::string>{"ok.presets"}));
}

// A FIFO, a link to /dev/zero or a 2 GiB file where a backup, a restore or
// an import reads (the backup file, a preset file of the folder, a bundle)
// is refused at once with a message, and nothing is written.
TEST_F(PresetBackup, AFileThatIsNoRegularFileWithinItsCapIsRefusedAtOnceAndWritesNothing) {
    using testsupport::HostileFile;
    namespace fs = std::filesystem;
    const KString root = KString::FromUtf8(vendor);
    temp.WriteFile("vendor/a.presets", PresetsFile("<preset name='one'/>"));
    KStringArray list;
    WritePresetBackup(root, temp.K("good.presetbackup"), list);
    KPresetRestoreReport report;
    KXmlNode bundle;
    // The call's message, under the hang bound.
    auto refusal = [](const std::string& what, const std::function<void()>& call) {
        return testsupport::ReturnsInTime(what, [&] { return MessageOf(call); });
    };
    for (HostileFile kind : testsupport::kHangingFiles) {
        const std::string what = testsupport::HostileFileName(kind);
        SCOPED_TRACE(what);
        testsupport::PlaceHostileFile(kind, temp.Path("hostile"));
        const std::vector<std::string> before = FilesBelow(vendor);
        EXPECT_NE(refusal("A restore from " + what, [&] { RestorePresetBackup(root, temp.K("hostile"), report); }), "");
        EXPECT_NE(refusal("An import of " + what, [&] { LoadPresetBundle(temp.K("hostile"), bundle); }), "");
        EXPECT_EQ(FilesBelow(vendor), before);

        // The same under a preset file's name: the backup is not written,
        // the restore neither merges into it nor copies it aside.
        fs::rename(temp.Path("hostile"), temp.Path("vendor/a.presets"));
        EXPECT_NE(refusal("A backup of " + what, [&] { WritePresetBackup(root, temp.K("new.presetbackup"), list); }),
                  "");
        EXPECT_FALSE(temp.Has("new.presetbackup"));
        EXPECT_NE(
            refusal("A restore onto " + what, [&] { RestorePresetBackup(root, temp.K("good.presetbackup"), report); }),
            "");
        EXPECT_FALSE(temp.Has("vendor/PRESETBACKUP/a.presets"));
        fs::remove(temp.Path("vendor/a.presets"));
        temp.WriteFile("vendor/a.presets", PresetsFile("<preset name='one'/>"));
    }
}

TEST(PresetBundle, ExportThenImportAddsOrReplacesWithTheInfoPrefix) {
    TempFolder temp;
    KXmlNode tree;
    LoadQuoted(tree,
               "<Tpresets><Directory Name='Pads'><preset name='a' info='old'/><Directory Name='Sub'>"
               "<preset name='b'/></Directory></Directory></Tpresets>");
    ExportPresetBundle(*tree.GetFirstChild(), temp.K("pads.kpresets"));
    struct Case {
        bool replace;
        const char* info;
        int32_t count;
        const char* expected;
    };
    const Case cases[] = {
        // Folders meet by name, letter case aside; the presets come after.
        {false, "", 2,
         "<Directory Name='Here'><preset name='x' info='x'/><Directory Name='sub'><preset name='b'/></Directory>"
         "<preset name='a' info='old'/></Directory>"},
        {false, " new: ", 2,
         "<Directory Name='Here'><preset name='x' info='x'/><Directory Name='sub'><preset name='b' info='new:'/>"
         "</Directory><preset name='a' info='new: old'/></Directory>"},
        // Blanks only: the text is not empty, so every info is trimmed.
        {true, " ", 2,
         "<Directory Name='Here'><preset name='a' info='old'/><Directory Name='Sub'><preset name='b' info=''/>"
         "</Directory></Directory>"},
    };
    for (const Case& c : cases) {
        KXmlNode target;
        LoadQuoted(target, "<Directory Name='Here'><preset name='x' info='x'/><Directory Name='sub'/></Directory>");
        KXmlNode bundle;
        LoadPresetBundle(temp.K("pads.kpresets"), bundle);
        EXPECT_EQ(ImportPresetBundle(target, bundle, c.replace, KString::FromUtf8(c.info)), c.count);
        EXPECT_EQ(Compact(target), c.expected) << c.info;
    }
    // The bundle is the compressed form, not text.
    EXPECT_EQ(temp.ReadFile("pads.kpresets").find("Pads"), std::string::npos);
}
