// The user directories file arrives from the user's configuration folder and
// is read while a plug-in is created: any bytes must give, for every key, an
// absolute path or nothing, and the whole file as user-dirs.dirs read
// through the checked open must give the same.
#include "platform/files/PlatformCheckedOpen.h"
#include "platform/files/PlatformUserDirs.h"
#include "support/TempFolder.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

// In a folder removed when the fuzzer exits.
const std::string& FilePath() {
    static const TempFolder folder;
    if (folder.Path().empty()) std::abort();
    static const std::string path = folder.Path("user-dirs.dirs");
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string home = "/home/user";
    static const char* const kVariables[] = {"XDG_DESKTOP_DIR",
                                             "XDG_DOCUMENTS_DIR",
                                             "XDG_DOWNLOAD_DIR",
                                             "XDG_MUSIC_DIR",
                                             "XDG_PICTURES_DIR",
                                             "XDG_VIDEOS_DIR",
                                             "",
                                             "XDG_"};
    std::ofstream(FilePath(), std::ios::binary | std::ios::trunc)
        .write(text.data(), static_cast<std::streamsize>(size));
    std::string read;
    const bool whole = platform::ReadCheckedFile(FilePath().c_str(), platform::kUserDirsFileLimit, read);
    if (whole != (static_cast<std::int64_t>(size) <= platform::kUserDirsFileLimit)) std::abort();
    if (whole && read != text) std::abort();
    for (const char* variable : kVariables) {
        const std::string value = platform::ParseUserDirsValue(text, variable, home);
        if (!value.empty() && value[0] != '/') std::abort();
        if (value.find('\0') != std::string::npos || value.find('\n') != std::string::npos) std::abort();
        if (*variable == 0 && !value.empty()) std::abort();
    }
    return 0;
}
