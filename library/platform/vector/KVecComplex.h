#pragma once
// Array primitives on interleaved complex floats (re, im pairs): magnitude,
// phase and the conversion from polar form. Counts are numbers of complex
// values; conventions as in KVec.h.
#include <cmath>
#include <cstdint>

#include "platform/vector/KVec.h"

namespace KVec {
inline namespace KVEC_BUILD_NAMESPACE {
KVEC_VECTORIZE_BEGIN

// dst[k] = |src[k]| (the square root of re^2 + im^2, in single precision).
inline void Magnitude(const float* src, float* dst, int32_t n) {
    for (int32_t k = 0; k < n; ++k) {
        const float re = src[2 * k], im = src[2 * k + 1];
        dst[k] = std::sqrt(re * re + im * im);
    }
}

// dst[k] = arg(src[k]) in -pi ... pi (atan2 of im and re; arg 0 is 0).
inline void Phase(const float* src, float* dst, int32_t n) {
    for (int32_t k = 0; k < n; ++k) dst[k] = std::atan2(src[2 * k + 1], src[2 * k]);
}

// dst[k] = magnitude[k] * (cos phase[k], sin phase[k]). dst must not overlap
// the two sources.
inline void PolarToCartesian(const float* magnitude, const float* phase, float* dst, int32_t n) {
    for (int32_t k = 0; k < n; ++k) {
        dst[2 * k] = magnitude[k] * std::cos(phase[k]);
        dst[2 * k + 1] = magnitude[k] * std::sin(phase[k]);
    }
}

KVEC_VECTORIZE_END
}  // namespace KVEC_BUILD_NAMESPACE
}  // namespace KVec
