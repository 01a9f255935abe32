#pragma once
// A small array whose heap block (and inline area) is 32-byte aligned, for
// sample buffers and vectors that SIMD code reads.
#include "core/containers/KArrayCore.h"

template <typename T, int32_t N>
class KAlignedArray : public kcontainer::KArrayCore<T, N, 32> {
    static_assert(N >= 1, "an aligned array needs inline room");
};

// An aligned array of samples or bytes that can give its block back at once.
template <typename T>
class KAlignedBuffer : public KAlignedArray<T, 8> {
    static_assert(std::is_trivially_copyable_v<T>, "samples or bytes");

public:
    // Sets the count; a larger count grows the capacity to fit (inline up to
    // 8, else a power of two) and zeroes the new elements.
    void SetCount(int32_t count) {
        if (count < 0) count = 0;
        if (count > this->capacity_) this->Resize(kcontainer::ShrunkCapacity(count, this->kThreshold));
        if (count > this->count_)
            std::memset(static_cast<void*>(this->data_ + this->count_), 0,
                        static_cast<std::size_t>(count - this->count_) * sizeof(T));
        this->count_ = count;
    }
    // Releases the block: pointer, capacity and count 0.
    void Free() { this->Clear(true, true); }
};
