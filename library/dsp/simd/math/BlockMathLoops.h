// The block loops of BlockMath, compiled once per instruction set: the
// including unit defines BLOCK_MATH_BUILD as the namespace of its build. Only
// the BlockMath build units include this file.
#include <math.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#if defined(__AVX2__) && !defined(__AVX512F__)
#include <immintrin.h>
#define VEXHOLT_BLOCK_MATH_AVX2_LANES 1
#endif

#include "dsp/simd/math/BlockMathBuilds.h"
#include "dsp/simd/math/BlockMathCore.h"
#include "platform/vector/KVec.h"

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC optimize("tree-vectorize", "vect-cost-model=dynamic")
#endif

// After the options above, so that the passes compile under them here.
#include "dsp/simd/math/BlockMathPasses.h"

namespace BlockMath::BLOCK_MATH_BUILD {

using passes::kStep;  // elements checked for range per pass
using passes::LnMarkingOutside;
using passes::OutsideLn;
using passes::PowerRootsAndLogsChunk;
using passes::RootsAndLogsChunk;
#if defined(VEXHOLT_BLOCK_MATH_AVX2_LANES)
using passes::InMemory;
using passes::Lanes;
using passes::Lanes32;
using passes::Lanes64;
#endif

namespace {

// The float exponential of one pass of at most kStep elements: the C
// library's for all of them when one lies outside the polynomial's range.
inline void ExpChunk(const float* in, float* out, int32_t m) {
    int32_t outside = 0;
    for (int32_t i = 0; i < m; ++i)  // |v| <= 87, NaN outside
        outside |= static_cast<int32_t>((std::bit_cast<int32_t>(in[i]) & 0x7fffffff) > 0x42ae0000);
    if (outside)
        for (int32_t i = 0; i < m; ++i) out[i] = ::expf(in[i]);
    else
        for (int32_t i = 0; i < m; ++i) out[i] = core::ExpFloat(in[i]);
}
}  // namespace

namespace {
// One pass of LnBlock into an output apart from the input: a block pays for
// one loop's set-up instead of two.
inline void LnChunkApart(const float* __restrict in, float offset, float* __restrict out, int32_t m) {
    int32_t outside = 0;
    for (int32_t i = 0; i < m; ++i) out[i] = LnMarkingOutside(in[i] + offset, outside);
    if (outside)
        for (int32_t i = 0; i < m; ++i) out[i] = ::logf(in[i] + offset);
}
}  // namespace

void LnBlock(const float* x, float offset, float* y, int32_t n) {
    for (int32_t start = 0; start < n; start += kStep) {
        const int32_t m = std::min(kStep, n - start);
        const float* in = x + start;
        float* out = y + start;
        if (in != out) {
            LnChunkApart(in, offset, out, m);
            continue;
        }
        // In place the inputs must stay until the range is known.
        int32_t outside = 0;
        for (int32_t i = 0; i < m; ++i) outside |= OutsideLn(std::bit_cast<int32_t>(in[i] + offset));
        if (outside)
            for (int32_t i = 0; i < m; ++i) out[i] = ::logf(in[i] + offset);
        else
            for (int32_t i = 0; i < m; ++i) out[i] = core::LnFloat(in[i] + offset);
    }
}

namespace {
// Blocks longer than one pass, out of line: the detectors' blocks are one
// pass, which then ends in at most a tail call.
[[gnu::noinline]] void RootsAndLogsInPasses(float* x, float offset, float* y, int32_t n) {
    for (int32_t start = 0; start < n; start += kStep)
        RootsAndLogsChunk(x + start, offset, y + start, std::min(kStep, n - start));
}

[[gnu::noinline]] void PowerRootsAndLogsInPasses(const float* a, const float* b, float* roots, float* logs, int32_t n,
                                                 float gain, float offset) {
    for (int32_t start = 0; start < n; start += kStep)
        PowerRootsAndLogsChunk(a + start, b + start, roots + start, logs + start, std::min(kStep, n - start), gain,
                               offset);
}
}  // namespace

void RootsAndLogs(float* x, float offset, float* y, int32_t n) {
    if (n > kStep) return RootsAndLogsInPasses(x, offset, y, n);
    RootsAndLogsChunk(x, offset, y, n);
}

void PowerRootsAndLogs(const float* a, const float* b, float* roots, float* logs, int32_t n, float gain, float offset) {
    if (n > kStep) return PowerRootsAndLogsInPasses(a, b, roots, logs, n, gain, offset);
    PowerRootsAndLogsChunk(a, b, roots, logs, n, gain, offset);
}

void ExpBlock(const float* x, float* y, int32_t n) {
    for (int32_t start = 0; start < n; start += kStep) ExpChunk(x + start, y + start, std::min(kStep, n - start));
}

void ExpBlock(const double* x, double* y, int32_t n) {
    for (int32_t start = 0; start < n; start += kStep) {
        const int32_t m = std::min(kStep, n - start);
        const double* in = x + start;
        double* out = y + start;
        // A flag as wide as the elements, so that the test stays in whole
        // vectors with no narrowing.
        int64_t outside = 0;
        for (int32_t i = 0; i < m; ++i)  // |v| <= 700, NaN outside
            outside |= static_cast<int64_t>((std::bit_cast<int64_t>(in[i]) & 0x7fffffffffffffff) > 0x4085e00000000000);
        if (outside)
            for (int32_t i = 0; i < m; ++i) out[i] = ::exp(in[i]);
        else
            for (int32_t i = 0; i < m; ++i) out[i] = core::ExpDouble(in[i]);
    }
}

void ExpBlockToFloat(const double* x, float* y, int32_t n) {
    for (int32_t start = 0; start < n; start += kStep) {
        const int32_t m = std::min(kStep, n - start);
        const double* in = x + start;
        float* out = y + start;
        // As wide as the elements, as above.
        int64_t outside = 0;
        for (int32_t i = 0; i < m; ++i)  // |v| <= 87, NaN outside
            outside |= static_cast<int64_t>((std::bit_cast<int64_t>(in[i]) & 0x7fffffffffffffff) > 0x4055c00000000000);
        if (outside)
            for (int32_t i = 0; i < m; ++i) out[i] = static_cast<float>(::exp(in[i]));
        else
            for (int32_t i = 0; i < m; ++i) out[i] = core::ExpDoubleToFloat(in[i]);
    }
}

using passes::ExpToBounded;
using passes::ExpToBoundedAlone;

float ExpBlockToBoundedFloats(const double* x, float* y, int32_t n, int32_t bound, float floor, float peak) {
#if defined(VEXHOLT_BLOCK_MATH_AVX2_LANES)
    if (n < kBoundedExpLanesFrom) return ::BlockMath::base::ExpBlockToBoundedFloats(x, y, n, bound, floor, peak);
#endif
    if (bound == 1) return ExpToBounded<1>(x, y, n, floor, peak);
    if (bound == 2) return ExpToBounded<2>(x, y, n, floor, peak);
    return ExpToBounded<0>(x, y, n, floor, peak);
}

float ExpBlockToBoundedFloatsAlone(const double* x, float* y, int32_t n, int32_t bound, float floor, float peak) {
    if (bound == 1) return ExpToBoundedAlone<1>(x, y, n, floor, peak);
    if (bound == 2) return ExpToBoundedAlone<2>(x, y, n, floor, peak);
    return ExpToBoundedAlone<0>(x, y, n, floor, peak);
}

namespace {
// y = slope * x + offset of the piece whose bounds hold x, for a curve of
// kCount pieces: the bounds rise (those past the count are infinite and
// finite x never reach them), so the last one at or below x decides.
template <int32_t kCount>
void MapPieces(const float* in, float* y, int32_t m, const LinearCurve& curve) {
    // Local copies: the stores below cannot reach them, so the selection
    // keeps them in registers.
    float bound[kCount], slope[kCount], offset[kCount];
    for (int32_t k = 0; k < kCount; ++k) {
        bound[k] = curve.bound[k];
        slope[k] = curve.slope[k];
        offset[k] = curve.offset[k];
    }
    for (int32_t i = 0; i < m; ++i) {
        const float v = in[i];
        float a = slope[0];
        float b = offset[0];
#pragma GCC unroll 8
        for (int32_t k = 0; k + 1 < kCount; ++k) {
            const bool above = v >= bound[k];
            a = above ? slope[k + 1] : a;
            b = above ? offset[k + 1] : b;
        }
        y[i] = v * a + b;
    }
}

using MapPiecesLoop = void (*)(const float*, float*, int32_t, const LinearCurve&);
constexpr MapPiecesLoop kMapPieces[LinearCurve::kPieces] = {MapPieces<1>, MapPieces<2>, MapPieces<3>, MapPieces<4>,
                                                            MapPieces<5>, MapPieces<6>, MapPieces<7>, MapPieces<8>};
}  // namespace

bool CurveExpGains(const float* x, float* levels, int32_t n, const LinearCurve& curve, float w, float dry) {
    // Infinite and NaN positions are left to the segment search, whose
    // choice for them this selection does not repeat.
    int32_t nonFinite = 0;
    for (int32_t i = 0; i < n; ++i)
        nonFinite |= static_cast<int32_t>((std::bit_cast<int32_t>(x[i]) & 0x7fffffff) >= 0x7f800000);
    if (nonFinite || curve.count <= 0 || curve.count > LinearCurve::kPieces) return false;
    const MapPiecesLoop map = kMapPieces[curve.count - 1];
    for (int32_t start = 0; start < n; start += kStep) {
        const int32_t m = std::min(kStep, n - start);
        const float* in = x + start;
        float* level = levels + start;
        float y[kStep];
        map(in, y, m, curve);
        ExpChunk(y, y, m);
        for (int32_t i = 0; i < m; ++i) {
            const float gain = y[i] / (level[i] + 1e-15f);
            level[i] = gain * w + dry;
        }
    }
    return true;
}

namespace {
// Elements per group of the amplitude loops: a group is read whole into
// locals before any of it is written, so outputs may be the inputs and the
// group needs no second pass through a scratch block.
constexpr int32_t kGroup = 16;
}  // namespace

void Amplitudes(const float* a, float* out, int32_t n, float gain) {
    int32_t i = 0;
    for (; i + kGroup <= n; i += kGroup) {
        float power[kGroup];
        for (int32_t k = 0; k < kGroup; ++k) power[k] = (a[i + k] * gain) * a[i + k];
        for (int32_t k = 0; k < kGroup; ++k) out[i + k] = std::sqrt(power[k]);
    }
    for (; i < n; ++i) {
        const float power = (a[i] * gain) * a[i];
        out[i] = std::sqrt(power);
    }
}

// pl = (l * own) * l + (r * other) * r and pr alike, each product and the
// sum rounded on its own.
static inline void StereoPowers(float l, float r, float own, float other, float& pl, float& pr) {
    pl = (l * own) * l;
    pl += (r * other) * r;
    pr = (r * own) * r;
    pr += (l * other) * l;
}

void StereoAmplitudes(const float* a, const float* b, float* outA, float* outB, int32_t n, float own, float other) {
    int32_t i = 0;
    for (; i + kGroup <= n; i += kGroup) {
        float powerA[kGroup];
        float powerB[kGroup];
        for (int32_t k = 0; k < kGroup; ++k) StereoPowers(a[i + k], b[i + k], own, other, powerA[k], powerB[k]);
        for (int32_t k = 0; k < kGroup; ++k) outA[i + k] = std::sqrt(powerA[k]);
        for (int32_t k = 0; k < kGroup; ++k) outB[i + k] = std::sqrt(powerB[k]);
    }
    for (; i < n; ++i) {
        float pl, pr;
        StereoPowers(a[i], b[i], own, other, pl, pr);
        outA[i] = std::sqrt(pl);
        outB[i] = std::sqrt(pr);
    }
}

// KVec's loops, compiled here for this build's instruction set.
void SinBlock(float* x, int32_t n) { KVec::SinInPlace(x, n); }
void SinCosBlock(const float* angle, float* sine, float* cosine, int32_t n) { KVec::SinCos(angle, sine, cosine, n); }

}  // namespace BlockMath::BLOCK_MATH_BUILD

#undef VEXHOLT_BLOCK_MATH_AVX2_LANES
