#pragma once
// The one abstract byte stream every byte of the framework goes through.
// Sizes, counts and positions are signed 64-bit. Operations a stream does not
// provide throw KException with code 1 (see KStream.cpp for the messages).
#include "core/text/strings/KString.h"

#include <cstdint>

class KStream {
public:
    virtual ~KStream();

    // The wrapped stream of a wrapping stream.
    virtual KStream* GetSubstream();
    virtual void Write(const void* bytes, std::int64_t count);
    // Writes count zero bytes in pieces of at most 1024; count <= 0 writes nothing.
    virtual void WriteZeros(std::int64_t count);
    // Returns the number of bytes read, 0 at the end.
    virtual std::int64_t Read(void* buffer, std::int64_t count);
    // Reads one line into an 8-bit buffer of the given size (terminated).
    // Returns 0 for a line (LF, NUL or end ended it), 1 when the buffer filled
    // first (the rest stays in the stream), 2 at the end with nothing read.
    virtual int ReadLine(char* buffer, std::int64_t size);
    // 8-bit text as stored, 16-bit text as UTF-8; no terminator.
    virtual void WriteText(const KString& text);
    // WriteText, then CR LF.
    virtual void WriteLine(const KString& text);
    // origin 0 start, 1 current position, 2 end. Returns the new position.
    virtual std::int64_t Seek(std::int64_t offset, int origin);
    virtual std::int64_t GetPosition();
    virtual void Flush();
    virtual bool IsEndOfStream();
    virtual void Truncate();
    virtual std::int64_t GetSize();
    virtual bool IsOpen();

    // Empties the target and reads one line, each byte one character (0-255).
    // False only when the stream was already at its end.
    bool ReadTextLine(KString& target);
    // Reads the rest of the stream (from the start with rewind) as text: zero
    // bytes become LF, control characters other than TAB and LF are removed.
    void ReadAllText(KString& target, bool rewind);

protected:
    KStream() = default;
    KStream(const KStream&) = default;
    KStream& operator=(const KStream&) = default;
};

// Throws "Could not read the required data from stream." (code 256); for every
// caller that needs an exact number of bytes and got fewer.
[[noreturn]] void ThrowStreamReadError();

// Reads exactly count bytes or throws the stream read error.
void ReadExact(KStream& stream, void* buffer, std::int64_t count);

// The position a seek of a bounded stream lands on: offset from the start
// (origin 0), the current position (1) or the end (2), kept within 0..size
// without overflowing. Throws "Invalid seek origin." (code 2) for another origin.
std::int64_t ClampedSeekTarget(std::int64_t offset, int origin, std::int64_t position, std::int64_t size);
