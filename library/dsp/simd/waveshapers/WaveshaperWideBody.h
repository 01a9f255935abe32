#pragma once
// The wide builds' block body of the polynomial waveshaper curves (Cubic and
// Parabola, every variant but the antialiased one), written once over a lane
// type that each wide build file defines in its own unnamed namespace. The
// instantiations therefore belong to one build file each and no code compiled
// for a wide instruction set can be merged with another build's.
//
// Every lane performs the one-sample formulas of WaveshaperMath.h with the
// same operations in the same order (no contraction, the curve evaluated and
// then chosen per lane), so the results are bit-identical to the base build.
// A lane type L provides: V (a float vector), M (a lane mask), kWidth, Set,
// Load, Store, LoadFirst/StoreFirst (the first n lanes; the others read as
// zero and are not written), Add, Sub, Mul, Min, Abs, CopySign, Less,
// GreaterEqual, Greater, IsNan, Select(mask, ifSet, ifClear) and
// FoldMagnitude. VEXHOLT_WAVESHAPER_WIDE_BUILD defines a build's entry points.
#include "dsp/simd/waveshapers/KShapeParameters.h"
#include "dsp/simd/waveshapers/Waveshaper.h"
#include "dsp/simd/waveshapers/WaveshaperMath.h"

#include <cstddef>
#include <cstdint>

