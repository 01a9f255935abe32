#include "dsp/eq/processing/KEqGroupStates.h"

#include <algorithm>

void KEqGroupStates::Reserve(int32_t biquads) {
    const size_t capacity = static_cast<size_t>(biquads < 0 ? 0 : biquads) * kBiquadStateSize;
    if (capacity > capacity_) Grow(capacity);
}

void KEqGroupStates::Attach(double* storage, int32_t biquads) {
    own_.reset();
    data_ = storage;
    capacity_ = static_cast<size_t>(biquads < 0 ? 0 : biquads) * kBiquadStateSize;
    size_ = 0;
    prepared_ = 0;
}

void KEqGroupStates::Grow(size_t capacity) {
    // Not value-initialised: Prepare clears every state before it is used.
    std::unique_ptr<double[]> grown(new double[capacity]);
    std::copy(data_, data_ + size_, grown.get());
    own_ = std::move(grown);
    data_ = own_.get();
    capacity_ = capacity;
}

// The biquad memories of one group in one channel, cleared when the group's
// size changes; states that come into use start from silence.
void KEqGroupStates::PrepareChanged(int32_t biquads) {
    if (biquads < 0) biquads = 0;
    const size_t size = static_cast<size_t>(biquads) * kBiquadStateSize;
    // Past the reserve only (a set-up fault): allocates, twice the room.
    if (size > capacity_) Grow(std::max(size, 2 * capacity_));
    if (size > size_) {
        std::fill(data_ + size_, data_ + size, 0.0);
        size_ = size;
    }
    if (prepared_ != biquads) {
        std::fill(data_, data_ + size_, 0.0);
        prepared_ = biquads;
    }
}
