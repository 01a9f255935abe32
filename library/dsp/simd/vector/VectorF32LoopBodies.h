#pragma once
// The float kernels whose wide builds are their base loops compiled again
// with the wider instruction set (clamp, multiply-add of a constant, scale
// and offset, the power of one or two channels, the meter extremes, the
// constant gain, the products, sums, square roots and lower limits of the
// detectors and followers, the clamp with its peak). Each is an element-wise
// loop: every element goes through the same operations in the same order at
// any vector width (the project compiles without contraction or
// reassociation), so every build gives the base build's bits.
//
// Written once here, as templates over a tag type that each build file
// declares in its own unnamed namespace: an instantiation then belongs to one
// build file, and the linker can never hand code for a wide instruction set
// to the base build. Private to the kernel library's build files.
#include <immintrin.h>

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

template <class Tag>
void Multiply(float* output, const float* a, const float* b, int32_t count) {
    for (int32_t i = 0; i < count; ++i) output[i] = a[i] * b[i];
}

template <class Tag>
void AddInto(float* output, const float* input, int32_t count) {
    for (int32_t i = 0; i < count; ++i) output[i] += input[i];
}

template <class Tag>
void MultiplyScaled(float* output, const float* a, const float* b, int32_t count, float gain) {
    for (int32_t i = 0; i < count; ++i) output[i] = (a[i] * gain) * b[i];
}

template <class Tag>
void MultiplyAddScaled(float* output, const float* a, const float* b, int32_t count, float gain) {
    for (int32_t i = 0; i < count; ++i) output[i] += (a[i] * gain) * b[i];
}

// A follower's gains from its curve: gain = curve / (level + 1e-15), then
// gain * weight + dry (and gain * meterWeight + dry for its meter), each
// step rounded to float.
template <class Tag>
void GainsFromCurve(float* output, const float* level, const float* curve, int32_t count, float weight, float dry) {
    for (int32_t i = 0; i < count; ++i) {
        const float gain = curve[i] / (level[i] + 1e-15f);
        output[i] = gain * weight + dry;
    }
}

template <class Tag>
void GainsFromCurveAndMeter(float* output, float* meter, const float* level, const float* curve, int32_t count,
                            float weight, float meterWeight, float dry) {
    for (int32_t i = 0; i < count; ++i) {
        const float gain = curve[i] / (level[i] + 1e-15f);
        meter[i] = gain * meterWeight + dry;
        output[i] = gain * weight + dry;
    }
}

template <class Tag>
void Square(float* output, const float* input, int32_t count) {
    for (int32_t i = 0; i < count; ++i) output[i] = input[i] * input[i];
}

template <class Tag>
void AddConstant(float* output, const float* input, int32_t count, float addend) {
    for (int32_t i = 0; i < count; ++i) output[i] = input[i] + addend;
}

template <class Tag>
void SumThenScale(float* output, const float* a, const float* b, int32_t count, float gain) {
    for (int32_t i = 0; i < count; ++i) output[i] = (a[i] + b[i]) * gain;
}

// "x < level ? level : x" lets NaN and a zero of either sign equal to the
// level through, as the vector maximum with the level first does.
template <class Tag>
void RaiseTo(float* output, const float* input, int32_t count, float level) {
    for (int32_t i = 0; i < count; ++i) output[i] = input[i] < level ? level : input[i];
}

template <class Tag>
void ScaleThenRaise(float* output, const float* input, int32_t count, float gain, float level) {
    for (int32_t i = 0; i < count; ++i) {
        const float m = input[i] * gain;
        output[i] = m < level ? level : m;
    }
}

// The square root is the processor's instruction at every width (correctly
// rounded, the same NaN for a negative input, errno untouched); a loop over
// std::sqrt would stay scalar for errno. Each build file sees its own
// instruction set here, so each compiles its own widest loop; the remainder
// takes the narrower steps the base build takes.
#if defined(__AVX512F__)
// The zero-masked form with every lane kept: the plain 512-bit root leaves
// its unused merge operand undefined, which GCC 12 warns about.
inline constexpr __mmask16 kAllLanes = 0xffff;
#endif

