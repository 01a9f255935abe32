// Whatever lies under a preset's name, a step returns at once: a FIFO, a
// link to /dev/zero, a 2 GiB file or a deflate bomb is refused with the
// values kept, and the next step goes on. The first start's copy of the
// shared presets copies regular ".preset" files within the cap and nothing
// else.
#include "core/errors/KException.h"
#include "plugin/product/plugin/CustomPlugin.h"
#include "plugin/product/presets/KProductPresets.h"
#include "support/DataHome.h"
#include "support/HostileFiles.h"
#include "support/ProcessReadBytes.h"
#include "support/ProductHost.h"
#include "support/Watchdog.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using testsupport::HostileFile;

// A preset step's fixture under a preset's name (a bomb is a well-formed
// preset once inflated: <preset 1="0.9" + 40 MiB of blanks + />).
void Place(HostileFile kind, const std::string& path) {
    testsupport::PlaceHostileFile(kind, path, "<preset 1=\"0.9\"", "/>");
}

struct PresetHostileFiles : ::testing::Test {
    CustomPlugin& plugin() { return *product.plugin; }
    KPluginDefinition& d() { return product.plugin->Definition(); }
    double Value(int32_t i) {
        return product.plugin->MultiParameters().GetMultiParameter(i)->Value().GetNormalizedValue();
    }
    std::string Current() { return d().GetCurrentPresetName(0).ToUtf8(); }
    std::string UserRoot() { return home.Vendor() + "/Documents/Tarnwick/Vexholt"; }
    std::string SharedRoot() { return home.Vendor() + "/../../shared/Tarnwick/Documents/Tarnwick/Vexholt"; }

    DataHome home;
    testsupport::ProductHost product;
};

}  // namespace

TEST_F(PresetHostileFiles, AStepOntoAnythingButAPresetFileIsRefusedAtOnceAndTheNextStepGoesOn) {
    for (HostileFile kind : {HostileFile::Fifo, HostileFile::EndlessDevice, HostileFile::Huge, HostileFile::Bomb}) {
        const std::string what = std::string("a step onto ") + testsupport::HostileFileName(kind) + " as \"b.preset\"";
        product.SetMulti(0, 0.2);
        SavePresetFile(plugin(), KString(), KString("a"), KString());
        product.SetMulti(0, 0.6);
        SavePresetFile(plugin(), KString(), KString("c"), KString());
        Place(kind, UserRoot() + "/b.preset");
        product.SetMulti(0, 0.4);
        d().GetCurrentPresetName(0) = KString("a");

        const std::int64_t before = testsupport::BytesReadByProcess();
        const bool refused = testsupport::ReturnsInTime(what, [&] {
            try {
                StepPreset(plugin(), +1, KString());
            } catch (const KException&) { return true; }
            return false;
        });
        const std::int64_t read = testsupport::BytesReadByProcess() - before;
        std::printf("%s read %lld bytes\n", what.c_str(), static_cast<long long>(read));
        EXPECT_TRUE(refused) << what;
        EXPECT_LE(read, 2 * kPresetFileLimit) << what;
        // The field keeps the preset that is loaded.
        EXPECT_EQ(Current(), "a") << what;
        EXPECT_DOUBLE_EQ(Value(0), 0.4) << what;

        // Past it, stepping goes on as before.
        testsupport::ReturnsInTime(what + ", then the next", [&] { StepPreset(plugin(), +1, KString()); });
        EXPECT_EQ(Current(), "c") << what;
        EXPECT_NEAR(Value(0), 0.6, 1e-9) << what;
        fs::remove_all(UserRoot());
    }
}

TEST_F(PresetHostileFiles, TheFirstStartCopiesOnlyRegularPresetFilesWithinTheCap) {
    const std::string shared = SharedRoot();
    fs::create_directories(shared + "/Sub");
    std::ofstream(shared + "/Real.preset") << "<preset 1=\"0.25\"/>";
    std::ofstream(shared + "/Sub/Deep.preset") << "<preset 1=\"0.5\"/>";
    std::ofstream(shared + "/Notes.txt") << "not a preset";
    const std::string outside = fs::path(home.Config()).parent_path() / "Outside.preset";
    std::ofstream(outside) << "<preset 1=\"0.75\"/>";
    fs::create_symlink(outside, shared + "/Linked.preset");
    Place(HostileFile::Fifo, shared + "/Fifo.preset");
    Place(HostileFile::EndlessDevice, shared + "/Zero.preset");
    Place(HostileFile::Huge, shared + "/Huge.preset");
    Place(HostileFile::Huge, shared + "/Sub/Huge.preset");

    const std::int64_t before = testsupport::BytesReadByProcess();
    const KString folder = testsupport::ReturnsInTime("The first start's copy",
                                                      [&] { return GetPresetFolder(plugin(), KString(), false); });
    const std::int64_t read = testsupport::BytesReadByProcess() - before;
    std::printf("The first start's copy read %lld bytes\n", static_cast<long long>(read));
    EXPECT_EQ(folder.ToUtf8(), UserRoot());
    EXPECT_LT(read, 1 << 20);

    std::vector<std::string> copied;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(UserRoot())) {
        const std::string relative = fs::relative(e.path(), UserRoot()).string();
        if (e.is_directory()) continue;
        copied.push_back(relative);
        // Every copy is a regular file of its own, not a link.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(e.path()))) << relative;
    }
    std::sort(copied.begin(), copied.end());
    EXPECT_EQ(copied, (std::vector<std::string>{"Linked.preset", "Real.preset", "Sub/Deep.preset"}));
    std::ifstream linked(UserRoot() + "/Linked.preset");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(linked), std::istreambuf_iterator<char>()),
              "<preset 1=\"0.75\"/>");
}
