#pragma once
// Buffered files of the C library for the file stream: 64-bit seek and tell,
// change of size, and the replacement file that is written beside its target
// and renamed over it only when complete. Paths are UTF-8. Every failing call
// records the error number as the calling thread's last error.
#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

struct FileHandle;

enum class FileMode {
    ReadOnly,       // an existing regular file, reading only, through the checked open (no cap)
    ReadWrite,      // an existing file, reading and writing ("r+b")
    CreateReplace,  // a new, empty file beside the target, reading and writing
};

// Opens the file; nullptr on failure (then the error number is recorded).
// CreateReplace creates a fresh temporary file in the target's folder
// (PlatformSafeSave.h); the target itself is untouched until FileCommit,
// which replaces the name: a symbolic link there is replaced, never written
// through.
FileHandle* FileOpen(const char* path, FileMode mode);
// Opens an existing regular file for reading without ever waiting, through
// the checked open (PlatformCheckedOpen.h): a FIFO, device or socket is
// refused (EINVAL), as are a folder (EISDIR) and a file of more than maxSize
// bytes (EFBIG). For outside files read where someone waits, such as at
// plug-in creation. nullptr on failure (then the error number is recorded).
FileHandle* FileOpenRegular(const char* path, std::int64_t maxSize);
// Closes and frees the handle; a replacement that was not committed is
// removed. Returns 0 or the error number of the close.
int FileClose(FileHandle* file);
// For a replacement: flushes, syncs and renames the file over its target,
// then closes it. Returns 0 or the error number (the temporary file is then
// removed and the target keeps its old contents).
int FileCommit(FileHandle* file);

// Reads up to count bytes; the count read. *failed is set when the read
// stopped on an error rather than at the end.
std::size_t FileRead(FileHandle* file, void* buffer, std::size_t count, bool* failed);
// Writes the bytes; count on success, 0 on an error (after which the
// position is unspecified).
std::size_t FileWrite(FileHandle* file, const void* bytes, std::size_t count);
// 0 or the error number.
int FileFlush(FileHandle* file);
// origin 0 start, 1 current, 2 end; 0 or the error number.
int FileSeek(FileHandle* file, std::int64_t offset, int origin);
// The position, -1 on failure.
std::int64_t FileTell(FileHandle* file);
// Sets the file's length; 0 or the error number.
int FileTruncate(FileHandle* file, std::int64_t length);

// The C library's description of an error number without a line end
// ("No such file or directory"), or "Unknown error N". The number of the
// last failing call is platform::GetLastErrorCode (runtime/LastError.h).
std::string ErrorNumberText(int code);

}  // namespace platform
