#pragma once
// The wide builds' bodies of the waveshaper kernels, written once over lane
// types that each wide build file defines with internal linkage (the 16-lane
// type of the AVX-512 file, the 8- and 4-lane types of WaveshaperLanesAvx2.h).
// The instantiations therefore belong to one build file each and no code
// compiled for a wide instruction set can be merged with another build's.
//
// Block kernels: one template over curve x variant x even-harmonic term x
// lane width. A block runs the widest steps while they fit, then one step of
// each narrower width that fits, then hands its last 0 to 3 samples to the
// base build's kernel, so those come out exactly as the base build's.
//  - Cubic and Parabola: every lane performs the one-sample formulas of
//    WaveshaperMath.h with the same operations in the same order (no
//    contraction, the curve evaluated and then chosen per lane), so the
//    results are bit-identical to the base build.
//  - Rational and Pade: the quotient from the reciprocal estimate refined by
//    one Newton step, the denominator and the step fused; Sine, Tanh and Atan
//    through the inline approximations below. Within a few units in the last
//    place of the base build, which calls the C library per lane.
// Glide kernels (the polynomial curves only): the one-sample formula lane by
// lane, bit for bit, the last partial step masked.
// Antialiased kernels: one sample at a time in double precision as the base
// build's, the antiderivatives and the output blend with fused multiply-adds.
//
// A lane type L provides: V (a float vector), M (a lane mask), kWidth, Set,
// Load, Store, Add, Sub, Mul, Fma (a b + c), Fms (a b - c), Fnma (c - a b),
// Min (b where either is NaN), Abs, CopySign, Reciprocal (an estimate),
// Truncate, RoundEven, Exp2Whole, Less, LessEqual, GreaterEqual, Greater,
// Equal, IsNan, MaskOr, Select(mask, ifSet, ifClear) and FoldMagnitude; the
// widest type of a build also LoadFirst/StoreFirst (the first n lanes; the
// others read as zero and are not written) for the glide kernels.
// VEXHOLT_WAVESHAPER_WIDE_BUILD defines a build's entry points.
#include "dsp/simd/waveshapers/KShapeParameters.h"
#include "dsp/simd/waveshapers/Waveshaper.h"
#include "dsp/simd/waveshapers/WaveshaperMath.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace SimdKernels::wide {

// The parameters as vectors, read once per call.
template <class L>
struct ShapeVectors {
    typename L::V mix, oneMinusMix, amount, oneMinusAmount, even, gain, level, inputScale, outputScale, inverseSpan;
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
          inverseSpan(L::Set(p.InverseSpan)) {}
};

// ---- inline approximations (single precision, a few units in the last place) ----

// n / d from the reciprocal estimate r with one Newton step: q0 = n r,
// q = q0 - r (q0 d - n).
template <class L>
typename L::V Quotient(typename L::V n, typename L::V d) {
    const typename L::V r = L::Reciprocal(d);
    const typename L::V q0 = L::Mul(n, r);
    return L::Fnma(r, L::Fms(q0, d, n), q0);
}

