#pragma once
// The array operations of the harmonic generator, in one place.
#include "dsp/simd/vector/VectorF32Kernels.h"
#include "platform/vector/KVec.h"

#include <cstdint>

namespace harmonicops {

inline void Zero(float* dst, int32_t n) { KVec::Zero(dst, n); }
inline void MulC(const float* src, float value, float* dst, int32_t n) { KVec::MulC(src, value, dst, n); }
inline void MulCInPlace(float value, float* srcDst, int32_t n) { KVec::MulCInPlace(value, srcDst, n); }
inline void Mul(const float* a, const float* b, float* dst, int32_t n) { KVec::Mul(a, b, dst, n); }
inline void AddC(const float* src, float value, float* dst, int32_t n) { KVec::AddC(src, value, dst, n); }
inline void SubInPlace(float* srcDst, const float* b, int32_t n) { KVec::Sub(srcDst, b, srcDst, n); }

// output += input * gain
inline void AddScaled(float* output, const float* input, int32_t n, float gain) {
    SimdKernels::VectorF32_11(output, input, n, gain);
}

// output = max(min(x, upper), lower); NaN gives upper.
inline void Clamp(float* output, const float* input, int32_t n, float lower, float upper) {
    SimdKernels::VectorF32_06(output, input, n, lower, upper);
}

}  // namespace harmonicops
