#pragma once
// The float kernels whose wide builds are their base loops compiled again
// with the wider instruction set (clamp, multiply-add of a constant, scale
// and offset, the power of one or two channels). Each is an element-wise
// loop: every element goes through the same operations in the same order at
// any vector width (the project compiles without contraction or
// reassociation), so every build gives the base build's bits.
//
// Written once here, as templates over a tag type that each build file
// declares in its own unnamed namespace: an instantiation then belongs to one
// build file, and the linker can never hand code for a wide instruction set
// to the base build. Private to the kernel library's build files.
#include <cstdint>

#include "platform/vector/KVec.h"

namespace SimdKernels::loops {

KVEC_VECTORIZE_BEGIN

// min first, so NaN gives upper and lower > upper gives lower.
template <class Tag>
void Clamp(float* output, const float* input, int32_t count, float lower, float upper) {
    for (int32_t i = 0; i < count; ++i) {
        const float m = input[i] < upper ? input[i] : upper;
        output[i] = m > lower ? m : lower;
    }
}

template <class Tag>
void MultiplyAddConstant(float* output, const float* input, int32_t count, float gain) {
    for (int32_t i = 0; i < count; ++i) output[i] += input[i] * gain;
}

template <class Tag>
void ScaleThenOffset(float* output, const float* input, int32_t count, float factor, float addend) {
    for (int32_t i = 0; i < count; ++i) output[i] = input[i] * factor + addend;
}

// gain * x * x for one channel, gain * (y * y + x * x) for two; false for
// other channel counts, which the caller computes.
template <class Tag>
bool ScaledPowerOfOneOrTwo(float* output, const float* const* channels, int32_t channelCount, int32_t count,
                           float gain) {
    if (channelCount == 1) {
        const float* x = channels[0];
        for (int32_t i = 0; i < count; ++i) output[i] = (x[i] * x[i]) * gain;
        return true;
    }
    if (channelCount == 2) {
        const float* x = channels[0];
        const float* y = channels[1];
        for (int32_t i = 0; i < count; ++i) output[i] = (y[i] * y[i] + x[i] * x[i]) * gain;
        return true;
    }
    return false;
}

KVEC_VECTORIZE_END

}  // namespace SimdKernels::loops

// The entry points of one wide build over the tag type `Tag` of its file;
// more than two channels run the base build (its own loop of channel sums).
#define VEXHOLT_VECTOR_F32_LOOP_BUILD(Build)                                                                     \
    void VectorF32_06_##Build(float* output, const float* input, int32_t count, float lower, float upper) {      \
        loops::Clamp<Tag>(output, input, count, lower, upper);                                                   \
    }                                                                                                            \
    void VectorF32_11_##Build(float* output, const float* input, int32_t count, float gain) {                    \
        loops::MultiplyAddConstant<Tag>(output, input, count, gain);                                             \
    }                                                                                                            \
    void VectorF32_15_##Build(float* output, const float* input, int32_t count, float factor, float addend) {    \
        loops::ScaleThenOffset<Tag>(output, input, count, factor, addend);                                       \
    }                                                                                                            \
    void VectorF32_28_##Build(float* output, const float* const* channels, int32_t channelCount, int32_t count,  \
                              float gain) {                                                                      \
        if (count > 0 && loops::ScaledPowerOfOneOrTwo<Tag>(output, channels, channelCount, count, gain)) return; \
        VectorF32_28_Sse(output, channels, channelCount, count, gain);                                           \
    }
