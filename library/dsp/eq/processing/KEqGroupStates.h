#pragma once
// The biquad memories of one EQ filter group in one channel: four doubles per
// biquad (y1, x1, y2, x2). Storage is reserved when the EQ is set up, so that
// preparing the states on the audio thread never allocates while the group
// stays within the reserve.
#include <cstdint>
#include <vector>

#include "dsp/simd/filters/KBiquadFilter.h"

class KEqGroupStates {
public:
    // Room for this many biquads (set-up only; may allocate).
    void Reserve(int32_t biquads) {
        states_.reserve(static_cast<size_t>(biquads < 0 ? 0 : biquads) * kBiquadStateSize);
    }
    // Makes room for `biquads` states; when the count differs from the one
    // last prepared every state starts from silence.
    void Prepare(int32_t biquads);
    // Forgets every state and the prepared count (storage kept).
    void Clear() {
        states_.clear();
        prepared_ = 0;
    }
    double* State(int32_t biquad) { return states_.data() + static_cast<size_t>(biquad) * kBiquadStateSize; }
    int32_t Prepared() const { return prepared_; }

private:
    std::vector<double> states_;
    int32_t prepared_ = 0;
};
