#include "gui/editors/generator/SampleFilePaths.h"

#include "platform/files/PlatformFolders.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

namespace fs = std::filesystem;

fs::path Resolved(const std::string& path) {
    std::error_code error;
    fs::path resolved = fs::weakly_canonical(fs::path(path), error);
    return error ? fs::path() : resolved;
}

bool IsBelow(const fs::path& path, const fs::path& folder) {
    if (folder.empty() || !folder.is_absolute()) return false;
    auto p = path.begin();
    for (auto f = folder.begin(); f != folder.end(); ++f, ++p) {
        if (f->empty()) continue;  // a trailing separator
        if (p == path.end() || *p != *f) return false;
    }
    return p != path.end();
}

}  // namespace

bool IsInsideUserDataFolders(const KString& path) {
    const std::string text = path.ToUtf8();
    if (text.empty() || text.find('\0') != std::string::npos || !fs::path(text).is_absolute()) return false;
    const fs::path file = Resolved(text);
    if (file.empty()) return false;
    const std::vector<std::string> folders = {
        platform::GetUserDataHome(),
        platform::GetUserFolder("DOCUMENTS", "Documents"),
        platform::GetUserFolder("MUSIC", "Music"),
        platform::GetUserFolder("DESKTOP", "Desktop"),
        platform::GetUserFolder("DOWNLOAD", "Downloads"),
    };
    for (const std::string& folder : folders) {
        if (folder.empty()) continue;
        const fs::path root = Resolved(folder);
        // The home folder itself would let any path of the user through.
        if (!root.empty() && root != Resolved(platform::GetHomeFolder()) && IsBelow(file, root)) return true;
    }
    return false;
}
