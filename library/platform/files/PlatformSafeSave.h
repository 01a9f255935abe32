#pragma once
// The system half of a safe save: the bytes go to a new file beside the
// target (with the target's permissions), are synced, and only then renamed
// over the target, so a failure never costs the old file. A save that died
// half-way (its process killed) leaves its temporary file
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

SafeSaveResult SaveFileReplacing(const std::string& path, const void* bytes, std::int64_t count);

}  // namespace platform