// sin(v): octants of pi/4, the three-part reduction fused, then the sine or
// cosine polynomial of the octant. 0 where |v| 4/pi reaches 2^23, beyond
// which the reduction cannot place it (no curve argument gets there); NaN
// stays NaN.
template <class L>
typename L::V Sin(typename L::V v) {
    using V = typename L::V;
    const V a = L::Abs(v);
    const V scaled = L::Mul(a, L::Set(1.2732395f));
    // The octant count, made even (j + 1 with the lowest bit cleared).
    const V k = L::Mul(L::Truncate(L::Mul(L::Add(L::Truncate(scaled), L::Set(1.0f)), L::Set(0.5f))), L::Set(2.0f));
    V z = L::Fnma(k, L::Set(0.78515625f), a);
    z = L::Fnma(k, L::Set(2.4187564849853515625e-4f), z);
    z = L::Fnma(k, L::Set(3.77489497744594108e-8f), z);
    const V z2 = L::Mul(z, z);
    const V s = L::Fma(
        L::Mul(L::Fma(L::Fma(L::Set(-1.9515295891e-4f), z2, L::Set(8.3321608736e-3f)), z2, L::Set(-1.6666654611e-1f)),
               z2),
        z, z);
    const V c = L::Fma(L::Mul(L::Fma(L::Fma(L::Set(2.443315711809948e-5f), z2, L::Set(-1.388731625493765e-3f)), z2,
                                     L::Set(4.166664568298827e-2f)),
                              z2),
                       z2, L::Fnma(L::Set(0.5f), z2, L::Set(1.0f)));
    // k modulo 8 is 0, 2, 4 or 6: 2 and 6 take the cosine, 4 and 6 negate.
    const V octant = L::Fnma(L::Truncate(L::Mul(k, L::Set(0.125f))), L::Set(8.0f), k);
    V r = L::Select(L::MaskOr(L::Equal(octant, L::Set(2.0f)), L::Equal(octant, L::Set(6.0f))), c, s);
    r = L::Select(L::GreaterEqual(octant, L::Set(4.0f)), L::Sub(L::Set(0.0f), r), r);
    r = L::Select(L::GreaterEqual(scaled, L::Set(8388608.0f)), L::Set(0.0f), r);
    return L::Select(L::Less(v, L::Set(0.0f)), L::Sub(L::Set(0.0f), r), r);
}

// e^t for 0 <= t <= 18: t = n ln 2 + r with the two-part ln 2, then the
// Taylor polynomial of e^r - 1, scaled by 2^n.
template <class L>
typename L::V ExpSmall(typename L::V t) {
    using V = typename L::V;
    const V n = L::RoundEven(L::Mul(t, L::Set(1.44269504f)));
    V r = L::Fnma(n, L::Set(0.693359375f), t);
    r = L::Fnma(n, L::Set(-2.12194440e-4f), r);
    V q = L::Fma(L::Set(1.0f / 5040.0f), r, L::Set(1.0f / 720.0f));
    q = L::Fma(q, r, L::Set(1.0f / 120.0f));
    q = L::Fma(q, r, L::Set(1.0f / 24.0f));
    q = L::Fma(q, r, L::Set(1.0f / 6.0f));
    q = L::Fma(q, r, L::Set(0.5f));
    const V z = L::Fma(L::Mul(r, r), q, r);
    const V scale = L::Exp2Whole(n);
    return L::Fma(z, scale, scale);
}

// tanh(t): the odd polynomial up to |t| = 0.625, 1 - 2 / (e^(2|t|) + 1)
// above it. |t| is held at 9, where the float result is already 1 (so the
// exponential never overflows); NaN stays NaN.
template <class L>
typename L::V Tanh(typename L::V t) {
    using V = typename L::V;
    const V b = L::Min(L::Set(9.0f), L::Abs(t));
    const V z = L::Mul(b, b);
    V p = L::Fma(L::Set(-5.70498872745e-3f), z, L::Set(2.06390887954e-2f));
    p = L::Fma(p, z, L::Set(-5.37397155531e-2f));
    p = L::Fma(p, z, L::Set(1.33314422036e-1f));
    p = L::Fma(p, z, L::Set(-3.33332819422e-1f));
    const V small = L::Fma(L::Mul(p, z), b, b);
    const V d = L::Add(ExpSmall<L>(L::Add(b, b)), L::Set(1.0f));
    const V r = L::Reciprocal(d);
    const V q0 = L::Mul(L::Set(-2.0f), r);
    const V q1 = L::Fnma(r, L::Fma(d, q0, L::Set(2.0f)), q0);
    const V large = L::Add(L::Set(1.0f), q1);
    return L::CopySign(L::Select(L::LessEqual(b, L::Set(0.625f)), small, large), t);
}

