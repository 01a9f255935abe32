#pragma once
// Growable FIFO of float samples on a ring. The ring only grows; after it has
// reached the largest fill a stream needs, Push and Pop make no heap call.
#include "dsp/filters/KSampleVector.h"

#include <cstdint>

class KSampleFifo {
public:
    KSampleFifo() = default;
    KSampleFifo(const KSampleFifo&) = delete;
    KSampleFifo& operator=(const KSampleFifo&) = delete;

    // Appends n samples (nothing for n <= 0).
    void Push(const float* source, int32_t n);
    // Appends n copies of value.
    void PushValue(float value, int32_t n);
    // Takes the n oldest samples (nothing for n <= 0). Asking for more than
    // the count hands out every held sample and zeros after them.
    void Pop(float* destination, int32_t n);
    // Moves the held samples to the start of the ring, unwrapped.
    void Compact();
    // Frees the ring: empty, read position 0, not wrapped.
    void Free();

    int32_t Count() const { return count_; }
    int32_t ReadPosition() const { return read_; }
    bool Wrapped() const { return wrapped_; }
    int32_t RingLength() const { return samples_.size; }

private:
    // Source of the pushed samples: a buffer, or one value repeated.
    struct Source {
        const float* data;
        float value;
        void CopyTo(float* dst, int32_t n) const;
        void Advance(int32_t n) {
            if (data != nullptr) { data += n; }
        }
    };
    void PushFrom(Source source, int32_t n);
    void GrowRing(int32_t length);

    KSampleVector samples_;  // the ring; its size is the ring length
    int32_t count_ = 0;
    int32_t read_ = 0;
    bool wrapped_ = false;
};
