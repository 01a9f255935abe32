#pragma once
// The one road of a safe save: the bytes go to a new file beside the target
// (with the target's permissions), are synced, and only then renamed over the
// target, so a failure never costs the old file. The target is the name
// itself: a symbolic link there is replaced by the new file, never written
// through, so a save cannot change a file outside its folder. A save that
// died half-way (its process killed) leaves its temporary file
// "." + name + ".<process>.<count>.<stamp>.tmp"; the next save of the same
// target removes those of processes that no longer run, and nothing else.
// Paths are UTF-8.
#include <cstdint>
#include <string>

namespace platform {

struct SafeSaveResult {
    int error = 0;          // 0 on success, else the error number
    bool creating = false;  // the failure was in making the new file
};

// The whole save of bytes in memory.
SafeSaveResult SaveFileReplacing(const std::string& path, const void* bytes, std::int64_t count);

#ifndef _WIN32
// The two halves for a writer that streams (the file stream's replacement
// mode). The first removes the target's stale temporaries and creates a new
// one, open for reading and writing, with the target's permissions: its
// descriptor (temporary receives its name), or -1 with errno set.
int CreateReplacementFile(const std::string& path, std::string& temporary);
// The second renames the written, synced and closed temporary over path and
// makes that durable with the folder: 0 or the error number (the temporary
// is then left for the caller to remove).
int CommitReplacementFile(const std::string& temporary, const std::string& path);
#endif

}  // namespace platform
