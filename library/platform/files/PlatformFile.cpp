#include "platform/files/PlatformFileHandle.h"

#include "platform/runtime/LastError.h"

#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace platform {

namespace {

std::atomic<unsigned> gTemporaryCounter{0};

// A new file in the target's folder, created exclusively (so it never meets
// another writer's file), with the ordinary mode a created file gets.
int CreateTemporaryBeside(const std::string& target, std::string& name) {
    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const unsigned long long stamp =
            static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
        char suffix[64];
        std::snprintf(suffix, sizeof suffix, ".%d.%u.%llx.tmp", static_cast<int>(getpid()),
                      gTemporaryCounter.fetch_add(1), stamp & 0xFFFFFFull);
        name = folder + "." + base + suffix;
        const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) return fd;
        if (errno != EEXIST) return -1;
    }
    errno = EEXIST;
    return -1;
}

}  // namespace

FileHandle* FileOpen(const char* path, FileMode mode) {
    // Handed to the caller only when the file is open.
    auto handle = std::make_unique<FileHandle>();
    if (mode == FileMode::CreateReplace) {
        handle->target = path;
        // A target that is a symbolic link keeps being one: the file it
        // points at is replaced, beside that file.
        struct stat link;
        if (::lstat(path, &link) == 0 && S_ISLNK(link.st_mode)) {
            if (char* resolved = ::realpath(path, nullptr)) {
                handle->target = resolved;
                std::free(resolved);
            }
        }
        const int fd = CreateTemporaryBeside(handle->target, handle->path);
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
    handle->file = std::fopen(path, mode == FileMode::ReadOnly ? "rbe" : "r+be");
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
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        RecordErrno();
        return nullptr;
    }
    auto refuse = [fd](int code) -> FileHandle* {
        ::close(fd);
        SetLastErrorCode(code);
        return nullptr;
    };
    struct stat info;
    if (::fstat(fd, &info) != 0) return refuse(errno ? errno : EIO);
    if (S_ISDIR(info.st_mode)) return refuse(EISDIR);
    if (!S_ISREG(info.st_mode)) return refuse(EINVAL);
    if (maxSize >= 0 && static_cast<std::int64_t>(info.st_size) > maxSize) return refuse(EFBIG);
    // A regular file never blocks; the flag goes so that the stream reads
    // as it does on any other file.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    auto handle = std::make_unique<FileHandle>();
    handle->path = path;
    handle->file = ::fdopen(fd, "rb");
    if (!handle->file) return refuse(errno ? errno : EIO);
    return handle.release();
}

void RemoveSystemFile(const SystemPath& path) { ::unlink(path.c_str()); }

int SyncToDisk(FileHandle* file) { return ::fsync(::fileno(file->file)) != 0 ? RecordErrno() : 0; }

int ReplaceTarget(FileHandle* file) {
    return ::rename(file->path.c_str(), file->target.c_str()) != 0 ? RecordErrno() : 0;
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
