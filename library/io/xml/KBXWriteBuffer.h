#pragma once
// The byte writer of the KBX encoder: bytes collect in a 1024-byte buffer;
// a payload that does not fit in what is left goes straight to the target
// after the buffer has been flushed. Destruction flushes (failures ignored).
#include "core/text/strings/KString.h"

#include <cstdint>

class KStream;
class KVariant;

class KBXWriteBuffer {
public:
    static constexpr std::int32_t kCapacity = 1024;

    explicit KBXWriteBuffer(KStream& target);
    ~KBXWriteBuffer();
    KBXWriteBuffer(const KBXWriteBuffer&) = delete;
    KBXWriteBuffer& operator=(const KBXWriteBuffer&) = delete;

    void PutByte(std::uint8_t byte) {
        if (fill_ >= kCapacity) Flush();
        buffer_[fill_++] = byte;
    }
    void PutBytes(const void* bytes, std::int64_t count);
    // Makes sure count bytes fit in the buffer (flushing when fewer are left).
    void Reserve(std::int32_t count) {
        if (kCapacity - fill_ < count) Flush();
    }
    void Flush();

private:
    KStream* target_;
    std::uint8_t buffer_[kCapacity];
    std::int32_t fill_ = 0;
};

// The text as 8-bit bytes (a character above 255 becomes its base letter or
// its low 8 bits), with a 0 byte after it when terminate is set.
void WriteAnsiText(KBXWriteBuffer& writer, const KStringBase& text, bool terminate);
// A signed 32-bit little-endian byte count, then the UTF-8 bytes.
void WriteUtf8WithLength(KBXWriteBuffer& writer, const KStringBase& text);
// One typed value: tag byte and payload.
void WriteKBXValue(KBXWriteBuffer& writer, const KVariant& value);
