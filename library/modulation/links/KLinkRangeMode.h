#pragma once
// The range modes of a parameter link: how a bipolar source b (-1..1) moves
// the target around the link's Value h within its Range r, or from Value
// towards MaxValue M. A stored mode outside 0..4 leaves the target at h.
// Every result is clamped to 0..1; a NaN anywhere on the way gives 0.
#include <cstdint>

enum class KLinkRangeMode : int32_t {
    Centred = 0,      // h + b x min(h, 1 - h, r / 2): the swing shrinks near the ends
    CentredFull = 1,  // clamp(h, r / 2, 1 - r / 2) + b x r / 2: the centre moves in so r fits
    Upward = 2,       // h + u x min(r, 1 - h), u = (b + 1) / 2
    Downward = 3,     // h - u x min(r, h)
    ToMaxValue = 4,   // h + u x (M - h): downward when M is below h
};

// x limited to 0..1, with NaN as 0.
inline double ClampUnit(double x) {
    if (!(x >= 0.0)) return 0.0;
    return x > 1.0 ? 1.0 : x;
}

// The target position for the stored mode value.
double ApplyLinkRange(int32_t mode, double value, double range, double maxValue, double bipolar);