// atan(v): reduced at tan(pi/8) and tan(3pi/8) (both bounds in the middle
// range) with the base angles pi/4 and pi/2, then the odd polynomial. |v| is
// held at 1e20, where the result is pi/2 to float (so -1/|v| stays finite);
// NaN stays NaN.
template <class L>
typename L::V Atan(typename L::V v) {
    using V = typename L::V;
    const V b = L::Min(L::Set(1e20f), L::Abs(v));
    const auto high = L::Greater(b, L::Set(2.4142137f));
    const auto middle = L::GreaterEqual(b, L::Set(0.41421357f));
    const V one = L::Set(1.0f);
    const V n = L::Select(high, L::Set(-1.0f), L::Sub(b, one));
    const V d = L::Select(high, b, L::Add(b, one));
    const V z = L::Select(middle, Quotient<L>(n, d), b);
    const V base = L::Select(high, L::Set(1.5707964f), L::Select(middle, L::Set(0.78539819f), L::Set(0.0f)));
    const V z2 = L::Mul(z, z);
    V p = L::Fma(L::Set(8.05374449538e-2f), z2, L::Set(-1.38776856032e-1f));
    p = L::Fma(p, z2, L::Set(1.99777106478e-1f));
    p = L::Fma(p, z2, L::Set(-3.33329491539e-1f));
    const V r = L::Add(L::Fma(L::Mul(p, z2), z, z), base);
    return L::CopySign(r, v);
}

// ---- block kernels ----

// The curved part at distance d: k1 c(k0 d), for the rational curve
// d / (1 + (k0 d)^2), as WaveshaperMath.h's CurvePart.
template <class L, int C>
typename L::V CurvePart(const ShapeVectors<L>& s, typename L::V d) {
    using V = typename L::V;
    const V b = L::Mul(s.inputScale, d);
    if constexpr (C == waveshaper::Cubic) {
        const V b2 = L::Mul(b, b);
        const V k = L::Mul(L::Set(0.15f), b2);
        return L::Mul(s.outputScale, L::Sub(L::Sub(b, k), L::Mul(k, b)));
    } else if constexpr (C == waveshaper::Parabola) {
        const V t = L::Sub(b, L::Set(1.0f));
        return L::Mul(s.outputScale, L::Sub(L::Set(1.0f), L::Mul(t, t)));
    } else if constexpr (C == waveshaper::Rational) {
        return Quotient<L>(d, L::Fma(b, b, L::Set(1.0f)));
    } else if constexpr (C == waveshaper::Pade) {
        const V b2 = L::Mul(b, b);
        const V n = L::Mul(b, L::Add(b2, L::Set(27.0f)));
        return L::Mul(s.outputScale, Quotient<L>(n, L::Fma(L::Set(9.0f), b2, L::Set(27.0f))));
    } else if constexpr (C == waveshaper::Sine) {
        return L::Mul(s.outputScale, Sin<L>(b));
    } else if constexpr (C == waveshaper::Tanh) {
        return L::Mul(s.outputScale, Tanh<L>(b));
    } else {
        static_assert(C == waveshaper::Atan, "a curve of the family");
        return L::Mul(s.outputScale, Atan<L>(b));
    }
}

// One vector of samples. Always inline: a step's call would cost more than
// many of the curves, and its constants would go through memory.
template <class L, int C, int V, bool Even>
[[gnu::always_inline]] inline typename L::V ShapeVector(const ShapeVectors<L>& s, typename L::V x) {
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
    if constexpr (!Even) {
        return L::Add(L::Mul(x, s.oneMinusMix), L::Mul(s.mix, shaped));
    } else {
        // fmin: a NaN on one side gives the other side.
        const typename L::V dd = L::Abs(L::Sub(shaped, x));
        const typename L::V as = L::Abs(shaped);
        const typename L::V mm = L::Select(L::IsNan(as), dd, L::Min(dd, as));
        return L::Add(L::Mul(x, s.oneMinusMix), L::Mul(s.mix, L::Add(shaped, L::Mul(L::Mul(s.even, mm), mm))));
    }
}

// Steps of the widest lane type while they fit, then one step of each
// narrower type that fits; returns where it stopped (count minus 0 to 3).
// A lane type's constants are set up only when one of its steps fits.
template <int C, int V, bool Even, class L, class... Narrower>
int32_t ShapeSteps(const KShapeParameters& p, const float* in, float* out, int32_t i, int32_t count) {
    if (i + L::kWidth <= count) {
        const ShapeVectors<L> s(p);
        for (; i + L::kWidth <= count; i += L::kWidth)
            L::Store(out + i, ShapeVector<L, C, V, Even>(s, L::Load(in + i)));
    }
    if constexpr (sizeof...(Narrower) == 0)
        return i;
    else
        return ShapeSteps<C, V, Even, Narrower...>(p, in, out, i, count);
}

