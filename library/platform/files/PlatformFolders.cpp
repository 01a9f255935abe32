#include "platform/files/PlatformFolders.h"

#include <pwd.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

// One value of user-dirs.dirs: XDG_<KEY>_DIR="$HOME/..." (a shell fragment of
// this one form; "$HOME" is the only expansion it allows).
std::string ReadUserDirsValue(const std::string& variable) {
    std::string config = GetEnvironment("XDG_CONFIG_HOME");
    if (config.empty() || config[0] != '/') {
        const std::string home = GetHomeFolder();
        if (home.empty()) return std::string();
        config = home + "/.config";
    }
    std::FILE* file = std::fopen((config + "/user-dirs.dirs").c_str(), "re");
    if (!file) return std::string();
    std::string result;
    char line[4096];
    while (std::fgets(line, sizeof line, file)) {
        const char* p = line;
        while (*p == ' ' || *p == '\t') ++p;
        if (std::strncmp(p, variable.c_str(), variable.size()) != 0 || p[variable.size()] != '=') continue;
        p += variable.size() + 1;
        if (*p != '"') continue;
        ++p;
        std::string value;
        while (*p && *p != '"') {
            if (*p == '\\' && p[1]) ++p;
            value += *p++;
        }
        if (value.compare(0, 5, "$HOME") == 0) value = GetHomeFolder() + value.substr(5);
        if (!value.empty() && value[0] == '/') result = value;
    }
    std::fclose(file);
    return result;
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
