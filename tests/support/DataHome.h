#pragma once
// The user and shared data folders of the framework, and the user's
// configuration folder (where user-dirs.dirs lies), in a temporary home for
// one test, the environment restored afterwards.
#include "io/files/KSystemFolders.h"
#include "support/TempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

// The user and shared data folders in a temporary home, restored afterwards.
class DataHome {
public:
    DataHome() {
        Keep("XDG_DATA_HOME", folder_.Path("data"));
        Keep("VEXHOLT_SHARED_DATA_HOME", folder_.Path("shared"));
        Keep("XDG_CONFIG_HOME", folder_.Path("config"));
        ResetSystemFolders();
    }
    ~DataHome() {
        for (int i = 0; i < kKept; ++i) {
            if (had_[i])
                setenv(names_[i], old_[i].c_str(), 1);
            else
                unsetenv(names_[i]);
        }
        ResetSystemFolders();
    }
    // The vendor's per-user data folder, and a file written into it.
    std::string Vendor() { return KDataFolders::GetDataPath_User(KString(), false).ToUtf8(); }
    // ${XDG_CONFIG_HOME}, not made until a test writes into it.
    std::string Config() const { return folder_.Path("config"); }
    void Write(const std::string& path, const std::string& bytes) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }
    std::string Read(const std::string& path) { return testsupport::FileBytes(path); }

private:
    void Keep(const char* name, const std::string& value) {
        const int i = count_++;
        names_[i] = name;
        const char* old = std::getenv(name);
        had_[i] = old != nullptr;
        old_[i] = old != nullptr ? old : "";
        setenv(name, value.c_str(), 1);
    }
    static constexpr int kKept = 3;
    TempFolder folder_;
    const char* names_[kKept] = {};
    bool had_[kKept] = {};
    std::string old_[kKept];
    int count_ = 0;
};
