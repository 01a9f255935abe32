#pragma once
// KBufferArray: one 32-byte aligned float buffer per channel, each grown on
// demand to a power-of-two capacity. SetCount keeps the buffers that stay,
// gives new entries an empty buffer and frees the buffers of dropped ones.
#include "core/containers/KSmallArray.h"

class KBufferArray {
public:
    KBufferArray() = default;
    ~KBufferArray() { SetCount(0); }
    KBufferArray(const KBufferArray&) = delete;
    KBufferArray& operator=(const KBufferArray&) = delete;

    int32_t Count() const { return buffers_.Count(); }
    void SetCount(int32_t count);
    // Buffer i, at least length floats long (new room is not cleared).
    float* Ensure(int32_t i, int32_t length);
    float* Data(int32_t i) { return buffers_[i].data; }
    int32_t Capacity(int32_t i) const { return buffers_[i].capacity; }

private:
    struct Buffer {
        float* data = nullptr;
        int32_t capacity = 0;
        int32_t length = 0;
    };
    struct FreeBuffer {
        static void Release(Buffer& buffer);
    };
    KSmallArray<Buffer, 2, FreeBuffer> buffers_;
};
