#pragma once
// One-sample formulas of the waveshaper family. The block kernels and the
// scalar operations of KShapeFunction both use these, so a sample shaped one
// at a time comes out exactly as it does inside a block.
#include "dsp/simd/waveshapers/KShapeParameters.h"

#include <cmath>
#include <cstdint>
#include <numbers>

namespace waveshaper {

// Curve rows; types 7 and 8 reuse Cubic and Atan with the fold variant.
enum Curve : int { Sine = 0, Cubic = 1, Parabola = 2, Rational = 3, Tanh = 4, Pade = 5, Atan = 6 };
enum Variant : int { Plain = 0, Fold = 1, Knee = 2, KneeFold = 3 };

// Per-curve input factor K and output factor S (K * S * c'(0) = 1).
inline constexpr float kPiF = std::numbers::pi_v<float>;
inline constexpr float kInvPiF = std::numbers::inv_pi_v<float>;
inline constexpr float kInputFactor[7] = {kPiF / 2.0f, 1.1941919f, 1.0f, 1.0f, kPiF, 3.0f, 2.0f * kPiF};
inline constexpr float kOutputFactor[7] = {2.0f * kInvPiF, 0.83738637f, 0.5f,          1.0f,
                                           kInvPiF,        0.33333334f, kInvPiF / 2.0f};

// Shortcut threshold of the even-harmonic term in the block kernels.
inline constexpr float kEvenHarmonicsEpsilon = 1e-8f;

// Numerator and denominator of the two quotient curves. The four-wide groups
// divide these with a refined reciprocal estimate, the rest divides exactly.
template <int C>
inline void CurveQuotientParts(float b, float& n, float& d) {
    if constexpr (C == Rational) {
        n = b;
        d = 1.0f + b * b;
    } else {
        const float b2 = b * b;
        n = b * (b2 + 27.0f);
        d = 9.0f * b2 + 27.0f;
    }
}

template <int C>
inline constexpr bool IsQuotientCurve = (C == Rational || C == Pade);

// The bare curve c(b) (b may be negative: evaluated as written).
template <int C>
inline float CurveFunction(float b) {
    if constexpr (C == Sine) {
        return std::sin(b);
    } else if constexpr (C == Cubic) {
        const float b2 = b * b;
        return b - 0.15f * b2 - 0.15f * b2 * b;
    } else if constexpr (C == Parabola) {
        const float t = b - 1.0f;
        return 1.0f - t * t;
    } else if constexpr (C == Tanh) {
        return std::tanh(b);
    } else if constexpr (C == Atan) {
        return std::atan(b);
    } else {
        float n, d;
        CurveQuotientParts<C>(b, n, d);
        return n / d;
    }
}

// The curved part at distance d along the curve: k1 * c(k0 * d); for the
// rational curve d / (1 + (k0 * d)^2) (its k1 cancels against the span).
template <int C>
inline float CurvePart(const KShapeParameters& p, float d) {
    if constexpr (C == Rational) {
        const float b = p.InputScale * d;
        return d / (1.0f + b * b);
    } else {
        return p.OutputScale * CurveFunction<C>(p.InputScale * d);
    }
}

// The curved part from the already formed quotient of its parts.
template <int C>
inline float CurvePartFromQuotient(const KShapeParameters& p, float q) {
    if constexpr (C == Rational)
        return q;
    else
        return p.OutputScale * q;
}

// Numerator and denominator of the curved part of a quotient curve at d.
template <int C>
inline void CurvePartQuotientParts(const KShapeParameters& p, float d, float& n, float& den) {
    if constexpr (C == Rational) {
        const float b = p.InputScale * d;
        n = d;
        den = 1.0f + b * b;
    } else {
        CurveQuotientParts<C>(p.InputScale * d, n, den);
    }
}

// Folds a magnitude into 0..1: an odd integer part mirrors, an even one
// repeats. Magnitudes beyond 2^31 (and NaN) give 0: they have no meaningful
// fold, and the conversion to an integer must stay defined.
inline float FoldMagnitude(float m) {
    if (!(m < 2147483648.0f)) return 0.0f;
    const int32_t n = static_cast<int32_t>(m);
    const float f = m - static_cast<float>(n);
    return (n & 1) ? 1.0f - f : f;
}

// What a sample needs from the curve, decided before the curve is evaluated.
enum Branch : int { UseCurve = 0, UseLinear = 1, UseLevel = 2 };

// Chooses the branch for magnitude m and the distance d to evaluate.
template <int V>
inline Branch Prepare(const KShapeParameters& p, float m, float& d) {
    if constexpr (V == Plain) {
        d = m;
        return m >= 1.0f ? UseLevel : UseCurve;
    } else if constexpr (V == Fold) {
        d = FoldMagnitude(m);
        return UseCurve;
    } else if constexpr (V == Knee) {
        d = m - p.Amount;
        if (m < p.Amount) return UseLinear;
        if (m >= 1.0f) return UseLevel;
        return UseCurve;
    } else {
        const float a = p.Amount;
        d = m - a;
        if (m < a) return UseLinear;
        if (m > 1.0f) d = FoldMagnitude(d * p.InverseSpan) * (1.0f - a);
        return UseCurve;
    }
}

// The shaped magnitude y from the branch and the curved part.
template <int V>
inline float Finish(const KShapeParameters& p, float m, Branch branch, float part) {
    if (branch == UseLinear) return p.Gain * m;
    if (branch == UseLevel) return p.SaturationLevel;
    if constexpr (V == Plain || V == Fold)
        return p.Gain * part;
    else
        return (part + p.Amount) * p.Gain;
}

// Even-harmonic term and mix of a signed shaped value s. `withEven` false
// leaves the term out entirely (the kernels' shortcut for a negligible weight).
inline float MixShaped(const KShapeParameters& p, float x, float s, bool withEven) {
    const float w = p.Mix;
    if (!withEven) return x * (1.0f - w) + w * s;
    const float dd = s - x;
    const float mm = std::fmin(std::fabs(dd), std::fabs(s));
    return x * (1.0f - w) + w * (s + p.EvenHarmonics * mm * mm);
}

// Sign restore (the sign bit of x onto |y|), then even harmonics and mix.
inline float SignAndMix(const KShapeParameters& p, float x, float y, bool withEven) {
    return MixShaped(p, x, std::copysign(std::fabs(y), x), withEven);
}

// Magnitude of one sample with exact division.
template <int C, int V>
inline float ShapeMagnitude(const KShapeParameters& p, float m) {
    float d;
    const Branch branch = Prepare<V>(p, m, d);
    const float part = branch == UseCurve ? CurvePart<C>(p, d) : 0.0f;
    return Finish<V>(p, m, branch, part);
}

// One whole sample of a plain, fold, knee or knee-with-fold shaper.
template <int C, int V>
inline float ShapeSample(const KShapeParameters& p, float x, bool withEven) {
    return SignAndMix(p, x, ShapeMagnitude<C, V>(p, std::fabs(x)), withEven);
}

// ---- Antialiased (first-order antiderivative) forms, in double ----

inline constexpr double kAntialiasInputFactor[7] = {
    std::numbers::pi / 2.0, 1.1941918983186133, 1.0, 1.0, std::numbers::pi, 3.0, 2.0 * std::numbers::pi};
inline constexpr double kAntialiasEpsilon = 1e-10;

// The antiderivative F at b = K * x, an even function: the closed form for
// |x| <= 1, the straight continuation with slope c(K) beyond.
template <int C>
inline double Antiderivative(double x, double b) {
    const double ab = std::fabs(b);
    const bool inside = std::fabs(x) <= 1.0;
    if constexpr (C == Sine) {
        return inside ? 1.0 - std::cos(b) : ab - 0.5707963267948966;
    } else if constexpr (C == Cubic) {
        return inside ? b * b * (0.5 - 0.05 * ab - 0.0375 * b * b) : 0.7248232177119183 * ab - 0.31394781631824953;
    } else if constexpr (C == Parabola) {
        return inside ? b * b - 0.3333333333333333 * ab * b * b : ab - 0.33333333333333326;
    } else if constexpr (C == Rational) {
        return inside ? 0.5 * std::log(1.0 + b * b) : 0.5 * ab - 0.15342640972002736;
    } else if constexpr (C == Tanh) {
        return inside ? std::log(std::cosh(ab)) : 0.99627207622075 * ab - 0.6795698613736127;
    } else if constexpr (C == Pade) {
        // 4.394449155 is ln 81 to ten digits; F(0) is zero only up to that.
        return inside ? b * b * 0.05555555555555555 - 4.394449155 + 1.3333333333333333 * std::log(9.0 * b * b + 27.0)
                      : ab - 0.651607518834374;
    } else {
        return inside ? ab * std::atan(ab) - 0.5 * std::log(b * b + 1.0) : 1.4129651365067377 * ab - 1.8503844667068492;
    }
}

// Advances the antialiasing memory by one input and returns the mean v of
// the curve between the previous and this input. Two inputs closer than
// 1e-10 after scaling repeat the previous mean instead of dividing.
template <int C>
inline double AntialiasedMean(double& prevInput, double& prevIntegral, double& prevOutput, float x) {
    const double xd = x;
    const double b = kAntialiasInputFactor[C] * xd;
    const double f = Antiderivative<C>(xd, b);
    const double db = b - prevInput;
    const double v = std::fabs(db) > kAntialiasEpsilon ? (f - prevIntegral) / db : prevOutput;
    prevInput = b;
    prevIntegral = f;
    prevOutput = v;
    return v;
}

// Gain, even-harmonic term and mix of an antialiased mean (always with the term).
inline float AntialiasedFinish(const KShapeParameters& p, float x, double v) {
    const float s = static_cast<float>(v) * p.Gain;
    const float dd = s - x;
    const float mm = std::fmin(std::fabs(dd), std::fabs(s));
    return x + p.Mix * (dd + p.EvenHarmonics * mm * mm);
}

// A block of an antialiased kernel, over the forms of a build: Forms provides
// Antiderivative<C>(x, u) and Finish(parameters, x, mean). The channel's
// memory is held locally during the block and written back at its end (a
// count of 0 or less leaves it as it was). Each build passes forms of its own
// file's unnamed namespace, so each instantiation stays in its build.
template <class Forms, int C>
inline void AntialiasedRun(const KShapeParameters* shape, KShapeState* state, const float* in, float* out,
                           int32_t count) {
    if (count <= 0) return;
    double prevInput = state->PreviousInput;
    double prevIntegral = state->PreviousIntegral;
    double slope = state->PreviousOutput;
    const KShapeParameters p = *shape;
    for (int32_t i = 0; i < count; ++i) {
        const float x = in[i];
        const double xd = x;
        const double u = kAntialiasInputFactor[C] * xd;
        const double f = Forms::template Antiderivative<C>(xd, u);
        const double du = u - prevInput;
        if (std::fabs(du) > kAntialiasEpsilon) slope = (f - prevIntegral) / du;
        prevInput = u;
        prevIntegral = f;
        out[i] = Forms::Finish(p, x, slope);
    }
    state->PreviousInput = prevInput;
    state->PreviousIntegral = prevIntegral;
    state->PreviousOutput = slope;
}

}  // namespace waveshaper
