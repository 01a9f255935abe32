// Settings files under a temporary home: their one-line form, what they
// restore, the other forms a load accepts, and saves killed part-way.
#include "core/errors/KException.h"
#include "io/streams/KMemoryStream.h"
#include "io/xml/KXmlNode.h"
#include "plugin/product/plugin/CustomPlugin.h"
#include "plugin/product/presets/KProductPresets.h"
#include "plugin/product/settings/KSettingsFile.h"
#include "support/DataHome.h"
#include "support/HostileFiles.h"
#include "support/ProductHost.h"
#include "support/StreamTestSupport.h"
#include "support/Watchdog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <zlib.h>

namespace {

namespace fs = std::filesystem;

// Base64 with "+" and "-" for 62 and 63, written here on its own so that a
// fault of the framework's coder cannot hide behind itself.
std::vector<uint8_t> DecodeBase64(const std::string& text) {
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+-";
    std::vector<uint8_t> out;
    uint32_t bits = 0;
    int32_t count = 0;
    for (char c : text) {
        if (c == '=') break;
        const size_t v = alphabet.find(c);
        if (v == std::string::npos) return {};
        bits = (bits << 6) | static_cast<uint32_t>(v);
        count += 6;
        if (count >= 8) {
            count -= 8;
            out.push_back(static_cast<uint8_t>(bits >> count));
        }
    }
    return out;
}

std::vector<uint8_t> Inflate(const std::vector<uint8_t>& in) {
    std::vector<uint8_t> out(1 << 20);
    uLongf size = out.size();
    if (uncompress(out.data(), &size, in.data(), in.size()) != Z_OK) return {};
    out.resize(size);
    return out;
}

struct SettingsFiles : ::testing::Test {
    CustomPlugin& plugin() { return *product.plugin; }
    double Value(int32_t i) {
        return product.plugin->MultiParameters().GetMultiParameter(i)->Value().GetNormalizedValue();
    }
    KString Path(const char* name) { return KString::FromUtf8(home.Vendor() + "/" + name); }

