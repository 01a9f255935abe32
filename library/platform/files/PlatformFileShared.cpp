#include "platform/files/PlatformFileHandle.h"

#include "platform/runtime/LastError.h"

#include <cerrno>
#include <memory>

namespace platform {

int RecordErrno() {
    const int code = errno ? errno : EIO;
    SetLastErrorCode(code);
    return code;
}

namespace {

bool PrepareFor(FileHandle* handle, int operation) {
    if (handle->lastOperation != 0 && handle->lastOperation != operation) {
        if (std::fseek(handle->file, 0, SEEK_CUR) != 0) return false;
    }
    handle->lastOperation = operation;
    return true;
}

}  // namespace

int FileClose(FileHandle* file) {
    if (!file) return 0;
    int result = 0;
    if (file->file && std::fclose(file->file) != 0) result = RecordErrno();
    if (!file->target.empty()) RemoveSystemFile(file->path);
    std::unique_ptr<FileHandle> closed(file);
    return result;
}

int FileCommit(FileHandle* file) {
    if (!file) return EINVAL;
    if (file->target.empty()) return FileClose(file);
    int result = 0;
    if (std::fflush(file->file) != 0)
        result = RecordErrno();
    else
        result = SyncToDisk(file);
    if (std::fclose(file->file) != 0 && result == 0) result = RecordErrno();
    file->file = nullptr;
    if (result == 0) result = ReplaceTarget(file);
    if (result == 0) file->target.clear();  // committed: nothing to remove
    const int code = result;
    FileClose(file);
    if (code) SetLastErrorCode(code);
    return code;
}

std::size_t FileRead(FileHandle* file, void* buffer, std::size_t count, bool* failed) {
    *failed = false;
    if (!PrepareFor(file, 1)) {
        RecordErrno();
        *failed = true;
        return 0;
    }
    errno = 0;
    const std::size_t got = std::fread(buffer, 1, count, file->file);
    if (got < count && std::ferror(file->file)) {
        RecordErrno();
        std::clearerr(file->file);
        *failed = true;
    }
    return got;
}

std::size_t FileWrite(FileHandle* file, const void* bytes, std::size_t count) {
    if (!PrepareFor(file, 2)) {
        RecordErrno();
        return 0;
    }
    errno = 0;
    const std::size_t put = std::fwrite(bytes, 1, count, file->file);
    // The C library may count bytes it only buffered before the error: a set
    // error indicator makes the whole write a failure.
    if (put < count || std::ferror(file->file)) {
        RecordErrno();
        std::clearerr(file->file);
        return 0;
    }
    return put;
}

int FileFlush(FileHandle* file) {
    if (std::fflush(file->file) != 0) return RecordErrno();
    return 0;
}

}  // namespace platform
