#pragma once
// Read-only mapping of a whole file through mmap. Failures return -1 or
// nullptr and record the error number as the last error.
#include <cstdint>

namespace platform {

// Opens an existing regular file for reading through the checked open (no
// cap: PlatformCheckedOpen.h); the descriptor or -1.
int MapOpenFile(const char* path);
// The file's size; false on failure.
bool MapFileSize(int fd, std::int64_t& size);
// Maps the whole file read-only; nullptr on failure (an empty file cannot be
// mapped: EINVAL).
const void* MapWholeFile(int fd, std::int64_t size);
void MapRelease(const void* view, std::int64_t size);
void MapCloseFile(int fd);

}  // namespace platform