// A block kernel: the even-harmonic term chosen once per call, as the base
// build chooses it; the last samples through the base build's kernel `tail`.
template <int C, int V, class... Ls>
void ShapeBlock(WaveshaperKernel tail, const KShapeParameters* shape, const float* in, float* out, int32_t count) {
    if (count <= 0) return;
    const KShapeParameters p = *shape;  // read once per call
    const int32_t done = p.EvenHarmonics > waveshaper::kEvenHarmonicsEpsilon
                             ? ShapeSteps<C, V, true, Ls...>(p, in, out, 0, count)
                             : ShapeSteps<C, V, false, Ls...>(p, in, out, 0, count);
    if (done < count) tail(&p, nullptr, in + done, out + done, count - done);
}

// ShapeSteps over several channels: a lane type's constants are set up once
// for all of them, and every channel takes the steps ShapeSteps would give it
// (the same vectors through the same operations: the same bits). In line in
// the kernel: the modules shape a stereo block of a few dozen samples a call,
// and a call of its own cost them a quarter of the kernel's set-up.
template <int C, int V, bool Even, class L, class... Narrower>
[[gnu::always_inline]] inline int32_t ShapeChannelSteps(const KShapeParameters& p, const float* const* in,
                                                        float* const* out, int32_t channels, int32_t i, int32_t count) {
    if (i + L::kWidth <= count) {
        const ShapeVectors<L> s(p);
        const int32_t end = i + (count - i) / L::kWidth * L::kWidth;
        for (int32_t c = 0; c < channels; ++c) {
            const float* x = in[c];
            float* y = out[c];
            for (int32_t j = i; j < end; j += L::kWidth) L::Store(y + j, ShapeVector<L, C, V, Even>(s, L::Load(x + j)));
        }
        i = end;
    }
    if constexpr (sizeof...(Narrower) == 0)
        return i;
    else
        return ShapeChannelSteps<C, V, Even, Narrower...>(p, in, out, channels, i, count);
}

// Each channel's samples from done on through the base build's kernel
// Tail. In a frame of its own, its arguments all in registers and reached
// by a jump: its calls need registers their callee keeps, which the vector
// steps do not, so a block whose count the vectors cover saves none. L only
// ties the instantiations to their build file.
template <WaveshaperKernel Tail, class L>
[[gnu::noinline]] void ShapeChannelTails(const KShapeParameters* shape, const float* const* in, float* const* out,
                                         int32_t done, int32_t count, int32_t channels) {
    for (int32_t c = 0; c < channels; ++c) Tail(shape, nullptr, in[c] + done, out[c] + done, count - done);
}

// ShapeBlock over several channels: the even-harmonic term chosen once for all
// of them, each lane type's vectors set up once for all of them, each
// channel's last samples through the base build's kernel Tail. The
// parameters are read where they are: no buffer is the parameter record, and
// a copy of it cost a stereo block a tenth of its set-up.
template <int C, int V, WaveshaperKernel Tail, class L, class... Narrower>
void ShapeChannels(const KShapeParameters* shape, const float* const* in, float* const* out, int32_t count,
                   int32_t channels) {
    if (count <= 0 || channels <= 0) return;
    const KShapeParameters& p = *shape;
    const int32_t done = p.EvenHarmonics > waveshaper::kEvenHarmonicsEpsilon
                             ? ShapeChannelSteps<C, V, true, L, Narrower...>(p, in, out, channels, 0, count)
                             : ShapeChannelSteps<C, V, false, L, Narrower...>(p, in, out, channels, 0, count);
    if (done < count) ShapeChannelTails<Tail, L>(shape, in, out, done, count, channels);
}

