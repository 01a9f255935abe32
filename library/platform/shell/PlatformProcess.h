#pragma once
// Starting programs: posix_spawn with an argument vector, never a shell.
#include <string>
#include <vector>

namespace platform {

// Starts arguments[0] (searched along PATH when it holds no '/') with the
// whole vector as its arguments, in workingFolder when that is not empty
// (changed in the child only). With wait, returns the program's exit code
// (128 + the signal when a signal ended it); without, returns 0 and the
// program is reaped when it ends. Returns -1 when it could not be started
// (the error number is recorded as the last error).
int StartProgram(const std::vector<std::string>& arguments, const std::string& workingFolder, bool wait);

}  // namespace platform
