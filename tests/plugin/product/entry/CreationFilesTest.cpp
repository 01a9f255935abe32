// Creating the product reads files of the data folders while the host (or its
// plug-in scan) waits: whatever lies there in place of them, creation ends at
// once with the defaults.
#include "io/files/KSystemFolders.h"
#include "plugin/base/KAudioPlugin.h"
#include "plugin/options/KPluginConfigurationOptions.h"
#include "plugin/product/entry/CreateVexholt.h"
#include "support/DataHome.h"
#include "support/HostileFiles.h"
#include "support/ProcessReadBytes.h"
#include "support/Watchdog.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using testsupport::HostileFile;

// Creates the product the way the first instance of a process is created
// (the configuration options not read yet, the system folder table not
// filled) and answers its options. A
// creation that has not returned after a generous wait hangs (the test
// program ends there); one that read far more than any file it reads may
// hold read a huge file whole.
KPluginConfigurationOptions CreateAndReadOptions(const std::string& what) {
    ResetPluginConfigurationOptions();
    ResetSystemFolders();
    const std::int64_t readBefore = testsupport::BytesReadByProcess();
    EXPECT_TRUE(testsupport::ReturnsInTime("Creation with " + what, [] {
        const std::unique_ptr<KAudioPlugin> plugin = CreateVexholt();
        return plugin != nullptr && plugin->GetDisplayName().ToUtf8() == "Vexholt";
    })) << what;
    const std::int64_t read = testsupport::BytesReadByProcess() - readBefore;
    std::printf("Creation with %s read %lld bytes\n", what.c_str(), static_cast<long long>(read));
    EXPECT_LT(read, std::int64_t{16} << 20) << what;
    return GetPluginConfigurationOptions();
}

// The files the product reads while it is created: the configuration in the
// vendor's per-user data folder, and the user directories (the system
// folder table is filled then).
std::vector<std::string> CreationFiles(DataHome& home) {
    return {home.Vendor() + "/KPluginConfiguration.xml", home.Config() + "/user-dirs.dirs"};
}

}  // namespace

// The control: real files at the same places are read by creation.
TEST(CreationFiles, ARegularConfigurationIsReadAtCreation) {
    DataHome home;
    home.Write(home.Vendor() + "/KPluginConfiguration.xml", "<Configuration AllowStyleChangeToFit=\"0\"/>");
    home.Write(home.Config() + "/user-dirs.dirs", "XDG_MUSIC_DIR=\"/srv/music\"\n");
    EXPECT_FALSE(CreateAndReadOptions("regular files").allowStyleChangeToFit);
    EXPECT_EQ(GetSystemFolder(kFolderMusic).ToUtf8(), "/srv/music");
    ResetPluginConfigurationOptions();
}

TEST(CreationFiles, AnythingButARegularFileOfReasonableSizeGivesTheDefaults) {
    for (HostileFile kind : {HostileFile::Fifo, HostileFile::EndlessDevice, HostileFile::Huge, HostileFile::Folder}) {
        DataHome home;
        for (const std::string& path : CreationFiles(home)) {
            testsupport::PlaceHostileFile(kind, path);
            const std::string what = std::string(testsupport::HostileFileName(kind)) + " as " + path;
            const KPluginConfigurationOptions options = CreateAndReadOptions(what);
            EXPECT_TRUE(options.allowStyleChangeToFit) << what;
            EXPECT_TRUE(options.confirmationEnabled) << what;
            EXPECT_FALSE(options.acm) << what;
            std::filesystem::remove_all(path);
        }
    }
    ResetPluginConfigurationOptions();
}
