#pragma once
// What the Win32 back-ends share: UTF-8 paths and texts as the wide strings
// the system's W calls take, and the system's error codes as the error
// numbers the platform layer records for every system.
#include <string>

namespace platform {

// UTF-16 of UTF-8 text (invalid sequences become U+FFFD).
std::wstring WideFromUtf8(const std::string& text);
// UTF-8 of UTF-16 text (lone surrogates become U+FFFD).
std::string Utf8FromWide(const wchar_t* text, int length = -1);
inline std::string Utf8FromWide(const std::wstring& text) {
    return Utf8FromWide(text.c_str(), static_cast<int>(text.size()));
}

// The wide form of a UTF-8 path for the W file calls: '/' becomes '\', and
// an absolute path gets the "\\?\" prefix that lifts the 260-unit limit
// (with "." and ".." resolved first, which the prefix turns off).
std::wstring SystemPathFromUtf8(const char* path);

// The error number for a Win32 error code (EIO for those without a match).
int ErrnoFromWin32(unsigned long code);
// Records the calling thread's Win32 last error as its error number and
// returns that number.
int RecordWin32Error();
// The system's own text for a Win32 error code, with the line end it puts
// after its messages, or "No error description available." when it has none.
std::string Win32ErrorText(unsigned long code);

}  // namespace platform