// A kernel with memory over several channels: the kernel once per channel. L
// only ties the instantiations to their build file.
template <class L, WaveshaperKernel K>
void EachChannel(const KShapeParameters* p, KShapeState* states, const float* const* in, float* const* out,
                 int32_t count, int32_t channels) {
    for (int32_t c = 0; c < channels; ++c) K(p, &states[c], in[c], out[c], count);
}

// A row of the channels selector's table: a kernel this build hands out and
// its form over several channels.
template <class L>
struct ChannelsRow {
    WaveshaperKernel one;
    WaveshaperChannelsKernel channels;
};

template <class L, size_t N>
WaveshaperChannelsKernel ChannelsKernelOf(WaveshaperKernel one, const ChannelsRow<L> (&rows)[N]) {
    for (const auto& row : rows)
        if (row.one == one) return row.channels;
    return nullptr;
}

// Each vector of samples with its own mix and even-harmonic weight, the
// even-harmonic term always taken: the one-sample formula lane by lane (the
// lanes past the count read zero and are not written).
template <class L, int C, int V>
void GlideBlock(const KShapeParameters* shape, const float* in, const float* mix, const float* even, float* out,
                int32_t count) {
    if (count <= 0) return;
    ShapeVectors<L> s(*shape);
    const typename L::V one = L::Set(1.0f);
    int32_t i = 0;
    for (; i + L::kWidth <= count; i += L::kWidth) {
        s.mix = L::Load(mix + i);
        s.oneMinusMix = L::Sub(one, s.mix);
        s.even = L::Load(even + i);
        L::Store(out + i, ShapeVector<L, C, V, true>(s, L::Load(in + i)));
    }
    if (i < count) {
        const int32_t rest = count - i;
        s.mix = L::LoadFirst(mix + i, rest);
        s.oneMinusMix = L::Sub(one, s.mix);
        s.even = L::LoadFirst(even + i, rest);
        L::StoreFirst(out + i, ShapeVector<L, C, V, true>(s, L::LoadFirst(in + i, rest)), rest);
    }
}

// ---- antialiased kernels ----

// The antialiased kernels' forms: the antiderivative F at u = K x as
// WaveshaperMath.h's Antiderivative with its multiply-adds fused, and the
// gain, even-harmonic term (always taken) and mix fused: x + mix (d + E m^2)
// with d = s - x, m = min(|s|, |d|). L only ties the instantiations to their
// build file.
template <class L>
struct FusedForms {
    template <int C>
    static double Antiderivative(double x, double u) {
        const double au = std::fabs(u);
        const bool inside = std::fabs(x) <= 1.0;
        if constexpr (C == waveshaper::Sine) {
            return inside ? 1.0 - std::cos(u) : au - 0.5707963267948966;
        } else if constexpr (C == waveshaper::Cubic) {
            const double u2 = u * u;
            return inside ? u2 * std::fma(au, -0.05, std::fma(u2, -0.0375, 0.5))
                          : std::fma(au, 0.7248232177119183, -0.31394781631824953);
        } else if constexpr (C == waveshaper::Parabola) {
            const double u2 = u * u;
            return inside ? std::fma(au * -0.3333333333333333, u2, u2) : au - 0.33333333333333326;
        } else if constexpr (C == waveshaper::Rational) {
            return inside ? 0.5 * std::log(std::fma(u, u, 1.0)) : std::fma(0.5, au, -0.15342640972002736);
        } else if constexpr (C == waveshaper::Tanh) {
            return inside ? std::log(std::cosh(au)) : std::fma(au, 0.99627207622075, -0.6795698613736127);
        } else if constexpr (C == waveshaper::Pade) {
            const double u2 = u * u;
            return inside ? std::fma(std::log(std::fma(9.0, u2, 27.0)), 1.3333333333333333,
                                     std::fma(u2, 0.05555555555555555, -4.394449155))
                          : au - 0.651607518834374;
        } else {
            return inside ? std::fma(au, std::atan(au), -0.5 * std::log(std::fma(u, u, 1.0)))
                          : std::fma(au, 1.4129651365067377, -1.8503844667068492);
        }
    }
    static float Finish(const KShapeParameters& p, float x, double mean) {
        const float s = static_cast<float>(mean) * p.Gain;
        const float d = s - x;
        const float m = std::fmin(std::fabs(d), std::fabs(s));
        return std::fma(std::fma(m * m, p.EvenHarmonics, d), p.Mix, x);
    }
};

