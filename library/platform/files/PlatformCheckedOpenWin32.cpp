#include "platform/files/PlatformCheckedOpen.h"

#include "platform/files/PlatformFile.h"
#include "platform/runtime/LastError.h"

#include <cerrno>
#include <cstdint>

namespace platform {

std::int64_t CheckedFileSize(const char* path) {
    // Opening a disk file does not wait here; FileOpenRegular refuses the rest.
    FileHandle* file = FileOpenRegular(path, -1);
    if (!file) return -1;
    std::int64_t size = -1;
    if (FileSeek(file, 0, 2) == 0) size = FileTell(file);
    FileClose(file);
    return size;
}

bool ReadCheckedFile(const char* path, std::int64_t maxSize, std::string& bytes) {
    bytes.clear();
    FileHandle* file = FileOpenRegular(path, maxSize);
    if (!file) return false;
    // One byte past the cap tells a file that grew from one that ends there.
    const std::int64_t cap = maxSize < 0 ? INT64_MAX - 1 : maxSize;
    char buffer[65536];
    int code = 0;
    for (;;) {
        const std::int64_t room = cap + 1 - static_cast<std::int64_t>(bytes.size());
        const std::size_t ask =
            room < static_cast<std::int64_t>(sizeof buffer) ? static_cast<std::size_t>(room) : sizeof buffer;
        bool failed = false;
        const std::size_t got = FileRead(file, buffer, ask, &failed);
        if (failed) {
            code = GetLastErrorCode();
            break;
        }
        bytes.append(buffer, got);
        if (static_cast<std::int64_t>(bytes.size()) > cap) {
            code = EFBIG;
            break;
        }
        if (got < ask) break;
    }
    FileClose(file);
    if (code == 0) return true;
    bytes.clear();
    SetLastErrorCode(code ? code : EIO);
    return false;
}

}  // namespace platform
