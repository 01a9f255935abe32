#pragma once
// The response of one biquad section at a point of the unit circle, given
// z^-1 and z^-2: (b0 + b1 z^-1 + b2 z^-2) / (1 + a1 z^-1 + a2 z^-2), from the
// section's stored coefficients c0..c4 = b0, -a1, b1, -a2, b2. Inline: the
// response graphs evaluate it for every section at every drawn column.
#include <cmath>

#include "dsp/eq/response/ComplexDivide.h"
#include "dsp/simd/filters/KBiquadFilter.h"

inline KComplex SectionResponse(const KBiquadFilter& s, const KComplex& z1, const KComplex& z2) {
    const double* c = s.c;
    KComplex num{c[0] + c[2] * z1.re + c[4] * z2.re, c[2] * z1.im + c[4] * z2.im};
    const KComplex den{1.0 - c[1] * z1.re - c[3] * z2.re, -c[1] * z1.im - c[3] * z2.im};
    return ComplexDivide(num, den);
}

// |SectionResponse|, without forming the quotient: the magnitude of a
// product is the product of the magnitudes, which is all a response curve
// needs. A zero or NaN denominator throws as ComplexDivide does.
inline double SectionMagnitude(const KBiquadFilter& s, const KComplex& z1, const KComplex& z2) {
    const double* c = s.c;
    const double nr = c[0] + c[2] * z1.re + c[4] * z2.re;
    const double ni = c[2] * z1.im + c[4] * z2.im;
    const double dr = 1.0 - c[1] * z1.re - c[3] * z2.re;
    const double di = -c[1] * z1.im - c[3] * z2.im;
    const double d2 = dr * dr + di * di;
    const double n2 = nr * nr + ni * ni;
    if (d2 > 0.0 && d2 < HUGE_VAL && n2 < HUGE_VAL) return std::sqrt(n2 / d2);
    // Zero, NaN, or squares out of range: the scaled division (which throws
    // for a zero or NaN denominator).
    KComplex q{nr, ni};
    ComplexDivide(q, KComplex{dr, di});
    return std::hypot(q.re, q.im);
}

inline KComplex ComplexMultiply(const KComplex& a, const KComplex& b) {
    return KComplex{a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
}
