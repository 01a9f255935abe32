// Texts the platform layer reads from the system: lines of the mount table
// (for the drive menu) and the "VEXHOLT_CPU_LEVEL" variable that forces a
// kernel level. Any bytes: a listed mount point is absolute and holds no
// zero byte, the table's list starts with "/" and names each point once,
// and the forced level is none (-1) or a digit.
#include "platform/cpu/KCpuId.h"
#include "platform/files/PlatformMounts.h"
#include "support/TempFolder.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

// In a folder removed when the fuzzer exits.
const std::string& TablePath() {
    static const TempFolder folder;
    if (folder.Path().empty()) std::abort();
    static const std::string path = folder.Path("mounts");
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::string point;
        if (platform::ParseMountLine(line, point))
            Check(!point.empty() && point[0] == '/' && point.find('\0') == std::string::npos);
    }
    std::ofstream(TablePath(), std::ios::binary | std::ios::trunc)
        .write(text.data(), static_cast<std::streamsize>(size));
    const std::vector<std::string> points = platform::ListMountPoints(TablePath().c_str());
    Check(!points.empty() && points[0] == "/");
    for (std::size_t i = 0; i < points.size(); ++i)
        Check(std::count(points.begin(), points.end(), points[i]) == 1 && points[i][0] == '/');

    // The variable holds no zero byte: the text up to the first one.
    const std::string variable = text.substr(0, text.find('\0'));
    setenv("VEXHOLT_CPU_LEVEL", variable.c_str(), 1);
    const int level = KCpu::ForcedFeatureLevel();
    Check(level == -1 || (level >= 0 && level <= 9));
    Check(level == -1 || (variable.size() == 1 && variable[0] == '0' + level));
    unsetenv("VEXHOLT_CPU_LEVEL");
    return 0;
}
