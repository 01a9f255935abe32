// Feeds arbitrary bytes to the system font scan as its cache file: the scan
// must take what it can trust, rebuild the rest from the font files and find
// the face afterwards.
#include "core/errors/KException.h"
#include "gui/drawing/KFontLibrary.h"
#include "gui/drawing/fonts/KFont.h"
#include "io/files/KSystemFolders.h"
#include "support/TempFolder.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {
std::string Setup() {
    // Removed when the fuzzer exits, so that runs leave nothing in /tmp.
    static const TempFolder folder;
    if (folder.Path().empty()) std::abort();
    const std::string& home = folder.Path();
    setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
    setenv("VEXHOLT_SHARED_DATA_HOME", (home + "/shared").c_str(), 1);
    ResetSystemFolders();
    const std::string fonts = KDataFolders::GetDataPath_Global(KString("Fonts")).ToUtf8();
    std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", fonts + "/DejaVuSans-Bold.ttf",
                               std::filesystem::copy_options::overwrite_existing);
    return KSystemFonts::CachePath().ToUtf8();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string cache = Setup();
    {
        std::ofstream out(cache, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    AcquireFontLibrary();
    try {
        KSystemFonts::Find(KString("DejaVu Sans"), true, false, false);
    } catch (const KException&) {
        // A cache may name the file under another face: it is keyed by path.
    }
    ReleaseFontLibrary();
    return 0;
}
