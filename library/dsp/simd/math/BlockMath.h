#pragma once
// Natural logarithms, exponentials, square roots and sines over blocks, for the detector and
// follower loops that would otherwise spend most of their time in scalar
// library calls. The loops are plain code the compiler vectorises; their error
// bounds are checked against the C library by tests/dsp/simd/math/BlockMathTest.
//
//  - LnBlock (float): y = ln(x + offset), the addition in float as the scalar
//    form does it. Within 2 float ulps of ln of the float sum. y may be x;
//    no other overlap.
//  - RootsAndLogs: x = sqrt(x) in place, then y = LnBlock's ln(x + offset)
//    of the roots, the bits of SquareRoot followed by LnBlock in one pass
//    (y apart from x).
//  - PowerRootsAndLogs: roots = sqrt(SimdKernels::ScaledSumOfSquares of the
//    pair a, b with gain), logs = LnBlock's ln(roots + offset), the bits of
//    those three passes in one (the power fused or not as the vector
//    kernels' build of the same processor level forms it). roots may be a
//    or b; logs apart from the others.
//  - ExpBlock (float): within 1.5 float ulps of exp.
//  - ExpBlock (double): relative error below 5e-16.
//  - ExpBlockToFloat (double in, float out): within 1.5 float ulps of exp,
//    for results that are stored as floats anyway.
//  - ExpBlockToBoundedFloats: ExpBlockToFloat's floats, each then bounded
//    (bound 0: as it is, 1: raised to floor, 2: lowered to 1; a NaN becomes
//    the bound), in one pass; returns the largest float stored, at least
//    peak (NaN never counts).
//  - CurveExpGains: the follower's gains through a curve of linear pieces
//    in the log domain: with y = the piece's slope * x + offset (in float,
//    the piece chosen as the curve's segment search chooses it) and
//    e = ExpBlock's exp(y), levels = (e / (levels + 1e-15)) * w + dry, each
//    operation rounded as the separate passes round it. Returns false and
//    touches nothing when an x is not finite.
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
#include <limits>

#include "dsp/simd/math/BlockMathCore.h"

namespace BlockMath {

// A curve of up to kPieces linear pieces (constants have slope 0), as
// CurveExpGains reads it: piece k serves x from bound[k - 1] up to, not
// including, bound[k]; the last piece everything above, its bound and those
// past it infinite. The bounds are the smallest floats at or above the
// segments' ends, so that float comparisons with them decide as double
// comparisons with the ends do.
struct LinearCurve {
    static constexpr int32_t kPieces = 8;
    static constexpr float kOpen = std::numeric_limits<float>::infinity();
    int32_t count = 0;
    float bound[kPieces] = {kOpen, kOpen, kOpen, kOpen, kOpen, kOpen, kOpen, kOpen};
    float slope[kPieces] = {};
    float offset[kPieces] = {};
};

void LnBlock(const float* x, float offset, float* y, int32_t n);
void RootsAndLogs(float* x, float offset, float* y, int32_t n);
void PowerRootsAndLogs(const float* a, const float* b, float* roots, float* logs, int32_t n, float gain, float offset);
void ExpBlock(const float* x, float* y, int32_t n);
void ExpBlock(const double* x, double* y, int32_t n);
void ExpBlockToFloat(const double* x, float* y, int32_t n);
float ExpBlockToBoundedFloats(const double* x, float* y, int32_t n, int32_t bound, float floor, float peak);
bool CurveExpGains(const float* x, float* levels, int32_t n, const LinearCurve& curve, float w, float dry);
void Amplitudes(const float* a, float* out, int32_t n, float gain);
void StereoAmplitudes(const float* a, const float* b, float* outA, float* outB, int32_t n, float own, float other);
void SinBlock(float* x, int32_t n);
void SinCosBlock(const float* angle, float* sine, float* cosine, int32_t n);

// exp(x) for |x| <= 700 by the same reduction and polynomial as the double
// block form (the caller keeps x in that range).
inline double ExpScalar(double x) { return core::ExpDouble(x); }

}  // namespace BlockMath
