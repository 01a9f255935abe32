#include "platform/files/PlatformCheckedOpen.h"

#include "platform/runtime/LastError.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdint>

namespace platform {

namespace {

// 0 when the file may be read, else the error number of its refusal.
int Refusal(const struct stat& info, std::int64_t maxSize) {
    if (S_ISDIR(info.st_mode)) return EISDIR;
    if (!S_ISREG(info.st_mode)) return EINVAL;
    if (maxSize >= 0 && static_cast<std::int64_t>(info.st_size) > maxSize) return EFBIG;
    return 0;
}

}  // namespace

int OpenCheckedFile(const char* path, std::int64_t maxSize, std::int64_t* size) {
    struct stat info;
    if (::stat(path, &info) != 0) {
        SetLastErrorCode(errno ? errno : EIO);
        return -1;
    }
    if (const int code = Refusal(info, maxSize)) {
        SetLastErrorCode(code);
        return -1;
    }
    // The name may have been replaced since it was asked: the open itself
    // must not wait either, and the opened file is the one that is checked.
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        SetLastErrorCode(errno ? errno : EIO);
        return -1;
    }
    int code = ::fstat(fd, &info) != 0 ? (errno ? errno : EIO) : Refusal(info, maxSize);
    if (code == 0) {
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) code = errno ? errno : EIO;
    }
    if (code != 0) {
        ::close(fd);
        SetLastErrorCode(code);
        return -1;
    }
    if (size) *size = static_cast<std::int64_t>(info.st_size);
    return fd;
}

std::int64_t CheckedFileSize(const char* path) {
    struct stat info;
    if (::stat(path, &info) != 0) {
        SetLastErrorCode(errno ? errno : EIO);
        return -1;
    }
    if (const int code = Refusal(info, -1)) {
        SetLastErrorCode(code);
        return -1;
    }
    if (::faccessat(AT_FDCWD, path, R_OK, AT_EACCESS) != 0) {
        SetLastErrorCode(errno ? errno : EACCES);
        return -1;
    }
    return static_cast<std::int64_t>(info.st_size);
}

bool ReadCheckedFile(const char* path, std::int64_t maxSize, std::string& bytes) {
    bytes.clear();
    std::int64_t size = 0;
    const int fd = OpenCheckedFile(path, maxSize, &size);
    if (fd < 0) return false;
    // One byte past the cap tells a file that grew from one that ends there.
    const std::int64_t cap = maxSize < 0 ? INT64_MAX - 1 : maxSize;
    bytes.reserve(static_cast<std::size_t>(size));
    char buffer[65536];
    int code = 0;
    for (;;) {
        const std::int64_t room = cap + 1 - static_cast<std::int64_t>(bytes.size());
        const std::size_t ask =
            room < static_cast<std::int64_t>(sizeof buffer) ? static_cast<std::size_t>(room) : sizeof buffer;
        const ssize_t got = ::read(fd, buffer, ask);
        if (got < 0) {
            if (errno == EINTR) continue;
            code = errno ? errno : EIO;
            break;
        }
        if (got == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(got));
        if (static_cast<std::int64_t>(bytes.size()) > cap) {
            code = EFBIG;
            break;
        }
    }
    ::close(fd);
    if (code == 0) return true;
    bytes.clear();
    SetLastErrorCode(code);
    return false;
}

}  // namespace platform
