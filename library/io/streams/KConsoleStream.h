#pragma once
// The process's standard input (reading) and standard output (writing) as a
// stream; the handles are never closed by the stream.
#include "io/files/streams/KFileStreamBase.h"

class KConsoleStream : public KFileStreamBase {
public:
    KConsoleStream();
    ~KConsoleStream() override = default;

    // Byte by byte.
    void Write(const void* bytes, std::int64_t count) override;
    std::int64_t Read(void* buffer, std::int64_t count) override;
    // One line of standard input; 2 when there is none. The buffer is cut at
    // its last CR, then at its last LF.
    int ReadLine(char* buffer, std::int64_t size) override;
    // Texts go out as UTF-8 (the terminal's encoding here); WriteLine adds LF.
    void WriteText(const KString& text) override;
    void WriteLine(const KString& text) override;
    // Seek and position work on standard input where it is a file.
    std::int64_t Seek(std::int64_t offset, int origin) override;
    std::int64_t GetPosition() override;
    void Flush() override;
    bool IsEndOfStream() override;
    bool IsOpen() override { return true; }
};
