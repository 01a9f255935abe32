// The preset file as outside input and as the user's library: a file that
// cannot be read changes nothing, a type name cannot reach past the data
// folder, and a save killed at any moment leaves the old library or the new
// one, never a broken one.
#include "presets/manager/KPresetManager.h"

#include "core/errors/KException.h"
#include "support/DataHome.h"
#include "support/HostileFiles.h"
#include "support/SettingPresetTarget.h"
#include "support/Watchdog.h"
#include "support/XmlTestSupport.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

using xmltest::AttributeText;

namespace {

class LibraryTarget : public testsupport::SettingPresetTarget {
public:
    LibraryTarget() : SettingPresetTarget("one") {}
    bool LoadPreset(KXmlNode& node) override {
        setting = AttributeText(node, "Setting");
        return true;
    }
};

std::string LibraryFile(DataHome& home, const char* type) { return home.Vendor() + "/" + type + ".presets"; }

// A bound manager whose library holds the one preset "Kept", with the stamp
// it took when it saved it.
struct KeptLibrary {
    KeptLibrary() {
        m.SetTarget(&target, KString("KADSR"));
        EXPECT_TRUE(m.CreatePreset(KString("Kept")));
        size = m.GetFileSizeStamp();
        time = m.GetFileTimeStamp().ToMicroseconds();
    }
    // The tree still shows "Kept" alone, with the stamp it took.
    void ExpectKept() {
        ASSERT_EQ(m.PresetTree().GetChildCount(), 1);
        EXPECT_EQ(AttributeText(*m.PresetTree().GetFirstChild(), "name"), "Kept");
        EXPECT_EQ(m.GetFileSizeStamp(), size);
        EXPECT_EQ(m.GetFileTimeStamp().ToMicroseconds(), time);
    }
    DataHome home;
    LibraryTarget target;
    KPresetManager m;
    const std::string path = LibraryFile(home, "KADSR");
    int64_t size = 0;
    int64_t time = 0;
};

}  // namespace

TEST(KPresetFileSafety, AFileThatCannotBeReadLeavesTheTreeAndTheStampAsTheyWere) {
    KeptLibrary library;
    KPresetManager& m = library.m;
    DataHome& home = library.home;
    const std::string& path = library.path;
    // Another instance leaves a cut file behind.
    const std::string cut = R"(<KADSRpresets><preset name="a" Setting="x"><preset)";
    home.Write(path, cut);
    for (int pass = 0; pass < 2; ++pass) {
        m.LoadXML();
        library.ExpectKept();
    }
    m.ReloadXML();
    EXPECT_EQ(m.PresetTree().GetChildCount(), 1);
    // Nothing is saved over it: its presets may still be rescued.
    EXPECT_THROW(m.CreatePreset(KString("New")), KException);
    EXPECT_EQ(m.PresetTree().GetChildCount(), 1);
    EXPECT_TRUE(m.LoadNextPreset(1));
    EXPECT_EQ(home.Read(path), cut);
    // Once the file reads again, it is what the tree shows.
    home.Write(path, R"(<KADSRpresets><preset name="fixed"/></KADSRpresets>)");
    m.LoadXML();
    ASSERT_EQ(m.PresetTree().GetChildCount(), 1);
    EXPECT_EQ(AttributeText(*m.PresetTree().GetFirstChild(), "name"), "fixed");
}

// A FIFO, a link to /dev/zero or a 2 GiB file under the preset file's name
// is refused at once, its size asked without opening it: the tree and the
// stamp stay, and nothing is saved over it.
TEST(KPresetFileSafety, APresetFileThatIsNoSmallRegularFileIsRefusedAtOnce) {
    using testsupport::HostileFile;
    namespace fs = std::filesystem;
    for (HostileFile kind : testsupport::kHangingFiles) {
        const std::string what = testsupport::HostileFileName(kind);
        SCOPED_TRACE(what);
        KeptLibrary library;
        fs::remove(library.path);
        testsupport::PlaceHostileFile(kind, library.path);
        const fs::file_type type = fs::symlink_status(library.path).type();
        const bool saved = testsupport::ReturnsInTime("A preset file as " + what, [&] {
            library.m.LoadXML();
            library.m.ReloadXML();
            try {
                return library.m.CreatePreset(KString("New"));
            } catch (const KException&) { return false; }
        });
        EXPECT_FALSE(saved);
        library.ExpectKept();
        EXPECT_EQ(fs::symlink_status(library.path).type(), type);
        // Asked for the stamp, the name gives its size, or none, at once.
        testsupport::ReturnsInTime("The stamp of " + what, [&] { return library.m.UpdateFileStamp(); });
        EXPECT_EQ(library.m.GetFileSizeStamp(), kind == HostileFile::Huge ? int64_t{2} << 30 : -1);
    }
}

