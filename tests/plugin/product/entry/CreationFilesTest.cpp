// Creating the product reads files of the data folders while the host (or its
// plug-in scan) waits: whatever lies there in place of them, creation ends at
// once with the defaults.
#include "io/files/KSystemFolders.h"
#include "plugin/base/KAudioPlugin.h"
#include "plugin/options/KPluginConfigurationOptions.h"
#include "plugin/product/entry/CreateVexholt.h"
#include "support/DataHome.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

namespace {

// What a damaged or hostile data folder may hold under a file's name.
enum class Hostile { Fifo, EndlessDevice, Huge, Folder };

const char* Name(Hostile kind) {
    switch (kind) {
    case Hostile::Fifo: return "a FIFO";
    case Hostile::EndlessDevice: return "a link to /dev/zero";
    case Hostile::Huge: return "a 2 GiB file";
    case Hostile::Folder: return "a folder";
    }
    return "";
}

void Place(Hostile kind, const std::string& path) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    switch (kind) {
    case Hostile::Fifo: ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); break;
    case Hostile::EndlessDevice: std::filesystem::create_symlink("/dev/zero", path); break;
    case Hostile::Huge: {
        // Sparse: 2 GiB of size, hardly any of disk.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, off_t{2} << 30), 0);
        ::close(fd);
        break;
    }
    case Hostile::Folder: std::filesystem::create_directories(path); break;
    }
}

// Creates the product the way the first instance of a process is created
// (the configuration options not read yet) and answers its options. A
// creation that has not ended after a generous wait is a hang: reported, and
// the process ends, since the stuck thread cannot be joined.
KPluginConfigurationOptions CreateAndReadOptions(const std::string& what) {
    ResetPluginConfigurationOptions();
    auto created = std::async(std::launch::async, [] {
        const std::unique_ptr<KAudioPlugin> plugin = CreateVexholt();
        return plugin != nullptr && plugin->GetDisplayName().ToUtf8() == "Vexholt";
    });
    if (created.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        std::fprintf(stderr, "Creation with %s hangs.\n", what.c_str());
        std::fflush(stderr);
        std::_Exit(1);
    }
    EXPECT_TRUE(created.get()) << what;
    return GetPluginConfigurationOptions();
}

// The files the product reads while it is created, in the vendor's per-user
// data folder.
std::vector<std::string> CreationFiles(DataHome& home) { return {home.Vendor() + "/KPluginConfiguration.xml"}; }

}  // namespace

// The control: a real file at the same place is read by creation.
TEST(CreationFiles, ARegularConfigurationIsReadAtCreation) {
    DataHome home;
    home.Write(home.Vendor() + "/KPluginConfiguration.xml", "<Configuration AllowStyleChangeToFit=\"0\"/>");
    EXPECT_FALSE(CreateAndReadOptions("a regular file").allowStyleChangeToFit);
    ResetPluginConfigurationOptions();
}

TEST(CreationFiles, AnythingButARegularFileOfReasonableSizeGivesTheDefaults) {
    for (Hostile kind : {Hostile::Fifo, Hostile::EndlessDevice, Hostile::Huge, Hostile::Folder}) {
        DataHome home;
        for (const std::string& path : CreationFiles(home)) {
            Place(kind, path);
            const std::string what = std::string(Name(kind)) + " as " + path;
            const KPluginConfigurationOptions options = CreateAndReadOptions(what);
            EXPECT_TRUE(options.allowStyleChangeToFit) << what;
            EXPECT_TRUE(options.confirmationEnabled) << what;
            EXPECT_FALSE(options.acm) << what;
            std::filesystem::remove_all(path);
        }
    }
    ResetPluginConfigurationOptions();
}
