#include "platform/files/PlatformFolders.h"

#include "platform/runtime/WideText.h"

// The system's types first: the headers below build on them.
#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>
#include <cstring>
#include <vector>

// The system's folders: the known folders of the shell, the environment
// variables that name them (%APPDATA% first, so that a program can move the
// user's data as it can on the system it was made for), the temporary
// folder. Paths use '/' like every path of the framework.
namespace platform {

namespace {

std::string Forward(std::string path) {
    for (char& c : path)
        if (c == '\\') c = '/';
    while (path.size() > 3 && path.back() == '/') path.pop_back();
    return path;
}

std::string KnownFolder(REFKNOWNFOLDERID id) {
    PWSTR wide = nullptr;
    std::string path;
    if (SUCCEEDED(::SHGetKnownFolderPath(id, KF_FLAG_DONT_VERIFY, nullptr, &wide)) && wide)
        path = Forward(Utf8FromWide(wide));
    ::CoTaskMemFree(wide);
    return path;
}

bool IsAbsolute(const std::string& path) {
    return (path.size() >= 3 && path[1] == ':' && (path[2] == '/' || path[2] == '\\')) ||
           (path.size() >= 2 && (path[0] == '\\' || path[0] == '/') && (path[1] == '\\' || path[1] == '/'));
}

}  // namespace

std::string GetEnvironment(const char* name) {
    const std::wstring wide = WideFromUtf8(name);
    const DWORD n = ::GetEnvironmentVariableW(wide.c_str(), nullptr, 0);
    if (n == 0) return std::string();
    std::vector<wchar_t> buffer(n);
    const DWORD got = ::GetEnvironmentVariableW(wide.c_str(), buffer.data(), n);
    if (got == 0 || got >= n) return std::string();
    return Utf8FromWide(buffer.data(), static_cast<int>(got));
}

std::string GetHomeFolder() {
    const std::string profile = GetEnvironment("USERPROFILE");
    if (IsAbsolute(profile)) return Forward(profile);
    return KnownFolder(FOLDERID_Profile);
}

std::string GetUserDataHome() {
    const std::string path = GetEnvironment("APPDATA");
    if (IsAbsolute(path)) return Forward(path);
    return KnownFolder(FOLDERID_RoamingAppData);
}

std::string GetSharedDataHome() {
    const std::string path = GetEnvironment("VEXHOLT_SHARED_DATA_HOME");
    if (!path.empty()) return Forward(path);
    return KnownFolder(FOLDERID_ProgramData);
}

std::string GetUserFolder(const char* key, const char* fallback) {
    struct Known {
        const char* key;
        const KNOWNFOLDERID* id;
    };
    static const Known kKnown[] = {
        {"DESKTOP", &FOLDERID_Desktop}, {"DOCUMENTS", &FOLDERID_Documents}, {"DOWNLOAD", &FOLDERID_Downloads},
        {"MUSIC", &FOLDERID_Music},     {"PICTURES", &FOLDERID_Pictures},   {"VIDEOS", &FOLDERID_Videos},
    };
    for (const Known& known : kKnown) {
        if (std::strcmp(known.key, key) != 0) continue;
        const std::string path = KnownFolder(*known.id);
        if (!path.empty()) return path;
    }
    const std::string home = GetHomeFolder();
    return home.empty() ? std::string() : home + "/" + fallback;
}

std::string GetTemporaryFolder() {
    wchar_t buffer[MAX_PATH + 1];
    const DWORD n = ::GetTempPathW(MAX_PATH + 1, buffer);
    if (n == 0 || n > MAX_PATH) return std::string("C:/Windows/Temp");
    return Forward(Utf8FromWide(buffer, static_cast<int>(n)));
}

}  // namespace platform