// A selector's answer in a wide build: the base build's kernel, or this
// build's own where a row of `own` (base kernel, own kernel) names it.
template <class K, size_t N>
K OwnKernel(K base, const K (&own)[N][2]) {
    for (const auto& row : own)
        if (row[0] == base) return row[1];
    return base;
}

}  // namespace SimdKernels::wide

// The entry points of one wide build, from the lane types its file names in
// VEXHOLT_WAVESHAPER_LANES (widest first) and its widest type `Lanes`: the
// block kernels of every curve, the glide kernels of the polynomial curves,
// the antialiased kernels, and the three selectors, which let the base build
// decide and exchange a kernel of which this build has its own (the channels
// selector hands out the form over several channels of the kernel this
// build's block selector hands out).
#define VEXHOLT_WAVESHAPER_WIDE_BLOCK(Name, Row, Variant, Build)                                                       \
    void Waveshaper##Name##_##Build(const KShapeParameters* p, KShapeState*, const float* in, float* out, int32_t n) { \
        wide::ShapeBlock<waveshaper::Row, waveshaper::Variant, VEXHOLT_WAVESHAPER_LANES>(Waveshaper##Name##_Sse, p,    \
                                                                                         in, out, n);                  \
    }                                                                                                                  \
    static void Waveshaper##Name##Channels_##Build(const KShapeParameters* p, KShapeState*, const float* const* in,    \
                                                   float* const* out, int32_t n, int32_t channels) {                   \
        wide::ShapeChannels<waveshaper::Row, waveshaper::Variant, Waveshaper##Name##_Sse, VEXHOLT_WAVESHAPER_LANES>(   \
            p, in, out, n, channels);                                                                                  \
    }
#define VEXHOLT_WAVESHAPER_WIDE_GLIDE(Name, Row, Variant, Build)                                       \
    void Waveshaper##Name##Glide_##Build(const KShapeParameters* p, const float* in, const float* mix, \
                                         const float* even, float* out, int32_t n) {                   \
        wide::GlideBlock<Lanes, waveshaper::Row, waveshaper::Variant>(p, in, mix, even, out, n);       \
    }
#define VEXHOLT_WAVESHAPER_WIDE_ANTIALIASED(Name, Build)                                                               \
    void Waveshaper##Name##Antialiased_##Build(const KShapeParameters* p, KShapeState* s, const float* in, float* out, \
                                               int32_t n) {                                                            \
        waveshaper::AntialiasedRun<wide::FusedForms<Lanes>, waveshaper::Name>(p, s, in, out, n);                       \
    }
