#pragma once
// A block of bytes that either owns its memory (heap) or refers to bytes that
// belong to someone else (attached, "external"). 24 bytes, so buffer objects
// can come from KBufferPool.
#include <cstdint>
#include <memory>

// How a buffer lets go of its bytes: owned (malloc) bytes are freed,
// attached ones are left alone.
struct KBufferRelease {
    bool external = false;
    void operator()(std::uint8_t* bytes) const noexcept;
};

class KBuffer {
public:
    KBuffer() = default;
    // Copies make an owned copy of the bytes, also of attached data.
    KBuffer(const KBuffer& other);
    KBuffer& operator=(const KBuffer& other);
    // Moves hand the block over without copying.
    KBuffer(KBuffer&& other) noexcept;
    KBuffer& operator=(KBuffer&& other) noexcept;

    std::uint8_t* GetData() { return data_.get(); }
    const std::uint8_t* GetData() const { return data_.get(); }
    std::int64_t GetSize() const { return size_; }
    bool IsExternal() const { return data_.get_deleter().external; }

    // Owned data is freed, attached data forgotten; size 0.
    void Clear();
    // Refers to the given bytes without copying (external).
    void Attach(const void* data, std::int64_t size);
    // Reallocates owned data, keeping the contents up to the smaller size.
    // Attached data is cleared first.
    void Resize(std::int64_t size);
    // Takes over a block allocated with malloc/realloc (owned from now on).
    void Adopt(void* data, std::int64_t size);
    // Gives up the block without freeing it; the buffer becomes empty.
    std::uint8_t* Release();

    // Length of the NUL-terminated 8-bit text at offset; throws
    // "Invalid buffer GetStringLength call." for an offset outside the data
    // and "Not a terminated string for GetStringLength." without a 0 byte.
    std::int64_t GetStringLength(std::int64_t offset) const;
    // Throws "Data range not available." unless 0 <= offset <= size and
    // 0 <= count <= size - offset (so a negative count or an overflowing
    // offset + count from stored data is refused too).
    void CheckRange(std::int64_t offset, std::int64_t count) const;

private:
    std::unique_ptr<std::uint8_t, KBufferRelease> data_;
    std::int64_t size_ = 0;
};

static_assert(sizeof(KBuffer) == 24, "KBuffer objects are pooled in 24-byte slots");
