#pragma once
// What the two system halves of PlatformFile share: the open file's record
// and the parts of the stream calls that are only the C library's.
#include "platform/files/PlatformFile.h"

#include <cstdio>
#include <string>

namespace platform {

// A path in the system's own form: UTF-8 bytes on Linux, UTF-16 on Windows.
#ifdef _WIN32
using SystemPath = std::wstring;
#else
using SystemPath = std::string;
#endif

struct FileHandle {
    std::FILE* file = nullptr;
    // The C library needs a seek or flush between a read and a write on one
    // handle; the stream uses one handle for both, so the switch is made here.
    int lastOperation = 0;  // 0 none or positioned, 1 read, 2 write
    SystemPath path;        // the file written (temporary for a replacement)
    SystemPath target;      // the replaced file; empty for a plain file
};

// Records errno (EIO when it says nothing) as the last error; returns it.
int RecordErrno();

// The system half.
void RemoveSystemFile(const SystemPath& path);
// Sends the flushed stream's data to the disk; 0 or the recorded error.
int SyncToDisk(FileHandle* file);
// Renames the written temporary over the target in one step, so that a
// reader sees the old or the new contents, never a part; 0 or the recorded
// error.
int ReplaceTarget(FileHandle* file);

}  // namespace platform
