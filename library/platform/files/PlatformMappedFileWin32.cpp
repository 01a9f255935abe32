#include "platform/files/PlatformMappedFile.h"

#include "platform/runtime/LastError.h"
#include "platform/runtime/WideText.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>
#include <cerrno>

// The descriptor is the C runtime's over the system handle, so callers keep
// the same small integer on every system.
namespace platform {

int MapOpenFile(const char* path) {
    HANDLE handle = ::CreateFileW(SystemPathFromUtf8(path).c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        RecordWin32Error();
        return -1;
    }
    const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY);
    if (fd < 0) {
        ::CloseHandle(handle);
        SetLastErrorCode(EMFILE);
    }
    return fd;
}

bool MapFileSize(int fd, std::int64_t& size) {
    HANDLE handle = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
    BY_HANDLE_FILE_INFORMATION info;
    if (!::GetFileInformationByHandle(handle, &info)) {
        RecordWin32Error();
        return false;
    }
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        SetLastErrorCode(EISDIR);
        return false;
    }
    size = static_cast<std::int64_t>((static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow);
    return true;
}

const void* MapWholeFile(int fd, std::int64_t size) {
    if (size <= 0) {
        SetLastErrorCode(EINVAL);
        return nullptr;
    }
    HANDLE handle = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
    HANDLE mapping = ::CreateFileMappingW(handle, nullptr, PAGE_READONLY, 0, 0, nullptr);
    if (!mapping) {
        RecordWin32Error();
        return nullptr;
    }
    // The view keeps the mapping alive after its handle is closed.
    const void* view = ::MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, static_cast<SIZE_T>(size));
    if (!view) RecordWin32Error();
    ::CloseHandle(mapping);
    return view;
}

void MapRelease(const void* view, std::int64_t size) {
    (void)size;
    if (view) ::UnmapViewOfFile(view);
}

void MapCloseFile(int fd) {
    if (fd >= 0) ::_close(fd);
}

}  // namespace platform