TEST(KPresetFileSafety, ATypeNameThatCannotNameAFileAndItsTreeIsRefused) {
    DataHome home;
    LibraryTarget target;
    const std::string outside = home.Vendor() + "/../Outside";
    std::filesystem::create_directories(outside);
    home.Write(outside + "/x.presets", R"(<xpresets><preset name="foreign"/></xpresets>)");
    // A blank or a markup character would bind and then fail every save
    // ("KBX writing. Invalid element or attribute name.").
    for (const char* name : {"../Outside/x", "StyleSettings_../../x", "a/b", "a\\b", "..", "tab\there", "My Type",
                             "Style Settings_Dark", "a<b", "x=y", "?pi", "\xE2\x82\xAC"}) {
        KPresetManager m;
        try {
            m.SetTarget(&target, KString::FromUtf8(name));
            ADD_FAILURE() << name << " was accepted";
        } catch (const KException& e) {
            EXPECT_EQ(e.Message().ToUtf8(), std::string("Invalid preset type name: ") + name);
        }
        EXPECT_FALSE(m.IsBound()) << name;
        m.LoadXML();
        EXPECT_EQ(m.PresetTree().GetChildCount(), 0) << name;
        EXPECT_FALSE(m.CreatePreset(KString("New"))) << name;
        EXPECT_FALSE(m.LoadNextPreset(1)) << name;
    }
    EXPECT_EQ(home.Read(outside + "/x.presets"), R"(<xpresets><preset name="foreign"/></xpresets>)");
    EXPECT_FALSE(std::filesystem::exists(outside + "/x.presets.presets"));
    // Names of plain letters, digits, '_', '-' and single points are files.
    KPresetManager fine;
    fine.SetTarget(&target, KString("StyleSettings_Dark-v1.2"));
    EXPECT_EQ(fine.GetPresetFileName().ToUtf8(), "StyleSettings_Dark-v1.2.presets");
    EXPECT_TRUE(fine.CreatePreset(KString("p")));
}

TEST(KPresetFileSafety, SavesKilledAtRandomLeaveTheOldOrTheNewLibrary) {
    DataHome home;
    // The saves flush to the disk; in memory the 300 runs stay quick.
    std::string folder = home.Vendor();
    char shm[] = "/dev/shm/vexholt-presets-XXXXXX";
    if (std::filesystem::is_directory("/dev/shm") && mkdtemp(shm) != nullptr) folder = shm;
    struct Cleanup {
        std::string folder;
        ~Cleanup() {
            std::error_code ignored;
            if (folder.rfind("/dev/shm/", 0) == 0) std::filesystem::remove_all(folder, ignored);
        }
    } cleanup{folder};
    const std::string path = folder + "/KADSR.presets";
    LibraryTarget target;
    KPresetManager m;
    m.SetTarget(&target, KString("KADSR"), KString::FromUtf8(path));
    // A library of some 200 kilobytes that does not compress much, packed
    // beforehand, so that writing it is most of what a save does.
    auto fill = [&](int count, const char* setting) {
        std::mt19937 letters(static_cast<uint32_t>(count));
        m.PresetTree().DeleteSubItems();
        for (int i = 0; i < count; ++i) {
            target.setting = setting;
            for (int c = 0; c < 4000; ++c) target.setting += static_cast<char>('a' + letters() % 26);
            KXmlNode* preset = m.PresetTree().AddSubItem(KString("preset"));
            ASSERT_TRUE(target.SavePreset(*preset, i, true, KString()));
            KVariant v;
            v.SetText(KString::FromInteger(i));
            preset->SetAttribute(KXmlName("name"), v);
        }
        KPresetManager::CompressPresets(m.PresetTree());
    };
    fill(48, "new");
    m.SaveXML();
    const std::string newer = home.Read(path);
    fill(32, "old");
    m.SaveXML();
    const std::string older = home.Read(path);
    ASSERT_NE(older, newer);
    fill(48, "new");
    m.SaveXML();
    ASSERT_EQ(home.Read(path), newer);

    // How long a save takes in a child process, fork included.
    const auto started = std::chrono::steady_clock::now();
    const pid_t probe = fork();
    ASSERT_GE(probe, 0);
    if (probe == 0) {
        m.SaveXML();
        _exit(0);
    }
    waitpid(probe, nullptr, 0);
    const auto took = std::chrono::steady_clock::now() - started;
    const int64_t span = std::chrono::duration_cast<std::chrono::microseconds>(took).count() * 3 / 2 + 100;
    std::mt19937 random(66);
    int sawOld = 0, sawNew = 0;
    for (int run = 0; run < 300; ++run) {
        home.Write(path, older);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            try {
                m.SaveXML();
            } catch (...) {}
            _exit(0);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(random() % span));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        const std::string now = home.Read(path);
        ASSERT_TRUE(now == older || now == newer) << "run " << run << ": " << now.size() << " bytes";
        (now == older ? sawOld : sawNew)++;
    }
    // Both ends were reached, so the kills fell on both sides of the rename.
    EXPECT_GT(sawOld, 0);
    EXPECT_GT(sawNew, 0);
}
