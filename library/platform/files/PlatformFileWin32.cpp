#include "platform/files/PlatformFileHandle.h"

#include "platform/runtime/LastError.h"
#include "platform/runtime/WideText.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>

namespace platform {

namespace {

std::atomic<unsigned> gTemporaryCounter{0};

// A C library stream over a system handle; the stream owns the handle after.
std::FILE* StreamOver(HANDLE handle, bool write) {
    const int fd =
        ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), write ? _O_RDWR | _O_BINARY : _O_RDONLY | _O_BINARY);
    if (fd < 0) {
        ::CloseHandle(handle);
        return nullptr;
    }
    std::FILE* file = ::_fdopen(fd, write ? "r+b" : "rb");
    if (!file) ::_close(fd);
    return file;
}

// Shared like the C library's own opens, plus deletion, so that a reader
// never keeps a safe save from renaming over the file.
constexpr DWORD kShare = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// A new file in the target's folder, created exclusively (so it never meets
// another writer's file).
HANDLE CreateTemporaryBeside(const std::wstring& target, std::wstring& name) {
    const std::size_t slash = target.find_last_of(L"\\/");
    const std::wstring folder = slash == std::wstring::npos ? std::wstring() : target.substr(0, slash + 1);
    const std::wstring base = slash == std::wstring::npos ? target : target.substr(slash + 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const unsigned long long stamp =
            static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
        wchar_t suffix[64];
        std::swprintf(suffix, 64, L".%lu.%u.%llx.tmp", ::GetCurrentProcessId(), gTemporaryCounter.fetch_add(1),
                      stamp & 0xFFFFFFull);
        name = folder + L"." + base + suffix;
        HANDLE handle = ::CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, kShare, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle != INVALID_HANDLE_VALUE) return handle;
        if (::GetLastError() != ERROR_FILE_EXISTS && ::GetLastError() != ERROR_ALREADY_EXISTS) return handle;
    }
    ::SetLastError(ERROR_FILE_EXISTS);
    return INVALID_HANDLE_VALUE;
}

bool IsFolder(HANDLE handle) {
    BY_HANDLE_FILE_INFORMATION info;
    return ::GetFileInformationByHandle(handle, &info) && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

FileHandle* FileOpen(const char* path, FileMode mode) {
    // Reading never waits: a pipe or device under the name is refused.
    if (mode == FileMode::ReadOnly) return FileOpenRegular(path, -1);
    // Handed to the caller only when the file is open.
    auto handle = std::make_unique<FileHandle>();
    if (mode == FileMode::CreateReplace) {
        handle->target = SystemPathFromUtf8(path);
        HANDLE system = CreateTemporaryBeside(handle->target, handle->path);
        if (system == INVALID_HANDLE_VALUE) {
            RecordWin32Error();
            return nullptr;
        }
        handle->file = StreamOver(system, true);
        if (!handle->file) {
            ::DeleteFileW(handle->path.c_str());
            SetLastErrorCode(EIO);
            return nullptr;
        }
        return handle.release();
    }
    handle->path = SystemPathFromUtf8(path);
    // FILE_FLAG_BACKUP_SEMANTICS opens a folder too, which is then refused
    // with the error a folder gets.
    HANDLE system = ::CreateFileW(handle->path.c_str(), GENERIC_READ | GENERIC_WRITE, kShare, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (system == INVALID_HANDLE_VALUE) {
        RecordWin32Error();
        return nullptr;
    }
    if (IsFolder(system)) {
        ::CloseHandle(system);
        SetLastErrorCode(EISDIR);
        return nullptr;
    }
    handle->file = StreamOver(system, true);
    if (!handle->file) {
        SetLastErrorCode(EIO);
        return nullptr;
    }
    return handle.release();
}

FileHandle* FileOpenRegular(const char* path, std::int64_t maxSize) {
    auto handle = std::make_unique<FileHandle>();
    handle->path = SystemPathFromUtf8(path);
    HANDLE system = ::CreateFileW(handle->path.c_str(), GENERIC_READ, kShare, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (system == INVALID_HANDLE_VALUE) {
        RecordWin32Error();
        return nullptr;
    }
    auto refuse = [system](int code) -> FileHandle* {
        ::CloseHandle(system);
        SetLastErrorCode(code);
        return nullptr;
    };
    if (IsFolder(system)) return refuse(EISDIR);
    // Pipes and devices could keep a read waiting.
    if (::GetFileType(system) != FILE_TYPE_DISK) return refuse(EINVAL);
    LARGE_INTEGER size;
    if (!::GetFileSizeEx(system, &size)) return refuse(ErrnoFromWin32(::GetLastError()));
    if (maxSize >= 0 && size.QuadPart > maxSize) return refuse(EFBIG);
    handle->file = StreamOver(system, false);
    if (!handle->file) {
        SetLastErrorCode(EIO);
        return nullptr;
    }
    return handle.release();
}

void RemoveSystemFile(const SystemPath& path) { ::DeleteFileW(path.c_str()); }

int SyncToDisk(FileHandle* file) {
    return ::FlushFileBuffers(reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(file->file)))) ? 0
                                                                                                 : RecordWin32Error();
}

int ReplaceTarget(FileHandle* file) {
    return ::MoveFileExW(file->path.c_str(), file->target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
               ? 0
               : RecordWin32Error();
}

int FileSeek(FileHandle* file, std::int64_t offset, int origin) {
    const int whence = origin == 0 ? SEEK_SET : origin == 1 ? SEEK_CUR : origin == 2 ? SEEK_END : -1;
    if (whence < 0) {
        SetLastErrorCode(EINVAL);
        return EINVAL;
    }
    if (::_fseeki64(file->file, offset, whence) != 0) return RecordErrno();
    file->lastOperation = 0;
    return 0;
}

std::int64_t FileTell(FileHandle* file) {
    const std::int64_t position = ::_ftelli64(file->file);
    if (position < 0) RecordErrno();
    return position;
}

int FileTruncate(FileHandle* file, std::int64_t length) {
    if (std::fflush(file->file) != 0) return RecordErrno();
    const int code = ::_chsize_s(::_fileno(file->file), length);
    if (code != 0) {
        SetLastErrorCode(code);
        return code;
    }
    return 0;
}

std::string ErrorNumberText(int code) {
    // The C runtime's texts, which name unknown numbers "Unknown error".
    const char* text = std::strerror(code);
    if (text && *text && std::strcmp(text, "Unknown error") != 0) return text;
    return "Unknown error " + std::to_string(code);
}

}  // namespace platform
