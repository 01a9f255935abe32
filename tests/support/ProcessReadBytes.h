#pragma once
// What this process has read so far through read calls, all threads
// together ("rchar" of /proc/self/io): around a call, the bytes it read.
// A reader that stops at its cap stays far below a 2 GiB sparse file's size
// however fast the machine reads its holes.
#include <cstdint>
#include <fstream>
#include <string>

namespace testsupport {

// -1 when the system keeps no such count.
inline std::int64_t BytesReadByProcess() {
    std::ifstream in("/proc/self/io");
    std::string key;
    std::int64_t value = 0;
    while (in >> key >> value)
        if (key == "rchar:") return value;
    return -1;
}

}  // namespace testsupport
