#pragma once
// The few array operations and the kernel selection that the shape function
// uses, in one place.
#include "dsp/simd/vector/VectorF32Kernels.h"
#include "dsp/simd/waveshapers/KShapeParameters.h"
#include "dsp/simd/waveshapers/Waveshaper.h"

#include "platform/vector/KVec.h"

#include <cstdint>

namespace shapeops {

inline void Copy(const float* in, float* out, int32_t count) { KVec::Copy(in, out, count); }

inline void MultiplyConstant(const float* in, float* out, int32_t count, float gain) {
    if (in == out)
        KVec::MulCInPlace(gain, out, count);
    else
        KVec::MulC(in, gain, out, count);
}

// out[i] = in[i] * (start + i * step), the gain accumulated in double.
inline void MultiplyRamp(const float* in, float* out, int32_t count, double start, double step) {
    SimdKernels::VectorF32_10(out, in, count, start, step);
}

inline WaveshaperKernel SelectWaveshaper(bool antialiased, bool knee, bool fold, int32_t type) {
    return SimdKernels::WaveshaperSelect(antialiased, knee, fold, type);
}

inline WaveshaperGlideKernel SelectGlide(bool antialiased, bool knee, bool fold, int32_t type) {
    return SimdKernels::WaveshaperGlideSelect(antialiased, knee, fold, type);
}

inline WaveshaperChannelsKernel SelectChannels(bool antialiased, bool knee, bool fold, int32_t type) {
    return SimdKernels::WaveshaperMultiSelect(antialiased, knee, fold, type);
}

}  // namespace shapeops
