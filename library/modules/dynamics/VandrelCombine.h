#pragma once
// How a follower's control signal joins the ones before it: seven operations
// on the combined signal A and the follower's own B, weighted by the
// follower's depth a, sample by sample over one channel in place on A.
// Floors keep the control signal positive: "Subtract" never falls below
// 1e-15 and "Subtract (log)" divides by at least 1e-10.
#include <cstdint>

enum class KFollowerOperation : int32_t {
    Ratio = 0,        // A (1 - a) + B a
    Add = 1,          // A + B a
    AddLog = 2,       // A (B a + 1 - a)
    Subtract = 3,     // max(A - B a, 1e-15)
    SubtractLog = 4,  // A + (clamp(A / max(B, 1e-10), 0, 1) - A) a
    Maximize = 5,     // A + (max(A, B) - A) a
    Minimize = 6,     // A + (min(A, B) - A) a
};

namespace vandrel {

// An operation index above 6 (or below 0) leaves A as it is.
void CombineFollower(int32_t operation, float* a, const float* b, int32_t count, float depth);

// Invert: x = max(1 - x, 1e-15), in place.
void InvertControl(float* x, int32_t count);

// x = |x|, in place.
void AbsoluteInPlace(float* x, int32_t count);

}  // namespace vandrel