// The root of x, or of x + addend with kSum (no addition at all without it:
// -0 + 0 would be +0).
template <class Tag, bool kSum>
void SquareRootLoop(float* output, const float* input, int32_t count, float addend) {
    int32_t i = 0;
#if defined(__AVX512F__)
    const __m512 c16 = _mm512_set1_ps(addend);
    for (; i + 16 <= count; i += 16) {
        const __m512 x = _mm512_loadu_ps(input + i);
        _mm512_storeu_ps(output + i, _mm512_maskz_sqrt_ps(kAllLanes, kSum ? _mm512_add_ps(x, c16) : x));
    }
#endif
#if defined(__AVX__)
    const __m256 c8 = _mm256_set1_ps(addend);
    for (; i + 8 <= count; i += 8) {
        const __m256 x = _mm256_loadu_ps(input + i);
        _mm256_storeu_ps(output + i, _mm256_sqrt_ps(kSum ? _mm256_add_ps(x, c8) : x));
    }
#endif
    const __m128 c4 = _mm_set1_ps(addend);
    for (; i + 4 <= count; i += 4) {
        const __m128 x = _mm_loadu_ps(input + i);
        _mm_storeu_ps(output + i, _mm_sqrt_ps(kSum ? _mm_add_ps(x, c4) : x));
    }
    for (; i < count; ++i) output[i] = _mm_cvtss_f32(_mm_sqrt_ss(_mm_set_ss(kSum ? input[i] + addend : input[i])));
}

template <class Tag>
void SquareRootOfSum(float* output, const float* input, int32_t count, float addend) {
    SquareRootLoop<Tag, true>(output, input, count, addend);
}

