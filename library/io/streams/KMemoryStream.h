#pragma once
// The in-memory stream: a growing block (powers of two), or bytes attached
// from elsewhere without copying. The position stays within 0..size.
#include "core/memory/KBuffer.h"
#include "io/streams/KStream.h"

class KMemoryStream : public KStream {
public:
    KMemoryStream() = default;
    ~KMemoryStream() override;
    KMemoryStream(const KMemoryStream&) = delete;
    KMemoryStream& operator=(const KMemoryStream&) = delete;

    void Write(const void* bytes, std::int64_t count) override;
    std::int64_t Read(void* buffer, std::int64_t count) override;
    // A zero byte is an ordinary character here; only LF ends a line.
    int ReadLine(char* buffer, std::int64_t size) override;
    // Clamps the result to 0..size.
    std::int64_t Seek(std::int64_t offset, int origin) override;
    std::int64_t GetPosition() override { return position_; }
    void Flush() override {}
    bool IsEndOfStream() override { return position_ >= size_; }
    std::int64_t GetSize() override { return size_; }
    // A memory stream has neither: both throw their "is not implemented."
    // messages with the general code, as every failure of this stream does.
    KStream* GetSubstream() override;
    void Truncate() override;

    // Reads the given bytes in place (external; the caller keeps them alive).
    void Attach(const void* data, std::int64_t size);
    // Frees an owned block (an attached one is only forgotten); all counts 0.
    void Free();
    // Hands the data over as a buffer of exactly size bytes (owned data is
    // shrunk, attached data passed on as attached); the stream becomes empty.
    KBuffer Detach();

    const std::uint8_t* GetData() const { return block_.GetData(); }
    std::uint8_t* GetData() { return block_.GetData(); }
    std::int64_t GetAllocatedSize() const { return block_.GetSize(); }
    bool IsExternal() const { return block_.IsExternal(); }

private:
    KBuffer block_;
    std::int64_t size_ = 0;
    std::int64_t position_ = 0;
};