namespace SimdKernels::wide {

// The parameters as vectors, read once per call.
template <class L>
struct ShapeVectors {
    typename L::V mix, oneMinusMix, amount, oneMinusAmount, even, gain, level, inputScale, outputScale, inverseSpan;
    bool withEven;
    explicit ShapeVectors(const KShapeParameters& p)
        : mix(L::Set(p.Mix)),
          oneMinusMix(L::Set(1.0f - p.Mix)),
          amount(L::Set(p.Amount)),
          oneMinusAmount(L::Set(1.0f - p.Amount)),
          even(L::Set(p.EvenHarmonics)),
          gain(L::Set(p.Gain)),
          level(L::Set(p.SaturationLevel)),
          inputScale(L::Set(p.InputScale)),
          outputScale(L::Set(p.OutputScale)),
          inverseSpan(L::Set(p.InverseSpan)),
          withEven(p.EvenHarmonics > waveshaper::kEvenHarmonicsEpsilon) {}
};

// k1 * c(k0 * d) of the two polynomial curves.
template <class L, int C>
typename L::V CurvePart(const ShapeVectors<L>& s, typename L::V d) {
    const typename L::V b = L::Mul(s.inputScale, d);
    if constexpr (C == waveshaper::Cubic) {
        const typename L::V b2 = L::Mul(b, b);
        const typename L::V k = L::Mul(L::Set(0.15f), b2);
        return L::Mul(s.outputScale, L::Sub(L::Sub(b, k), L::Mul(k, b)));
    } else {
        static_assert(C == waveshaper::Parabola, "polynomial curves only");
        const typename L::V t = L::Sub(b, L::Set(1.0f));
        return L::Mul(s.outputScale, L::Sub(L::Set(1.0f), L::Mul(t, t)));
    }
}

// One vector of samples.
template <class L, int C, int V>
typename L::V ShapeVector(const ShapeVectors<L>& s, typename L::V x) {
    using waveshaper::Fold;
    using waveshaper::Knee;
    using waveshaper::KneeFold;
    using waveshaper::Plain;
    const typename L::V one = L::Set(1.0f);
    const typename L::V m = L::Abs(x);
    typename L::V y;
    if constexpr (V == Plain) {
        y = L::Select(L::GreaterEqual(m, one), s.level, L::Mul(s.gain, CurvePart<L, C>(s, m)));
    } else if constexpr (V == Fold) {
        y = L::Mul(s.gain, CurvePart<L, C>(s, L::FoldMagnitude(m)));
    } else {
        typename L::V d = L::Sub(m, s.amount);
        if constexpr (V == KneeFold)
            d = L::Select(L::Greater(m, one), L::Mul(L::FoldMagnitude(L::Mul(d, s.inverseSpan)), s.oneMinusAmount), d);
        y = L::Mul(L::Add(CurvePart<L, C>(s, d), s.amount), s.gain);
        if constexpr (V == Knee) y = L::Select(L::GreaterEqual(m, one), s.level, y);
        y = L::Select(L::Less(m, s.amount), L::Mul(s.gain, m), y);
    }
    const typename L::V shaped = L::CopySign(y, x);
    if (!s.withEven) return L::Add(L::Mul(x, s.oneMinusMix), L::Mul(s.mix, shaped));
    // fmin: a NaN on one side gives the other side.
    const typename L::V dd = L::Abs(L::Sub(shaped, x));
    const typename L::V as = L::Abs(shaped);
    const typename L::V mm = L::Select(L::IsNan(as), dd, L::Min(dd, as));
    return L::Add(L::Mul(x, s.oneMinusMix), L::Mul(s.mix, L::Add(shaped, L::Mul(L::Mul(s.even, mm), mm))));
}

template <class L, int C, int V>
void ShapeBlock(const KShapeParameters* shape, const float* in, float* out, int32_t count) {
    if (count <= 0) return;
    const ShapeVectors<L> s(*shape);
    int32_t i = 0;
    for (; i + L::kWidth <= count; i += L::kWidth) L::Store(out + i, ShapeVector<L, C, V>(s, L::Load(in + i)));
    if (i < count) {
        const int32_t rest = count - i;
        L::StoreFirst(out + i, ShapeVector<L, C, V>(s, L::LoadFirst(in + i, rest)), rest);
    }
}

// Each vector of samples with its own mix and even-harmonic weight, the
// even-harmonic term always taken: the one-sample formula lane by lane (the
// lanes past the count read zero and are not written).
template <class L, int C, int V>
void GlideBlock(const KShapeParameters* shape, const float* in, const float* mix, const float* even, float* out,
                int32_t count) {
    if (count <= 0) return;
    ShapeVectors<L> s(*shape);
    s.withEven = true;
    const typename L::V one = L::Set(1.0f);
    int32_t i = 0;
    for (; i + L::kWidth <= count; i += L::kWidth) {
        s.mix = L::Load(mix + i);
        s.oneMinusMix = L::Sub(one, s.mix);
        s.even = L::Load(even + i);
        L::Store(out + i, ShapeVector<L, C, V>(s, L::Load(in + i)));
    }
    if (i < count) {
        const int32_t rest = count - i;
        s.mix = L::LoadFirst(mix + i, rest);
        s.oneMinusMix = L::Sub(one, s.mix);
        s.even = L::LoadFirst(even + i, rest);
        L::StoreFirst(out + i, ShapeVector<L, C, V>(s, L::LoadFirst(in + i, rest)), rest);
    }
}

// A selector's answer in a wide build: the base build's kernel, or this
// build's own where a row of `own` (base kernel, own kernel) names it.
template <class K, size_t N>
K OwnKernel(K base, const K (&own)[N][2]) {
    for (const auto& row : own)
        if (row[0] == base) return row[1];
    return base;
}

}  // namespace SimdKernels::wide

// The entry points of one wide build, from the lane type `Lanes` of its file:
// the polynomial kernels (block and glide), and the two selectors, which let
// the base build decide and exchange a kernel of which this build has its own.
#define VEXHOLT_WAVESHAPER_WIDE_KERNEL(Name, Row, Variant, Build)                                                      \
    void Waveshaper##Name##_##Build(const KShapeParameters* p, KShapeState*, const float* in, float* out, int32_t n) { \
        wide::ShapeBlock<Lanes, waveshaper::Row, waveshaper::Variant>(p, in, out, n);                                  \
    }                                                                                                                  \
    void Waveshaper##Name##Glide_##Build(const KShapeParameters* p, const float* in, const float* mix,                 \
                                         const float* even, float* out, int32_t n) {                                   \
        wide::GlideBlock<Lanes, waveshaper::Row, waveshaper::Variant>(p, in, mix, even, out, n);                       \
    }
