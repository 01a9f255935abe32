#include "dsp/eq/processing/KEqGroupStates.h"

#include <algorithm>

void KEqGroupStates::Prepare(int32_t biquads) {
    if (biquads < 0) biquads = 0;
    const size_t size = static_cast<size_t>(biquads) * kBiquadStateSize;
    if (states_.size() < size) states_.resize(size, 0.0);
    if (prepared_ != biquads) {
        std::fill(states_.begin(), states_.end(), 0.0);
        prepared_ = biquads;
    }
}
