#pragma once
// The float kernels whose wide builds are their base loops compiled again
// with the wider instruction set (clamp, multiply-add of a constant, scale
// and offset, the power of one or two channels, the meter extremes, the
// constant gain, the clamp with its peak). Each is an element-wise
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
void Scale(float* output, const float* input, int32_t count, float gain) {
    for (int32_t i = 0; i < count; ++i) output[i] = input[i] * gain;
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

// The meter extremes keep eight independent lanes, so that the compiler can
// hold them in whole registers (a single running extreme is one long
// dependency chain), and fold them pairwise in loops of fixed length, which
// become whole-register operations too: reading wide stores back lane by lane
// stalls. "kept > candidate ? kept : candidate" is what the vector maximum
// and minimum instructions compute.
inline constexpr int32_t kExtremeLanes = 8;

template <class Tag, bool kLargest>
float FoldExtremeLanes(float (&lanes)[kExtremeLanes]) {
    static_assert(kExtremeLanes == 8, "the fold halves eight lanes");
    const auto pick = [](float a, float b) { return kLargest ? (a > b ? a : b) : (a < b ? a : b); };
    for (int32_t k = 0; k < 4; ++k) lanes[k] = pick(lanes[k], lanes[k + 4]);
    for (int32_t k = 0; k < 2; ++k) lanes[k] = pick(lanes[k], lanes[k + 2]);
    return pick(lanes[0], lanes[1]);
}

// The ternaries below are std::max(a, b) = a < b ? b : a and
// std::min(a, b) = b < a ? b : a, written out so that no shared inline
// function is compiled into a wide build.
template <class Tag>
float LargestMagnitudeInLanes(const float* x, int32_t count) {
    float lanes[kExtremeLanes] = {};
    int32_t i = 0;
    for (; i + kExtremeLanes <= count; i += kExtremeLanes) {
        for (int32_t k = 0; k < kExtremeLanes; ++k) {
            const float a = __builtin_fabsf(x[i + k]);
            lanes[k] = lanes[k] > a ? lanes[k] : a;
        }
    }
    const float folded = FoldExtremeLanes<Tag, true>(lanes);
    float peak = folded < 0.0f ? 0.0f : folded;
    for (; i < count; ++i) {
        const float a = __builtin_fabsf(x[i]);
        peak = peak < a ? a : peak;
    }
    return peak;
}

// Without NaN the largest magnitude does not depend on the order of the
// comparisons, and for magnitudes (sign bit clear) the unsigned order of the
// bits is the order of the values, infinity included: one unsigned maximum
// over any number of lanes. Any NaN is above infinity there; such a block goes
// through the lanes, so that it picks what the base build picks.
template <class Tag>
float LargestMagnitudeWide(const float* x, int32_t count) {
    constexpr uint32_t kMagnitude = 0x7fffffffu;
    constexpr uint32_t kInfinity = 0x7f800000u;
    uint32_t largest = 0;
    for (int32_t i = 0; i < count; ++i) {
        const uint32_t bits = __builtin_bit_cast(uint32_t, x[i]) & kMagnitude;
        largest = largest > bits ? largest : bits;
    }
    if (largest <= kInfinity) return __builtin_bit_cast(float, largest);
    return LargestMagnitudeInLanes<Tag>(x, count);
}

// The clamp and the largest magnitude of what it stores in one pass: the
// base build keeps the eight lanes of LargestMagnitudeInLanes over the stored
// values (the same comparisons in the same order, so the same pick), the
// wide builds the unsigned maximum of LargestMagnitudeWide, with its fallback
// to the lanes over the stored block when a NaN was stored (only when a
// limit is NaN: a NaN input stores upper).
template <class Tag>
float ClampWithLargestMagnitudeInLanes(float* output, const float* input, int32_t count, float lower, float upper) {
    float lanes[kExtremeLanes] = {};
    int32_t i = 0;
    for (; i + kExtremeLanes <= count; i += kExtremeLanes) {
        for (int32_t k = 0; k < kExtremeLanes; ++k) {
            const float m = input[i + k] < upper ? input[i + k] : upper;
            const float v = m > lower ? m : lower;
            output[i + k] = v;
            const float a = __builtin_fabsf(v);
            lanes[k] = lanes[k] > a ? lanes[k] : a;
        }
    }
    const float folded = FoldExtremeLanes<Tag, true>(lanes);
    float peak = folded < 0.0f ? 0.0f : folded;
    for (; i < count; ++i) {
        const float m = input[i] < upper ? input[i] : upper;
        const float v = m > lower ? m : lower;
        output[i] = v;
        const float a = __builtin_fabsf(v);
        peak = peak < a ? a : peak;
    }
    return peak;
}

template <class Tag>
float ClampWithLargestMagnitudeWide(float* output, const float* input, int32_t count, float lower, float upper) {
    constexpr uint32_t kMagnitude = 0x7fffffffu;
    constexpr uint32_t kInfinity = 0x7f800000u;
    uint32_t largest = 0;
    for (int32_t i = 0; i < count; ++i) {
        const float m = input[i] < upper ? input[i] : upper;
        const float v = m > lower ? m : lower;
        output[i] = v;
        const uint32_t bits = __builtin_bit_cast(uint32_t, v) & kMagnitude;
        largest = largest > bits ? largest : bits;
    }
    if (largest <= kInfinity) return __builtin_bit_cast(float, largest);
    return LargestMagnitudeInLanes<Tag>(output, count);
}

template <class Tag>
float SmallestInLanes(const float* x, int32_t count, float start) {
    float lanes[kExtremeLanes];
    for (int32_t k = 0; k < kExtremeLanes; ++k) lanes[k] = start;
    int32_t i = 0;
    for (; i + kExtremeLanes <= count; i += kExtremeLanes) {
        for (int32_t k = 0; k < kExtremeLanes; ++k) lanes[k] = lanes[k] < x[i + k] ? lanes[k] : x[i + k];
    }
    const float folded = FoldExtremeLanes<Tag, false>(lanes);
    float low = start < folded ? start : folded;
    for (; i < count; ++i) low = x[i] < low ? x[i] : low;
    return low;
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
    }                                                                                                            \
    float VectorF32_52_##Build(const float* input, int32_t count) {                                              \
        return loops::LargestMagnitudeWide<Tag>(input, count);                                                   \
    }                                                                                                            \
    float VectorF32_53_##Build(const float* input, int32_t count, float start) {                                 \
        return loops::SmallestInLanes<Tag>(input, count, start);                                                 \
    }                                                                                                            \
    void VectorF32_54_##Build(float* output, const float* input, int32_t count, float gain) {                    \
        loops::Scale<Tag>(output, input, count, gain);                                                           \
    }                                                                                                            \
    float VectorF32_55_##Build(float* output, const float* input, int32_t count, float lower, float upper) {     \
        return loops::ClampWithLargestMagnitudeWide<Tag>(output, input, count, lower, upper);                    \
    }
