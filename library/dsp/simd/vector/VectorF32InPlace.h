#pragma once
// KVec's in-place array passes that the hot paths run through the wide
// kernels, with KVec's own rules kept where the kernel alone would differ:
// a gain of exactly 1 leaves every bit as it was (no NaN quietened) and a
// gain of exactly 0 writes +0 everywhere (also over NaN, infinities and
// negative values), as KVec::MulCInPlace does. Every element comes out as
// the KVec call (or the KVec calls in a row) would leave it.
#include <cstdint>

#include "dsp/simd/vector/VectorF32Kernels.h"
#include "platform/vector/KVec.h"

namespace SimdKernels {

// destination = source * gain; in place, KVec::MulCInPlace(gain).
inline void ScaleKeepingRules(const float* source, float* destination, int32_t count, float gain) {
    if (source == destination) {
        if (gain == 1.0f) return;
        if (gain == 0.0f) {
            KVec::Zero(destination, count);
            return;
        }
    }
    Scale(destination, source, count, gain);
}

// KVec::MulCInPlace(gain) then KVec::ThresholdLTInPlace(level), in one pass.
inline void ScaleThenRaiseInPlace(float* srcDst, int32_t count, float gain, float level) {
    if (gain == 1.0f) {
        RaiseTo(srcDst, srcDst, count, level);
    } else if (gain == 0.0f) {
        KVec::Set(0.0f < level ? level : 0.0f, srcDst, count);
    } else {
        ScaleThenRaise(srcDst, srcDst, count, gain, level);
    }
}

// destination = (a + b) * gain: KVec::Copy(a), KVec::Add(b), then
// KVec::MulCInPlace(gain), in one pass unless the gain is 1 or 0 (their
// rules: the sum as it is, or +0). destination may be a, not b.
inline void SumThenScaleKeepingRules(const float* a, const float* b, float* destination, int32_t count, float gain) {
    if (gain == 0.0f) {
        KVec::Zero(destination, count);
    } else if (gain == 1.0f) {
        KVec::Copy(a, destination, count);
        AddInto(destination, b, count);
    } else {
        SumThenScale(destination, a, b, count, gain);
    }
}

}  // namespace SimdKernels
