#pragma once
// The transient weighting of a dynamic EQ section's detector: the RMS of the
// detector power over a short window enters a second window, and the rise of
// that second window's sum from one sample to the next, scaled by the rate
// and capped at the window's coefficient, is the transient measure (0 for a
// steady level, up to 1 for a sharp onset). One per channel and section, so
// independent channels do not feed each other's windows.
#include <cstdint>

#include "dsp/filters/KMovingSum.h"

class KEqTransientDetector {
public:
    // Window lengths for `window` seconds at `rate`: the first window at
    // least 0.01 s. Unchanged lengths keep the windows (no allocation).
    void Setup(double window, double rate);
    // Both windows empty.
    void Clear();
    // output[i] = the measure after input[i] (times input[i] when multiply
    // is set); rateRatio is rate / 44100, coefficient the measure's cap. No
    // allocation; input and output may be the same block.
    void Process(const float* input, float* output, int32_t frames, double rateRatio, double coefficient,
                 bool multiply);

private:
    KMovingSum first_;
    KMovingSum second_;
    // Both windows hold nothing but their set-up's zeros: clearing them again
    // (every set-up of an engine clears hundreds of windows) changes nothing.
    bool empty_ = true;
};
