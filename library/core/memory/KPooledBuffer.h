#pragma once
// Pooled scratch buffers: 32-byte aligned blocks in five power-of-four size
// classes (256 to 65,536 bytes) and one pool of larger blocks, kept on free
// lists so that a released block serves the next request of its class. After
// warm-up, taking and returning a block makes no heap call.
#include <cstdint>

struct KPooledBuffer {
    KPooledBuffer* previous = nullptr;  // free-list links, null while in use
    KPooledBuffer* next = nullptr;
    void* data = nullptr;   // 32-byte aligned
    int32_t sizeClass = 0;  // 0..4, -1 for the large pool
    int32_t capacity = 0;   // usable bytes at data

    // A block with this class is left alone by ReleasePooledBuffer.
    static constexpr int32_t kNotPooled = 0x7FFFFFFF;
    static constexpr int32_t kLargeClass = -1;
};

// A block whose capacity is at least size bytes (a negative size counts as 0).
// The caller owns it until it hands it back.
KPooledBuffer* AllocatePooledBuffer(int32_t size);

// Gives a block back to its pool and sets the holder to null. A null holder
// content, or a block marked kNotPooled, is left alone.
void ReleasePooledBuffer(KPooledBuffer*& block);
void ReleasePooledBuffer(KPooledBuffer** holder);

// Frees every block that waits in the six pools (blocks in use are not touched).
void FreePooledBuffers();

// The number of blocks waiting in pool sizeClass (0..4, or -1 for the large pool).
int32_t GetPooledBufferCount(int32_t sizeClass);

// Takes a pooled block for one scope and returns it on every exit path.
class KPooledBufferHolder {
public:
    explicit KPooledBufferHolder(int32_t size) : block_(AllocatePooledBuffer(size)) {}
    ~KPooledBufferHolder() { ReleasePooledBuffer(block_); }
    KPooledBufferHolder(const KPooledBufferHolder&) = delete;
    KPooledBufferHolder& operator=(const KPooledBufferHolder&) = delete;

    KPooledBuffer* Get() const { return block_; }
    void* Data() const { return block_->data; }
    template <typename T>
    T* As() const {
        return static_cast<T*>(block_->data);
    }

private:
    KPooledBuffer* block_;
};
