// Every file the product writes, with a symbolic link pointing out of the
// data folder in its place: the save replaces the link with the new file,
// and the file it pointed at stays byte for byte.
#include "gui/controls/KControl.h"
#include "gui/drawing/fonts/KFont.h"
#include "gui/windows/KGpuSettings.h"
#include "gui/windows/KWindows.h"
#include "gui/windows/KWindowsModule.h"
#include "io/files/KSystemFolders.h"
#include "io/xml/KXmlNode.h"
#include "plugin/options/KConfigurationFiles.h"
#include "plugin/product/presets/KProductPresets.h"
#include "plugin/product/settings/KSettingsFile.h"
#include "support/HeadlessWindowRig.h"
#include "support/ProductHost.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

TEST(SavedFilesLinks, EverySaveOfTheProductReplacesALinkAndNeverWritesThroughIt) {
    HeadlessWindowRig rig;
    testsupport::ProductHost product;
    CustomPlugin& plugin = *product.plugin;
    RecordingControl probe(rig.module->GetRoot(), "Probe");
    const std::string vendor = rig.home.Vendor();
    const struct {
        const char* file;
        std::function<std::string()> path;
        std::function<void()> save;
    } saves[] = {
        {"a preset", [&] { return vendor + "/Documents/Tarnwick/Vexholt/Soft.preset"; },
         [&] { SavePresetFile(plugin, KString(), KString("Soft"), KString()); }},
        {"a settings file", [&] { return vendor + "/Soft.settings"; },
         [&] { SaveSettingsFile(plugin, KString::FromUtf8(vendor + "/Soft.settings")); }},
        {"\"GlobalConfiguration.xml\"",
         [&] {
             return KDataFolders::GetDataPath_File_User(KString(), KString("GlobalConfiguration.xml"), false).ToUtf8();
         },
         [&] {
             KXmlNode tree;
             SaveGlobalConfiguration(KString(), tree);
         }},
        {"\"GPU.xml\"", [] { return GpuSettingsPath().ToUtf8(); }, [] { KWindows::Get()->SaveGpuSettings(); }},
        {"\"SystemFonts11all.cache\"", [] { return KSystemFonts::CachePath().ToUtf8(); },
         [] {
             KSystemFonts::Forget();
             KSystemFonts::ScanOnce();
         }},
        {"a window state file", [&] { return probe.GetWindowStateFilePath().ToUtf8(); },
         [&] { EXPECT_EQ(probe.SaveWindowStateFile(), 0); }},
        {"the style settings", [&] { return rig.module->GetStyleSettingsPath(false).ToUtf8(); },
         [&] { rig.module->SaveStyleSettings(0); }},
    };
    for (const auto& s : saves) {
        TempFolder outside;
        outside.WriteFile("victim", "outside bytes");
        const std::string path = s.path();
        fs::create_directories(fs::path(path).parent_path());
        fs::remove(path);
        fs::create_symlink(outside.Path("victim"), path);
        s.save();
        EXPECT_EQ(outside.ReadFile("victim"), "outside bytes") << s.file;
        EXPECT_EQ(outside.CountEntries(), 1) << s.file;
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path))) << s.file << " at " << path;
        EXPECT_NE(Bytes(path), "outside bytes") << s.file;
    }
}