#define VEXHOLT_WAVESHAPER_WIDE_BLOCKS(Name, Build)              \
    VEXHOLT_WAVESHAPER_WIDE_BLOCK(Name, Name, Plain, Build)      \
    VEXHOLT_WAVESHAPER_WIDE_BLOCK(Name##Fold, Name, Fold, Build) \
    VEXHOLT_WAVESHAPER_WIDE_BLOCK(Name##Knee, Name, Knee, Build) \
    VEXHOLT_WAVESHAPER_WIDE_BLOCK(Name##KneeFold, Name, KneeFold, Build)
#define VEXHOLT_WAVESHAPER_WIDE_GLIDES(Name, Build)              \
    VEXHOLT_WAVESHAPER_WIDE_GLIDE(Name, Name, Plain, Build)      \
    VEXHOLT_WAVESHAPER_WIDE_GLIDE(Name##Fold, Name, Fold, Build) \
    VEXHOLT_WAVESHAPER_WIDE_GLIDE(Name##Knee, Name, Knee, Build) \
    VEXHOLT_WAVESHAPER_WIDE_GLIDE(Name##KneeFold, Name, KneeFold, Build)
// Rows of the selectors' exchange tables: (base kernel, own kernel).
#define VEXHOLT_WAVESHAPER_OWN_ROW(Name, Build)                            \
    {Waveshaper##Name##_Sse, Waveshaper##Name##_##Build},                  \
        {Waveshaper##Name##Fold_Sse, Waveshaper##Name##Fold_##Build},      \
        {Waveshaper##Name##Knee_Sse, Waveshaper##Name##Knee_##Build}, {    \
        Waveshaper##Name##KneeFold_Sse, Waveshaper##Name##KneeFold_##Build \
    }
#define VEXHOLT_WAVESHAPER_OWN_GLIDE_ROW(Name, Build)                                \
    {Waveshaper##Name##Glide_Sse, Waveshaper##Name##Glide_##Build},                  \
        {Waveshaper##Name##FoldGlide_Sse, Waveshaper##Name##FoldGlide_##Build},      \
        {Waveshaper##Name##KneeGlide_Sse, Waveshaper##Name##KneeGlide_##Build}, {    \
        Waveshaper##Name##KneeFoldGlide_Sse, Waveshaper##Name##KneeFoldGlide_##Build \
    }
#define VEXHOLT_WAVESHAPER_CHANNELS_ROW(Name, Build)                                   \
    {Waveshaper##Name##_##Build, Waveshaper##Name##Channels_##Build},                  \
        {Waveshaper##Name##Fold_##Build, Waveshaper##Name##FoldChannels_##Build},      \
        {Waveshaper##Name##Knee_##Build, Waveshaper##Name##KneeChannels_##Build}, {    \
        Waveshaper##Name##KneeFold_##Build, Waveshaper##Name##KneeFoldChannels_##Build \
    }
#define VEXHOLT_WAVESHAPER_CHANNELS_EACH(Kernel) \
    { Kernel, wide::EachChannel<Lanes, Kernel> }
// AaSine and AaRational name the antialiased Sine and Rational kernels the
// build hands out (the AVX-512 build has none of its own: the AVX2 build's).
#define VEXHOLT_WAVESHAPER_WIDE_BUILD(Build, AaSine, AaRational)                                               \
    VEXHOLT_WAVESHAPER_WIDE_BLOCKS(Sine, Build)                                                                \
    VEXHOLT_WAVESHAPER_WIDE_BLOCKS(Cubic, Build)                                                               \
    VEXHOLT_WAVESHAPER_WIDE_BLOCKS(Parabola, Build)                                                            \
    VEXHOLT_WAVESHAPER_WIDE_BLOCKS(Rational, Build)                                                            \
    VEXHOLT_WAVESHAPER_WIDE_BLOCKS(Tanh, Build)                                                                \
    VEXHOLT_WAVESHAPER_WIDE_BLOCKS(Pade, Build)                                                                \
    VEXHOLT_WAVESHAPER_WIDE_BLOCKS(Atan, Build)                                                                \
    VEXHOLT_WAVESHAPER_WIDE_GLIDES(Cubic, Build)                                                               \
    VEXHOLT_WAVESHAPER_WIDE_GLIDES(Parabola, Build)                                                            \
    VEXHOLT_WAVESHAPER_WIDE_ANTIALIASED(Cubic, Build)                                                          \
    VEXHOLT_WAVESHAPER_WIDE_ANTIALIASED(Parabola, Build)                                                       \
    VEXHOLT_WAVESHAPER_WIDE_ANTIALIASED(Tanh, Build)                                                           \
    VEXHOLT_WAVESHAPER_WIDE_ANTIALIASED(Pade, Build)                                                           \
    VEXHOLT_WAVESHAPER_WIDE_ANTIALIASED(Atan, Build)                                                           \
    WaveshaperKernel WaveshaperSelect_##Build(uint8_t antialiased, uint8_t knee, uint8_t fold, int32_t type) { \
        static constexpr WaveshaperKernel kOwn[][2] = {                                                        \
            VEXHOLT_WAVESHAPER_OWN_ROW(Sine, Build),                                                           \
            VEXHOLT_WAVESHAPER_OWN_ROW(Cubic, Build),                                                          \
            VEXHOLT_WAVESHAPER_OWN_ROW(Parabola, Build),                                                       \
            VEXHOLT_WAVESHAPER_OWN_ROW(Rational, Build),                                                       \
            VEXHOLT_WAVESHAPER_OWN_ROW(Tanh, Build),                                                           \
            VEXHOLT_WAVESHAPER_OWN_ROW(Pade, Build),                                                           \
            VEXHOLT_WAVESHAPER_OWN_ROW(Atan, Build),                                                           \
            {WaveshaperSineAntialiased_Sse, AaSine},                                                           \
            {WaveshaperCubicAntialiased_Sse, WaveshaperCubicAntialiased_##Build},                              \
            {WaveshaperParabolaAntialiased_Sse, WaveshaperParabolaAntialiased_##Build},                        \
            {WaveshaperRationalAntialiased_Sse, AaRational},                                                   \
            {WaveshaperTanhAntialiased_Sse, WaveshaperTanhAntialiased_##Build},                                \
            {WaveshaperPadeAntialiased_Sse, WaveshaperPadeAntialiased_##Build},                                \
            {WaveshaperAtanAntialiased_Sse, WaveshaperAtanAntialiased_##Build},                                \
        };                                                                                                     \
        return wide::OwnKernel(WaveshaperSelect_Sse(antialiased, knee, fold, type), kOwn);                     \
    }                                                                                                          \
    WaveshaperGlideKernel WaveshaperGlideSelect_##Build(uint8_t antialiased, uint8_t knee, uint8_t fold,       \
                                                        int32_t type) {                                        \
        static constexpr WaveshaperGlideKernel kOwn[][2] = {                                                   \
            VEXHOLT_WAVESHAPER_OWN_GLIDE_ROW(Cubic, Build),                                                    \
            VEXHOLT_WAVESHAPER_OWN_GLIDE_ROW(Parabola, Build),                                                 \
        };                                                                                                     \
        return wide::OwnKernel(WaveshaperGlideSelect_Sse(antialiased, knee, fold, type), kOwn);                \
    }                                                                                                          \
    WaveshaperChannelsKernel WaveshaperMultiSelect_##Build(uint8_t antialiased, uint8_t knee, uint8_t fold,    \
                                                           int32_t type) {                                     \
        static constexpr wide::ChannelsRow<Lanes> kRows[] = {                                                  \
            VEXHOLT_WAVESHAPER_CHANNELS_ROW(Sine, Build),                                                      \
            VEXHOLT_WAVESHAPER_CHANNELS_ROW(Cubic, Build),                                                     \
            VEXHOLT_WAVESHAPER_CHANNELS_ROW(Parabola, Build),                                                  \
            VEXHOLT_WAVESHAPER_CHANNELS_ROW(Rational, Build),                                                  \
            VEXHOLT_WAVESHAPER_CHANNELS_ROW(Tanh, Build),                                                      \
            VEXHOLT_WAVESHAPER_CHANNELS_ROW(Pade, Build),                                                      \
            VEXHOLT_WAVESHAPER_CHANNELS_ROW(Atan, Build),                                                      \
            VEXHOLT_WAVESHAPER_CHANNELS_EACH(AaSine),                                                          \
            VEXHOLT_WAVESHAPER_CHANNELS_EACH(WaveshaperCubicAntialiased_##Build),                              \
            VEXHOLT_WAVESHAPER_CHANNELS_EACH(WaveshaperParabolaAntialiased_##Build),                           \
            VEXHOLT_WAVESHAPER_CHANNELS_EACH(AaRational),                                                      \
            VEXHOLT_WAVESHAPER_CHANNELS_EACH(WaveshaperTanhAntialiased_##Build),                               \
            VEXHOLT_WAVESHAPER_CHANNELS_EACH(WaveshaperPadeAntialiased_##Build),                               \
            VEXHOLT_WAVESHAPER_CHANNELS_EACH(WaveshaperAtanAntialiased_##Build),                               \
        };                                                                                                     \
        /* Every kernel this build's block selector hands out has its row. */                                  \
        return wide::ChannelsKernelOf(WaveshaperSelect_##Build(antialiased, knee, fold, type), kRows);         \
    }