#define VEXHOLT_WAVESHAPER_WIDE_ROW_KERNELS(Name, Build)          \
    VEXHOLT_WAVESHAPER_WIDE_KERNEL(Name, Name, Plain, Build)      \
    VEXHOLT_WAVESHAPER_WIDE_KERNEL(Name##Fold, Name, Fold, Build) \
    VEXHOLT_WAVESHAPER_WIDE_KERNEL(Name##Knee, Name, Knee, Build) \
    VEXHOLT_WAVESHAPER_WIDE_KERNEL(Name##KneeFold, Name, KneeFold, Build)
#define VEXHOLT_WAVESHAPER_WIDE_BUILD(Build)                                                                   \
    VEXHOLT_WAVESHAPER_WIDE_ROW_KERNELS(Cubic, Build)                                                          \
    VEXHOLT_WAVESHAPER_WIDE_ROW_KERNELS(Parabola, Build)                                                       \
    WaveshaperKernel WaveshaperSelect_##Build(uint8_t antialiased, uint8_t knee, uint8_t fold, int32_t type) { \
        static constexpr WaveshaperKernel kOwn[][2] = {                                                        \
            {WaveshaperCubic_Sse, WaveshaperCubic_##Build},                                                    \
            {WaveshaperCubicFold_Sse, WaveshaperCubicFold_##Build},                                            \
            {WaveshaperCubicKnee_Sse, WaveshaperCubicKnee_##Build},                                            \
            {WaveshaperCubicKneeFold_Sse, WaveshaperCubicKneeFold_##Build},                                    \
            {WaveshaperParabola_Sse, WaveshaperParabola_##Build},                                              \
            {WaveshaperParabolaFold_Sse, WaveshaperParabolaFold_##Build},                                      \
            {WaveshaperParabolaKnee_Sse, WaveshaperParabolaKnee_##Build},                                      \
            {WaveshaperParabolaKneeFold_Sse, WaveshaperParabolaKneeFold_##Build},                              \
        };                                                                                                     \
        return wide::OwnKernel(WaveshaperSelect_Sse(antialiased, knee, fold, type), kOwn);                     \
    }                                                                                                          \
    WaveshaperGlideKernel WaveshaperGlideSelect_##Build(uint8_t antialiased, uint8_t knee, uint8_t fold,       \
                                                        int32_t type) {                                        \
        static constexpr WaveshaperGlideKernel kOwn[][2] = {                                                   \
            {WaveshaperCubicGlide_Sse, WaveshaperCubicGlide_##Build},                                          \
            {WaveshaperCubicFoldGlide_Sse, WaveshaperCubicFoldGlide_##Build},                                  \
            {WaveshaperCubicKneeGlide_Sse, WaveshaperCubicKneeGlide_##Build},                                  \
            {WaveshaperCubicKneeFoldGlide_Sse, WaveshaperCubicKneeFoldGlide_##Build},                          \
            {WaveshaperParabolaGlide_Sse, WaveshaperParabolaGlide_##Build},                                    \
            {WaveshaperParabolaFoldGlide_Sse, WaveshaperParabolaFoldGlide_##Build},                            \
            {WaveshaperParabolaKneeGlide_Sse, WaveshaperParabolaKneeGlide_##Build},                            \
            {WaveshaperParabolaKneeFoldGlide_Sse, WaveshaperParabolaKneeFoldGlide_##Build},                    \
        };                                                                                                     \
        return wide::OwnKernel(WaveshaperGlideSelect_Sse(antialiased, knee, fold, type), kOwn);                \
    }
