#pragma once
// Natural logarithms, exponentials, square roots and sines over blocks, for the detector and
// follower loops that would otherwise spend most of their time in scalar
// library calls. The loops are plain code the compiler vectorises; their error
// bounds are checked against the C library by tests/dsp/support/BlockMathTest.
//
//  - LnBlock (float): y = ln(x + offset), the addition in float as the scalar
//    form does it. Within 2 float ulps of ln of the float sum.
//  - ExpBlock (float): within 1.5 float ulps of exp.
//  - ExpBlock (double): relative error below 5e-16.
//  - ExpBlockToFloat (double in, float out): within 1.5 float ulps of exp,
//    for results that are stored as floats anyway.
//  - Amplitudes: out = sqrt((a * gain) * a), each product and the root
//    rounded as separate passes would round them (exact IEEE operations).
//  - StereoAmplitudes: a stereo pair's partly linked detector inputs,
//    outA = sqrt((a * own) * a + (b * other) * b) and outB alike with a and b
//    exchanged; the outputs may be the inputs.
//  - SinBlock, SinCosBlock: KVec::SinInPlace and KVec::SinCos (the same
//    bits) in the widest build the processor runs; sine or cosine may be the
//    angles.
//  - ExpScalar (double): the element function of the double block form, for
//    code that must agree bit for bit with values the block form produced.
// Inputs outside the ranges the approximations cover (non-positive, infinite
// or NaN logarithm arguments, exponents outside -87..87 for float results and
// -700..700 for double results) are handed to the C library, so the results there are
// its results. Counts of 0 or less touch nothing; x and y may be the same
// buffer. Safe on the audio thread.
#include <cstdint>

#include "dsp/support/BlockMathCore.h"

namespace BlockMath {

void LnBlock(const float* x, float offset, float* y, int32_t n);
void ExpBlock(const float* x, float* y, int32_t n);
void ExpBlock(const double* x, double* y, int32_t n);
void ExpBlockToFloat(const double* x, float* y, int32_t n);
void Amplitudes(const float* a, float* out, int32_t n, float gain);
void StereoAmplitudes(const float* a, const float* b, float* outA, float* outB, int32_t n, float own, float other);
void SinBlock(float* x, int32_t n);
void SinCosBlock(const float* angle, float* sine, float* cosine, int32_t n);

// exp(x) for |x| <= 700 by the same reduction and polynomial as the double
// block form (the caller keeps x in that range).
inline double ExpScalar(double x) { return core::ExpDouble(x); }

}  // namespace BlockMath