template <class Tag>
void SquareRoot(float* output, const float* input, int32_t count) {
    SquareRootLoop<Tag, false>(output, input, count, 0.0f);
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

// The clamp and the largest magnitude of what it stores in one pass: the
// base build keeps the eight lanes of LargestMagnitudeInLanes over the stored
// values (the same comparisons in the same order, so the same pick), the
// wide builds the unsigned maximum of the stored magnitudes' bits (without
// NaN the unsigned order of a magnitude's bits is the order of the values,
// infinity included; any NaN is above infinity there), with their fallback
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

// The silence test: 1 as soon as some |x| >= threshold (NaN never counts);
// a scalar early exit in every wide build, reading nothing after the hit.
#if defined(__AVX2__)
// The smallest element in the base build's eight lanes (SmallestInLanes),
// which fix the order of the comparisons (and so the pick among NaNs and
// zeros of either sign): kept < x ? kept : x is the vector minimum with the
// kept lanes first, the fold pairs k with k + 4, then k + 2, then 0 with 1 by
// the same minimum, then start and the leftovers one at a time, in order. The
// AVX2 and AVX-512 builds share it: eight lanes is what the pick rests on.
template <class Tag>
float SmallestInEightLanes(const float* input, int32_t count, float start) {
    const int32_t whole = count & ~7;
    __m256 kept = _mm256_set1_ps(start);
    for (int32_t i = 0; i < whole; i += 8) kept = _mm256_min_ps(kept, _mm256_loadu_ps(input + i));
    __m128 folded = _mm_min_ps(_mm256_castps256_ps128(kept), _mm256_extractf128_ps(kept, 1));
    folded = _mm_min_ps(folded, _mm_movehl_ps(folded, folded));
    folded = _mm_min_ss(folded, _mm_shuffle_ps(folded, folded, 1));
    __m128 low = _mm_min_ss(_mm_set_ss(start), folded);
    for (int32_t i = whole < 0 ? 0 : whole; i < count; ++i) low = _mm_min_ss(_mm_load_ss(input + i), low);
    return _mm_cvtss_f32(low);
}
#endif

template <class Tag>
uint8_t AnyMagnitudeAtLeast(const float* buffer, int32_t count, float threshold) {
    for (int32_t i = 0; i < count; ++i)
        if (__builtin_fabsf(buffer[i]) >= threshold) return 1;
    return 0;
}

// The stereo width's copy at width 1 (or NaN): each input to its output
// where they are different buffers. The width is compared in double.
template <class Tag>
bool CopiedAtUnitWidth(float* outLeft, float* outRight, const float* inLeft, const float* inRight, int32_t count,
                       float width) {
    if (static_cast<double>(__builtin_fabsf(width - 1.0f)) >= 1e-10) return false;
    if (count <= 0) return true;
    const size_t bytes = static_cast<size_t>(count) * sizeof(float);
    if (outLeft != inLeft) __builtin_memmove(outLeft, inLeft, bytes);
    if (outRight != inRight) __builtin_memmove(outRight, inRight, bytes);
    return true;
}

// The fully linked stereo key of a follower without detector, as its
// square-root domain takes it: level = (a + b) * gain raised to 1e-15 (the
// maximum with the floor first, so NaN passes), root = sqrt(level + 1e-15).
// Per element SumThenScale, RaiseTo and SquareRootOfSum in their order, in
// intrinsics for the root (see SquareRootLoop), the widest loop each build
// file has first. Returns the largest level, NaN when a level is NaN: every
// other level is at least the floor, so their maximum is the same whatever
// order the lanes take it in.
template <class Tag, bool kPeak = true>
float LinkedLevelRoots(float* levels, float* roots, const float* a, const float* b, int32_t count, float gain) {
    int32_t i = 0;
    __m128 top4 = _mm_setzero_ps(), nan4 = _mm_setzero_ps();
#if defined(__AVX512F__)
    const __m512 g16 = _mm512_set1_ps(gain), f16 = _mm512_set1_ps(1e-15f);
    __m512 top16 = _mm512_setzero_ps();
    __mmask16 nan16 = 0;
    for (; i + 16 <= count; i += 16) {
        const __m512 sum = _mm512_add_ps(_mm512_loadu_ps(a + i), _mm512_loadu_ps(b + i));
        const __m512 level = _mm512_maskz_max_ps(kAllLanes, f16, _mm512_mul_ps(sum, g16));
        _mm512_storeu_ps(levels + i, level);
        _mm512_storeu_ps(roots + i, _mm512_maskz_sqrt_ps(kAllLanes, _mm512_add_ps(level, f16)));
        if constexpr (kPeak) {
            top16 = _mm512_maskz_max_ps(kAllLanes, level, top16);
            nan16 = static_cast<__mmask16>(nan16 | _mm512_cmp_ps_mask(level, level, _CMP_UNORD_Q));
        }
    }
    // Masked, as the maximum above: the unmasked forms start from an
    // undefined register this compiler warns about.
    const __m256 low16 = _mm256_castpd_ps(_mm512_maskz_extractf64x4_pd(0xf, _mm512_castps_pd(top16), 0));
    const __m256 high16 = _mm256_castpd_ps(_mm512_maskz_extractf64x4_pd(0xf, _mm512_castps_pd(top16), 1));
    const __m256 top16Half = _mm256_max_ps(low16, high16);
    top4 = _mm_max_ps(_mm256_castps256_ps128(top16Half), _mm256_extractf128_ps(top16Half, 1));
    if (nan16 != 0) nan4 = _mm_castsi128_ps(_mm_set1_epi32(-1));
#endif
#if defined(__AVX__)
    const __m256 g8 = _mm256_set1_ps(gain), f8 = _mm256_set1_ps(1e-15f);
    __m256 top8 = _mm256_setzero_ps(), nan8 = _mm256_setzero_ps();
    for (; i + 8 <= count; i += 8) {
        const __m256 sum = _mm256_add_ps(_mm256_loadu_ps(a + i), _mm256_loadu_ps(b + i));
        const __m256 level = _mm256_max_ps(f8, _mm256_mul_ps(sum, g8));
        _mm256_storeu_ps(levels + i, level);
        _mm256_storeu_ps(roots + i, _mm256_sqrt_ps(_mm256_add_ps(level, f8)));
        if constexpr (kPeak) {
            top8 = _mm256_max_ps(level, top8);
            nan8 = _mm256_or_ps(nan8, _mm256_cmp_ps(level, level, _CMP_UNORD_Q));
        }
    }
    top4 = _mm_max_ps(top4, _mm_max_ps(_mm256_castps256_ps128(top8), _mm256_extractf128_ps(top8, 1)));
    nan4 = _mm_or_ps(nan4, _mm_or_ps(_mm256_castps256_ps128(nan8), _mm256_extractf128_ps(nan8, 1)));
#endif
    const __m128 g4 = _mm_set1_ps(gain), f4 = _mm_set1_ps(1e-15f);
    for (; i + 4 <= count; i += 4) {
        const __m128 level = _mm_max_ps(f4, _mm_mul_ps(_mm_add_ps(_mm_loadu_ps(a + i), _mm_loadu_ps(b + i)), g4));
        _mm_storeu_ps(levels + i, level);
        _mm_storeu_ps(roots + i, _mm_sqrt_ps(_mm_add_ps(level, f4)));
        if constexpr (kPeak) {
            top4 = _mm_max_ps(level, top4);
            nan4 = _mm_or_ps(nan4, _mm_cmpunord_ps(level, level));
        }
    }
    for (; i < count; ++i) {
        const __m128 level = _mm_max_ss(f4, _mm_mul_ss(_mm_add_ss(_mm_set_ss(a[i]), _mm_set_ss(b[i])), g4));
        levels[i] = _mm_cvtss_f32(level);
        roots[i] = _mm_cvtss_f32(_mm_sqrt_ss(_mm_add_ss(level, f4)));
        // The upper lanes hold the floor: only the low lane can add.
        if constexpr (kPeak) {
            top4 = _mm_max_ps(level, top4);
            nan4 = _mm_or_ps(nan4, _mm_cmpunord_ps(level, level));
        }
    }
    if constexpr (!kPeak) return 0.0f;
    if (_mm_movemask_ps(nan4) != 0) return __builtin_nanf("");
    top4 = _mm_max_ps(top4, _mm_movehl_ps(top4, top4));
    top4 = _mm_max_ss(top4, _mm_shuffle_ps(top4, top4, 1));
    return _mm_cvtss_f32(top4);
}

// One group of PairTimesCurveGains at any width: the operations and their
// order are those of the scalar steps.
#define VEXHOLT_PAIR_CURVE_GAINS_STEP(W, V, load, store, add, mul, div) \
    for (; i + W <= count; i += W) {                                    \
        const V y = load(curve + i);                                    \
        const V gain = div(mul(y, y), add(load(level + i), tiny##W));   \
        if (meter) store(meter + i, add(mul(gain, mw##W), d##W));       \
        const V g = add(mul(gain, w##W), d##W);                         \
        store(first + i, mul(load(firstIn + i), g));                    \
        store(second + i, mul(load(secondIn + i), g));                  \
    }

// A follower's gains from its curve in the square-root domain applied to a
// pair: gain = (curve * curve) / (level + 1e-15), meter = gain * meterWeight
// + dry (meter may be null), then first = firstIn * (gain * weight + dry) and
// second likewise, element by element: Square, GainsFromCurve(AndMeter) and
// two Multiply passes in one. Each output may be its own input; in place,
// first may be second (multiplied twice, as two passes do).
template <class Tag>
void PairTimesCurveGains(float* first, float* second, float* meter, const float* firstIn, const float* secondIn,
                         const float* level, const float* curve, int32_t count, float weight, float meterWeight,
                         float dry) {
    int32_t i = 0;
#if defined(__AVX512F__)
    const __m512 tiny16 = _mm512_set1_ps(1e-15f), w16 = _mm512_set1_ps(weight);
    const __m512 mw16 = _mm512_set1_ps(meterWeight), d16 = _mm512_set1_ps(dry);
    VEXHOLT_PAIR_CURVE_GAINS_STEP(16, __m512, _mm512_loadu_ps, _mm512_storeu_ps, _mm512_add_ps, _mm512_mul_ps,
                                  _mm512_div_ps)
#endif
#if defined(__AVX__)
    const __m256 tiny8 = _mm256_set1_ps(1e-15f), w8 = _mm256_set1_ps(weight);
    const __m256 mw8 = _mm256_set1_ps(meterWeight), d8 = _mm256_set1_ps(dry);
    VEXHOLT_PAIR_CURVE_GAINS_STEP(8, __m256, _mm256_loadu_ps, _mm256_storeu_ps, _mm256_add_ps, _mm256_mul_ps,
                                  _mm256_div_ps)
#endif
    const __m128 tiny4 = _mm_set1_ps(1e-15f), w4 = _mm_set1_ps(weight);
    const __m128 mw4 = _mm_set1_ps(meterWeight), d4 = _mm_set1_ps(dry);
    VEXHOLT_PAIR_CURVE_GAINS_STEP(4, __m128, _mm_loadu_ps, _mm_storeu_ps, _mm_add_ps, _mm_mul_ps, _mm_div_ps)
    for (; i < count; ++i) {
        const float y = curve[i];
        const float gain = (y * y) / (level[i] + 1e-15f);
        if (meter) meter[i] = gain * meterWeight + dry;
        const float g = gain * weight + dry;
        first[i] = firstIn[i] * g;
        second[i] = secondIn[i] * g;
    }
}

#undef VEXHOLT_PAIR_CURVE_GAINS_STEP

KVEC_VECTORIZE_END

}  // namespace SimdKernels::loops

// The entry points both wide builds share, over the tag type `Tag` of the
// file that expands them; more than two channels run the base build (its own
// loop of channel sums). Each wide build writes the element-wise kernels
// itself (VectorF32Avx2.cpp, VectorF32Avx512.cpp: whole vectors and a masked
// part-vector).
#define VEXHOLT_VECTOR_F32_LOOP_BUILD_SHARED(Build)                                                       \
    void VectorF32_20_##Build(float* output, const float* a, const float* b, int32_t count, float gain) { \
        loops::MultiplyScaled<Tag>(output, a, b, count, gain);                                            \
    }                                                                                                     \
    void VectorF32_29_##Build(float* output, const float* input, int32_t count) {                         \
        loops::AddInto<Tag>(output, input, count);                                                        \
    }
