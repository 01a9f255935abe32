#pragma once
// Owning array of float samples, 32-byte aligned (or better), used as the ring
// of a KDelayLine. Storage changes only through its own calls, never while a
// block is processed.
#include <cstdint>

class KSampleVector {
public:
    KSampleVector() = default;
    virtual ~KSampleVector();
    KSampleVector(const KSampleVector&) = delete;
    KSampleVector& operator=(const KSampleVector&) = delete;
    KSampleVector(KSampleVector&& other) noexcept;
    KSampleVector& operator=(KSampleVector&& other) noexcept;

    // Grows the size by count, writing value into each new element; the
    // capacity needed is the new size up to 2, else the next power of two.
    void Append(int32_t count, float value);

    // Sets the storage to exactly `capacity` floats, keeping the first
    // min(size, capacity) elements; size is cut to the capacity. 0 frees.
    void Reallocate(int32_t capacity);

    // Frees the storage: data null, capacity and size 0.
    void Free();

    float* data = nullptr;
    int32_t capacity = 0;
    int32_t size = 0;
};

// Capacity rule shared by the sample containers: n itself below 3, else the
// next power of two at or above n.
int32_t KSampleCapacityFor(int32_t n);
