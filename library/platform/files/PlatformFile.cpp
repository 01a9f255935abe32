#include "platform/files/PlatformFileHandle.h"

#include "platform/files/PlatformCheckedOpen.h"
#include "platform/files/PlatformSafeSave.h"
#include "platform/runtime/LastError.h"

#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <memory>

namespace platform {

FileHandle* FileOpen(const char* path, FileMode mode) {
    // Reading never waits: a FIFO or device under the name is refused.
    if (mode == FileMode::ReadOnly) return FileOpenRegular(path, -1);
    // Handed to the caller only when the file is open.
    auto handle = std::make_unique<FileHandle>();
    if (mode == FileMode::CreateReplace) {
        // The one road of safe saves: a symbolic link at the target is
        // replaced at commit, never written through.
        handle->target = path;
        const int fd = CreateReplacementFile(handle->target, handle->path);
        if (fd < 0) {
            RecordErrno();
            return nullptr;
        }
        handle->file = ::fdopen(fd, "w+b");
        if (!handle->file) {
            const int code = RecordErrno();
            ::close(fd);
            ::unlink(handle->path.c_str());
            SetLastErrorCode(code);
            return nullptr;
        }
        return handle.release();
    }
    handle->path = path;
    errno = 0;
    handle->file = std::fopen(path, "r+be");
    if (handle->file) {
        // fopen opens folders for reading on Linux; a folder is no file.
        struct stat info;
        if (::fstat(::fileno(handle->file), &info) == 0 && S_ISDIR(info.st_mode)) {
            std::fclose(handle->file);
            errno = EISDIR;
            handle->file = nullptr;
        }
    }
    if (!handle->file) {
        RecordErrno();
        return nullptr;
    }
    return handle.release();
}

FileHandle* FileOpenRegular(const char* path, std::int64_t maxSize) {
    const int fd = OpenCheckedFile(path, maxSize);
    if (fd < 0) return nullptr;
    auto handle = std::make_unique<FileHandle>();
    handle->path = path;
    handle->file = ::fdopen(fd, "rb");
    if (!handle->file) {
        const int code = RecordErrno();
        ::close(fd);
        SetLastErrorCode(code);
        return nullptr;
    }
    return handle.release();
}

void RemoveSystemFile(const SystemPath& path) { ::unlink(path.c_str()); }

int SyncToDisk(FileHandle* file) { return ::fsync(::fileno(file->file)) != 0 ? RecordErrno() : 0; }

int ReplaceTarget(FileHandle* file) {
    const int code = CommitReplacementFile(file->path, file->target);
    if (code) SetLastErrorCode(code);
    return code;
}

int FileSeek(FileHandle* file, std::int64_t offset, int origin) {
    const int whence = origin == 0 ? SEEK_SET : origin == 1 ? SEEK_CUR : origin == 2 ? SEEK_END : -1;
    if (whence < 0) {
        SetLastErrorCode(EINVAL);
        return EINVAL;
    }
    if (::fseeko(file->file, static_cast<off_t>(offset), whence) != 0) return RecordErrno();
    file->lastOperation = 0;
    return 0;
}

std::int64_t FileTell(FileHandle* file) {
    const off_t position = ::ftello(file->file);
    if (position < 0) RecordErrno();
    return static_cast<std::int64_t>(position);
}

int FileTruncate(FileHandle* file, std::int64_t length) {
    if (std::fflush(file->file) != 0) return RecordErrno();
    if (::ftruncate(::fileno(file->file), static_cast<off_t>(length)) != 0) return RecordErrno();
    return 0;
}

std::string ErrorNumberText(int code) {
    const char* text = ::strerrordesc_np(code);
    if (text && *text) return text;
    return "Unknown error " + std::to_string(code);
}

}  // namespace platform
