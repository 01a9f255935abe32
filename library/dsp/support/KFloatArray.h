#pragma once
// The float arrays of the DSP blocks (windows, spectra, responses, frame
// buffers): a 32-byte aligned KAlignedArray with the sizing rules these
// buffers follow. Storage comes from the container family's heap blocks.
#include "core/containers/KAlignedArray.h"

#include <cstdint>
#include <cstring>

class KFloatArray : public KAlignedArray<float, 1> {
public:
    // The capacity rule of sample buffers: the count itself below 3, else the
    // next power of two at or above it.
    static int32_t CapacityFor(int32_t count) {
        if (count < 3) { return count < 0 ? 0 : count; }
        int32_t p = 4;
        while (p < count) { p *= 2; }
        return p;
    }

    // Count becomes max(n, 0): growing sets the added elements to 0,
    // shrinking keeps the first n; the capacity follows the rule (0 frees).
    void SetCount(int32_t n) {
        if (n < 0) { n = 0; }
        const int32_t old = count_;
        if (n < old) { count_ = n; }
        Resize(CapacityFor(n));
        if (n > old) {
            std::memset(data_ + old, 0, static_cast<std::size_t>(n - old) * sizeof(float));
            count_ = n;
        }
    }

    // Grows to n elements (added ones 0) when it holds fewer; never shrinks.
    void GrowTo(int32_t n) {
        if (n <= count_) { return; }
        const int32_t old = count_;
        if (n > capacity_) { Resize(CapacityFor(n)); }
        std::memset(data_ + old, 0, static_cast<std::size_t>(n - old) * sizeof(float));
        count_ = n;
    }

    // Frees the storage: count and capacity 0.
    void Free() { Clear(false, true); }
};
