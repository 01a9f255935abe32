#include "platform/files/PlatformFolders.h"

#include "platform/files/PlatformCheckedOpen.h"
#include "platform/files/PlatformUserDirs.h"

#include <pwd.h>
#include <unistd.h>
#include <cstdlib>
#include <vector>

namespace platform {

std::string GetEnvironment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::string GetHomeFolder() {
    std::string home = GetEnvironment("HOME");
    if (!home.empty()) return home;
    std::vector<char> buffer(4096);
    struct passwd record;
    struct passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &record, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return std::string();
}

std::string GetUserDataHome() {
    std::string path = GetEnvironment("XDG_DATA_HOME");
    if (!path.empty() && path[0] == '/') return path;
    const std::string home = GetHomeFolder();
    return home.empty() ? std::string() : home + "/.local/share";
}

std::string GetSharedDataHome() {
    std::string path = GetEnvironment("VEXHOLT_SHARED_DATA_HOME");
    return path.empty() ? std::string("/usr/local/share") : path;
}

namespace {

// One value of user-dirs.dirs, read whole through the checked open: a FIFO,
// a device or a huge file in its place reads as no file.
std::string ReadUserDirsValue(const std::string& variable) {
    std::string config = GetEnvironment("XDG_CONFIG_HOME");
    if (config.empty() || config[0] != '/') {
        const std::string home = GetHomeFolder();
        if (home.empty()) return std::string();
        config = home + "/.config";
    }
    std::string text;
    if (!ReadCheckedFile((config + "/user-dirs.dirs").c_str(), kUserDirsFileLimit, text)) return std::string();
    return ParseUserDirsValue(text, variable, GetHomeFolder());
}

}  // namespace

std::string GetUserFolder(const char* key, const char* fallback) {
    const std::string variable = std::string("XDG_") + key + "_DIR";
    std::string path = GetEnvironment(variable.c_str());
    if (!path.empty()) return path;
    path = ReadUserDirsValue(variable);
    if (!path.empty()) return path;
    const std::string home = GetHomeFolder();
    return home.empty() ? std::string() : home + "/" + fallback;
}

std::string GetTemporaryFolder() {
    std::string path = GetEnvironment("TMPDIR");
    return path.empty() ? std::string("/tmp") : path;
}

}  // namespace platform
