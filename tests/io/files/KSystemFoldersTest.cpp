#include "io/files/KSystemFolders.h"

#include "io/files/KFile.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

namespace {

// Points every folder the table reads at a temporary home and restores the
// environment afterwards.
class FolderEnvironment {
public:
    FolderEnvironment() {
        Set("HOME", home_.Path());
        Set("XDG_DATA_HOME", home_.Path("data"));
        Set("XDG_CONFIG_HOME", home_.Path("config"));
        Set("VEXHOLT_SHARED_DATA_HOME", home_.Path("shared"));
        Set("TMPDIR", home_.Path("tmp/"));
        for (const char* name : {"XDG_DOCUMENTS_DIR", "XDG_DESKTOP_DIR", "XDG_DOWNLOAD_DIR", "XDG_MUSIC_DIR",
                                 "XDG_VIDEOS_DIR", "XDG_PICTURES_DIR"})
            Set(name, nullptr);
        ResetSystemFolders();
    }
    ~FolderEnvironment() {
        for (auto& [name, value] : saved_) {
            if (value.first)
                setenv(name.c_str(), value.second.c_str(), 1);
            else
                unsetenv(name.c_str());
        }
        ResetSystemFolders();
    }
    void Set(const char* name, const std::string& value) { Set(name, value.c_str()); }
    void Set(const char* name, const char* value) {
        if (!saved_.count(name)) {
            const char* old = std::getenv(name);
            saved_[name] = {old != nullptr, old ? old : ""};
        }
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    const TempFolder& Home() const { return home_; }

private:
    TempFolder home_;
    std::map<std::string, std::pair<bool, std::string>> saved_;
};

}  // namespace

TEST(KSystemFolders, TableFromTheEnvironment) {
    FolderEnvironment env;
    const TempFolder& home = env.Home();
    KFile::CreatePath(home.K("config"));
    home.WriteFile("config/user-dirs.dirs",
                   "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
                   "XDG_MUSIC_DIR=\"/srv/music\"\n");
    env.Set("XDG_PICTURES_DIR", home.Path("Bilder"));

    const int32_t fills = SystemFolderFillCount();
    const struct {
        int32_t index;
        KString expected;
    } table[] = {
        {kFolderSharedData, home.K("shared/Tarnwick")},
        {kFolderUserData, home.K("data/Tarnwick")},
        {kFolderHome, home.K()},
        {kFolderSharedDocuments, home.K("Documents")},
        {kFolderDocuments, home.K("Documents")},
        {kFolderProgramsMenu, home.K("data/applications")},
        {kFolderDesktop, home.K("Schreibtisch")},
        {kFolderSharedLibrary, home.K("shared/Tarnwick/LIB")},
        {kFolderDownloads, home.K("Downloads")},
        {kFolderMusic, KString("/srv/music")},
        {kFolderPictures, home.K("Bilder")},
        {kFolderVideos, home.K("Videos")},
        {kFolderTemporary, home.K("tmp")},
        {kFolderSystem, KString()},
        {kFolderSharedDesktop, KString()},
        {22, KString()},
        {-1, KString()},
    };
    for (const auto& row : table) EXPECT_EQ(GetSystemFolder(row.index), row.expected) << row.index;
    EXPECT_EQ(SystemFolderFillCount(), fills + 1);  // filled once

    EXPECT_FALSE(KFile::Exists(home.K("data/Tarnwick/!temp")));
    EXPECT_EQ(GetSystemFolder(kFolderPrivateTemporary), home.K("data/Tarnwick/!temp"));
    EXPECT_TRUE(KFile::IsDirectory(home.K("data/Tarnwick/!temp")));
}

TEST(KSystemFolders, DataPaths) {
    FolderEnvironment env;
    const TempFolder& home = env.Home();
    EXPECT_EQ(KDataFolders::GetDataPath_User("", false), home.K("data/Tarnwick"));

    // With the fall-back a missing user folder gives the shared one, created.
    EXPECT_EQ(KDataFolders::GetDataPath_User("Product", true), home.K("shared/Tarnwick/Product"));
    EXPECT_TRUE(KFile::IsDirectory(home.K("shared/Tarnwick/Product")));
    EXPECT_FALSE(KFile::Exists(home.K("data/Tarnwick/Product")));
    EXPECT_EQ(KDataFolders::GetDataPath_User("Product", false), home.K("data/Tarnwick/Product"));
    EXPECT_TRUE(KFile::IsDirectory(home.K("data/Tarnwick/Product")));

    // The shared file is copied only when the user's is missing.
    home.WriteFile("shared/Tarnwick/Product/GPU.xml", "<shared/>");
    EXPECT_EQ(KDataFolders::GetDataPath_File_Global("Product", "GPU.xml"), home.K("shared/Tarnwick/Product/GPU.xml"));
    EXPECT_EQ(KDataFolders::GetDataPath_File_User("Product", "GPU.xml", true), home.K("data/Tarnwick/Product/GPU.xml"));
    EXPECT_EQ(home.ReadFile("data/Tarnwick/Product/GPU.xml"), "<shared/>");
    home.WriteFile("data/Tarnwick/Product/GPU.xml", "<mine/>");
    KDataFolders::GetDataPath_File_User("Product", "GPU.xml", true);
    EXPECT_EQ(home.ReadFile("data/Tarnwick/Product/GPU.xml"), "<mine/>");
    // Missing in both places: the path all the same, nothing created.
    EXPECT_EQ(KDataFolders::GetDataPath_File_User("Product", "none.xml", true),
              home.K("data/Tarnwick/Product/none.xml"));
    EXPECT_FALSE(KFile::Exists(home.K("data/Tarnwick/Product/none.xml")));
}
