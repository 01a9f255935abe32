#include "platform/files/PlatformMappedFile.h"

#include "platform/files/PlatformCheckedOpen.h"
#include "platform/runtime/LastError.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

namespace platform {

int MapOpenFile(const char* path) {
    // Only a regular file maps; the open never waits on a FIFO.
    return OpenCheckedFile(path, -1);
}

bool MapFileSize(int fd, std::int64_t& size) {
    struct stat info;
    if (::fstat(fd, &info) != 0) {
        SetLastErrorFromErrno();
        return false;
    }
    if (S_ISDIR(info.st_mode)) {
        SetLastErrorCode(EISDIR);
        return false;
    }
    size = static_cast<std::int64_t>(info.st_size);
    return true;
}

const void* MapWholeFile(int fd, std::int64_t size) {
    if (size <= 0) {
        SetLastErrorCode(EINVAL);
        return nullptr;
    }
    void* view = ::mmap(nullptr, static_cast<size_t>(size), PROT_READ, MAP_PRIVATE, fd, 0);
    if (view == MAP_FAILED) {
        SetLastErrorFromErrno();
        return nullptr;
    }
    return view;
}

void MapRelease(const void* view, std::int64_t size) {
    if (view) ::munmap(const_cast<void*>(view), static_cast<size_t>(size));
}

void MapCloseFile(int fd) {
    if (fd >= 0) ::close(fd);
}

}  // namespace platform