    DataHome home;
    testsupport::ProductHost product;
};

TEST_F(SettingsFiles, AFileIsOneLineOfDeflatedKbxInBase64) {
    SaveSettingsFile(plugin(), Path("a.settings"));
    const std::string bytes = home.Read(home.Vendor() + "/a.settings");
    ASSERT_GE(bytes.size(), 4u);
    EXPECT_EQ(bytes[0], '$');
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
    EXPECT_EQ(bytes.find_first_of("\r\n"), bytes.size() - 2);
    const std::vector<uint8_t> kbx = Inflate(DecodeBase64(bytes.substr(1, bytes.size() - 3)));
    ASSERT_GE(kbx.size(), 4u);
    EXPECT_EQ(std::memcmp(kbx.data(), "\0KBX", 4), 0);
    KMemoryStream stream;
    stream.Attach(kbx.data(), static_cast<int64_t>(kbx.size()));
    KXmlNode tree;
    tree.LoadKBX(stream);
    EXPECT_EQ(tree.GetName().ToUtf8(), "settings");
    EXPECT_EQ(tree.Attributes().Count(), 17);
    // The clipboard text is the line without CR LF.
    EXPECT_EQ(EncodeSettingsText(plugin()).ToUtf8(), bytes.substr(0, bytes.size() - 2));
}

TEST_F(SettingsFiles, RestoresEveryValueAndTheModulesPresetsLeaveOut) {
    // A stored module that presets leave out: in settings, not in presets.
    plugin().Definition().StoreModules().push_back({KString("R"), &plugin().FindModule(KString("Ratio 1")), false});
    KXmlNode preset(KString("preset"));
    preset.SetFlags(KXmlNode::kFlagPreset);
    StorePresetNode(plugin(), preset, KString());
    EXPECT_EQ(preset.FindSubItem(KString("R")), nullptr);

    for (int32_t i = 0; i < 17; ++i) product.SetMulti(i, 0.03 * (i + 1));
    std::vector<double> saved;
    for (int32_t i = 0; i < 17; ++i) saved.push_back(Value(i));
    SaveSettingsFile(plugin(), Path("b.settings"));
    KXmlNode tree;
    tree.LoadFile(Path("b.settings"));
    ASSERT_NE(tree.FindSubItem(KString("R")), nullptr);
    EXPECT_GT(tree.FindSubItem(KString("R"))->Attributes().Count() + tree.FindSubItem(KString("R"))->GetChildCount(),
              0);

    for (int32_t i = 0; i < 17; ++i) product.SetMulti(i, 0.9);
    LoadSettingsFile(plugin(), Path("b.settings"));
    for (int32_t i = 0; i < 17; ++i) EXPECT_NEAR(Value(i), saved[static_cast<size_t>(i)], 1e-9) << i;
}

TEST_F(SettingsFiles, ClipboardTextAndTextXmlLoadAsWell) {
    product.SetMulti(1, 0.375);
    home.Write(home.Vendor() + "/clip.txt", EncodeSettingsText(plugin()).ToUtf8());
    home.Write(home.Vendor() + "/plain.xml", "<?xml version=\"1.0\"?><settings 2=\"0.625\"/>");
    home.Write(home.Vendor() + "/broken.settings", "$not base64 at all\r\n");
    product.SetMulti(1, 0.0);
    LoadSettingsFile(plugin(), Path("clip.txt"));
    EXPECT_NEAR(Value(1), 0.375, 1e-12);
    LoadSettingsFile(plugin(), Path("plain.xml"));
    EXPECT_NEAR(Value(1), 0.625, 1e-12);
    EXPECT_THROW(LoadSettingsFile(plugin(), Path("broken.settings")), KException);
    EXPECT_THROW(LoadSettingsFile(plugin(), Path("missing.settings")), KException);
    EXPECT_NEAR(Value(1), 0.625, 1e-12);
}

// "Load settings file" on a FIFO, a link to /dev/zero or a 2 GiB file is
// refused at once with a message, and no value changes.
TEST_F(SettingsFiles, AFileThatIsNoRegularFileWithinTheCapIsRefusedAtOnceWithTheValuesKept) {
    using testsupport::HostileFile;
    product.SetMulti(1, 0.375);
    for (HostileFile kind : testsupport::kHangingFiles) {
        const std::string what = testsupport::HostileFileName(kind);
        const std::string name = "hostile" + std::to_string(static_cast<int>(kind)) + ".settings";
        testsupport::PlaceHostileFile(kind, home.Vendor() + "/" + name);
        const std::string message = testsupport::ReturnsInTime("Loading settings from " + what, [&] {
            return testsupport::ExceptionMessage([&] { LoadSettingsFile(plugin(), Path(name.c_str())); });
        });
        EXPECT_NE(message.find("could not be opened"), std::string::npos) << what << ": " << message;
        EXPECT_NEAR(Value(1), 0.375, 1e-12) << what;
    }
}

// Saves of a preset and a settings file (a few ms for the pair, most of it
// the flushes), each process killed at a random moment: every file is the
// old or the new one, whole, and the next save leaves no temporary file
// behind.
TEST_F(SettingsFiles, KilledSavesLeaveTheOldOrTheNewFile) {
    const KString settings = Path("kill.settings");
    const std::string presetPath = home.Vendor() + "/Documents/Tarnwick/Vexholt/Kill.preset";
    const auto save = [&](double x) {
        product.SetMulti(0, x);
        SavePresetFile(plugin(), KString(), KString("Kill"), KString());
        SaveSettingsFile(plugin(), settings);
    };
    save(0.2);
    const std::string oldPreset = home.Read(presetPath), oldSettings = home.Read(settings.ToUtf8());
    // The kills land anywhere in the first four saves of a child, however
    // fast this machine flushes today.
    const auto start = std::chrono::steady_clock::now();
    for (int32_t i = 0; i < 3; ++i) save(0.8);
    const auto took =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start) / 3;
    const int window = std::max(2000, 4 * static_cast<int>(took.count()));
    const std::string newPreset = home.Read(presetPath), newSettings = home.Read(settings.ToUtf8());
    ASSERT_NE(oldPreset, newPreset);
    ASSERT_NE(oldSettings, newSettings);

    std::mt19937 random(61);
    int32_t changes = 0;
    std::string lastPreset = newPreset;
    for (int32_t round = 0; round < 300; ++round) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            alarm(20);  // a child that is never killed ends all the same
            try {
                for (int32_t i = 0;; ++i) save(i % 2 == 0 ? 0.2 : 0.8);
            } catch (...) {}
            _exit(1);
        }
        const timespec pause{0, static_cast<long>(std::uniform_int_distribution<int>(0, window)(random)) * 1000};
        nanosleep(&pause, nullptr);
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        const std::string p = home.Read(presetPath), s = home.Read(settings.ToUtf8());
        ASSERT_TRUE(p == oldPreset || p == newPreset) << round;
        ASSERT_TRUE(s == oldSettings || s == newSettings) << round;
        changes += p != lastPreset ? 1 : 0;
        lastPreset = p;
    }
    std::printf("one save of both files: %lld us; in 300 killed saves the preset file changed %d times\n",
                static_cast<long long>(took.count()), changes);
    save(0.5);
    std::vector<std::string> leftovers;
    for (const auto& e : fs::recursive_directory_iterator(home.Vendor()))
        if (e.path().extension() == ".tmp") leftovers.push_back(e.path().string());
    EXPECT_TRUE(leftovers.empty()) << leftovers.size() << " such as " << leftovers.front();
}

}  // namespace
