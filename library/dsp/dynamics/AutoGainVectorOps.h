#pragma once
// The array operations and the filter cascade of the automatic gain control,
// in one place.
#include "dsp/simd/filters/IirSectionKernels.h"
#include "dsp/simd/filters/KBiquadFilter.h"
#include "dsp/simd/vector/VectorF32Kernels.h"
#include "platform/vector/KVec.h"

#include <cstdint>

namespace agcops {

inline void Zero(float* dst, int32_t n) { KVec::Zero(dst, n); }
inline void Square(const float* src, float* dst, int32_t n) { KVec::Sqr(src, dst, n); }
inline void AddSquare(const float* src, float* dst, int32_t n) { KVec::AddProduct(src, src, dst, n); }
inline void Scale(float* srcDst, int32_t n, float value) { KVec::MulCInPlace(value, srcDst, n); }
inline void MultiplyConstant(float* srcDst, int32_t n, float value) { KVec::MulCInPlace(value, srcDst, n); }

// srcDst[i] *= fl(start + i * step), the gain accumulated in double.
inline void MultiplyRamp(float* srcDst, int32_t n, double start, double step) {
    SimdKernels::VectorF32_10(srcDst, srcDst, n, start, step);
}

// power = gain * sum over the channels of x^2.
inline void PowerSum(float* power, const float* const* channels, int32_t channelCount, int32_t n, float gain) {
    SimdKernels::VectorF32_28(power, channels, channelCount, n, gain);
}

// The sections in cascade over a float block, pairs allowed.
inline void Cascade(KBiquadFilter* sections, double* states, int32_t sectionCount, const float* in, float* out,
                    int32_t n) {
    SimdKernels::IirSection09(sections, states, sectionCount, in, out, n, 1);
}

}  // namespace agcops
