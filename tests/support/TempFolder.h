#pragma once
// A fresh folder under /tmp for one test, removed with everything in it.
#include "core/text/strings/KString.h"
#include "support/FileBytes.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

class TempFolder {
public:
    TempFolder() {
        char pattern[] = "/tmp/vexholt-files-XXXXXX";
        const char* made = mkdtemp(pattern);
        path_ = made ? made : "";
    }
    ~TempFolder() {
        std::error_code ignored;
        if (!path_.empty()) {
            // Read-only folders left by a test must not stop the clean-up.
            std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                         ignored);
            std::filesystem::remove_all(path_, ignored);
        }
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return path_; }
    std::string Path(const std::string& name) const { return path_ + "/" + name; }
    KString K(const std::string& name = "") const {
        return KString::FromUtf8(name.empty() ? path_ : path_ + "/" + name);
    }

    void WriteFile(const std::string& name, const std::string& contents) const {
        std::ofstream out(Path(name), std::ios::binary);
        out << contents;
    }
    std::string ReadFile(const std::string& name) const { return testsupport::FileBytes(Path(name)); }
    bool Has(const std::string& name) const {
        std::error_code ignored;
        return std::filesystem::exists(std::filesystem::symlink_status(Path(name), ignored));
    }
    // Names in the folder (for checking that no temporary file is left).
    int CountEntries() const {
        int n = 0;
        for (auto& e : std::filesystem::directory_iterator(path_)) {
            (void)e;
            ++n;
        }
        return n;
    }

private:
    std::string path_;
};
