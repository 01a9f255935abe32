#pragma once
// The calling thread's last error, the stand-in for the system's per-thread
// last-error code and its message text.
#include <string>

namespace platform {

// The calling thread's last error code (0 when none was recorded).
int GetLastErrorCode();

// Records `code` as the calling thread's last error.
void SetLastErrorCode(int code);

// Records the current errno as the calling thread's last error; operations
// that fail in the C library call this right after the failing call.
void SetLastErrorFromErrno();

// The system's text for `code`, followed by the line end the system puts
// after its messages ("\r\n"). Returns false (and leaves `text` empty) when
// the system has no text for the code.
bool GetErrorText(int code, std::string& text);

}  // namespace platform
