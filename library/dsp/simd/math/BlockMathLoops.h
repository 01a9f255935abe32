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

namespace {
// The bound of ExpBlockToBoundedFloats (0 none, 1 the floor, 2 the limit 1):
// the comparisons put the bound in place of a NaN.
template <int32_t kBound>
inline float Bounded(float f, float floor) {
    if constexpr (kBound == 1) return f > floor ? f : floor;
    if constexpr (kBound == 2) return f < 1.0f ? f : 1.0f;
    return f;
}

// Eight running maxima (element i goes to lane i % 8 of its group, the rest
// of a pass to lane 0): one pass keeps them in whole registers. The largest
// of values that hold no -0 is the same whatever the lanes, and NaN never
// counts in any of them.
#if defined(VEXHOLT_BLOCK_MATH_AVX2_LANES)
// BoundedExps8's constants (InMemory): the two each group uses more than
// once, the magnitude mask and the shift, are the caller's, in registers.
struct alignas(32) ExpLaneConstants {
    __m256i magnitude, limit;
    __m256d log2e, shift, ln2;
    __m256 sixth, half, i120, i24, i5040, i720, one;
    __m256i bias;
};
inline constexpr ExpLaneConstants kExpLanes = {
    Lanes64(0x7fffffffffffffff),
    Lanes64(0x4055c00000000000),  // |v| <= 87
    Lanes(1.4426950408889634),
    Lanes(6755399441055744.0),
    Lanes(0.6931471805599453),
    Lanes(1.0f / 6.0f),
    Lanes(0.5f),
    Lanes(1.0f / 120.0f),
    Lanes(1.0f / 24.0f),
    Lanes(1.0f / 5040.0f),
    Lanes(1.0f / 720.0f),
    Lanes(1.0f),
    Lanes32(127),
};

// ExpDoubleToFloat of four doubles, in its order lane by lane.
inline void ExpDoubleToFloat4(const ExpLaneConstants& c, __m256d shift, __m256d x, __m128& r, __m128i& k) {
    const __m256d t = _mm256_add_pd(_mm256_mul_pd(x, c.log2e), shift);
    const __m256d whole = _mm256_sub_pd(t, shift);
    r = _mm256_cvtpd_ps(_mm256_sub_pd(x, _mm256_mul_pd(whole, c.ln2)));
    k = _mm256_cvttpd_epi32(whole);
}

// The bounded float exponentials of in[0..7] (lane k holds element k) while
// their range is checked as ExpBlockToFloat checks it: an element outside
// marks its lanes in outside and the polynomial takes 0 in its place, so
// that it only meets its range; the caller goes through the pass again with
// the C library's exponential when one lay outside.
template <int32_t kBound>
inline __m256 BoundedExps8(const double* in, __m256 floor, __m256i magnitude, __m256d shift, __m256i& outside) {
    const ExpLaneConstants& c = InMemory(kExpLanes);
    const __m256d a = _mm256_loadu_pd(in), b = _mm256_loadu_pd(in + 4);
    const __m256i oa = _mm256_cmpgt_epi64(_mm256_and_si256(_mm256_castpd_si256(a), magnitude), c.limit);
    const __m256i ob = _mm256_cmpgt_epi64(_mm256_and_si256(_mm256_castpd_si256(b), magnitude), c.limit);
    outside = _mm256_or_si256(outside, _mm256_or_si256(oa, ob));
    __m128 ra, rb;
    __m128i ka, kb;
    ExpDoubleToFloat4(c, shift, _mm256_andnot_pd(_mm256_castsi256_pd(oa), a), ra, ka);
    ExpDoubleToFloat4(c, shift, _mm256_andnot_pd(_mm256_castsi256_pd(ob), b), rb, kb);
    const __m256 r = _mm256_set_m128(rb, ra);
    const __m256i k = _mm256_set_m128i(kb, ka);
    // ExpSeriesFloat, then the power of two.
    const __m256 r2 = _mm256_mul_ps(r, r);
    const __m256 r4 = _mm256_mul_ps(r2, r2);
    const __m256 p23 = _mm256_add_ps(c.half, _mm256_mul_ps(r, c.sixth));
    const __m256 p45 = _mm256_add_ps(c.i24, _mm256_mul_ps(r, c.i120));
    const __m256 p67 = _mm256_add_ps(c.i720, _mm256_mul_ps(r, c.i5040));
    const __m256 q = _mm256_add_ps(_mm256_add_ps(r, _mm256_mul_ps(r2, p23)),
                                   _mm256_mul_ps(r4, _mm256_add_ps(p45, _mm256_mul_ps(r2, p67))));
    const __m256 scale = _mm256_castsi256_ps(_mm256_slli_epi32(_mm256_add_epi32(k, c.bias), 23));
    const __m256 f = _mm256_mul_ps(_mm256_add_ps(c.one, q), scale);
    // max and min give their first operand where it compares greater (less)
    // and the second otherwise, as Bounded does.
    if constexpr (kBound == 1) return _mm256_max_ps(f, floor);
    if constexpr (kBound == 2) return _mm256_min_ps(f, c.one);
    return f;
}

// m = x > m ? x : m in lane 0 (maxss takes its first operand where it
// compares greater, its second otherwise, NaN included).
inline __m128 RaiseFirstLane(__m128 m, float x) { return _mm_max_ss(_mm_set_ss(x), m); }

// The largest of the eight lanes, lanes 1 ... 7 in turn against lane 0, in
// registers: a local array would be given a 32-byte slot, and every call a
// realigned stack frame.
inline float LargestLane(__m256 lanes) {
    const __m128 lo = _mm256_castps256_ps128(lanes), hi = _mm256_extractf128_ps(lanes, 1);
    __m128 m = lo;
    m = _mm_max_ss(_mm_shuffle_ps(lo, lo, 1), m);
    m = _mm_max_ss(_mm_shuffle_ps(lo, lo, 2), m);
    m = _mm_max_ss(_mm_shuffle_ps(lo, lo, 3), m);
    m = _mm_max_ss(hi, m);
    m = _mm_max_ss(_mm_shuffle_ps(hi, hi, 1), m);
    m = _mm_max_ss(_mm_shuffle_ps(hi, hi, 2), m);
    m = _mm_max_ss(_mm_shuffle_ps(hi, hi, 3), m);
    return _mm_cvtss_f32(m);
}

template <int32_t kBound>
float ExpToBoundedFrom(const double* x, float* y, int32_t n, float floor, __m256 lanes);

// A pass that held an element outside the polynomial's range, again through
// the C library from the maxima before it, then the passes after it. Out of
// line, so that the usual passes make no call: nothing of theirs then has
// to be kept across one, and a call needs no saved registers and no
// realigned stack frame for spilled vectors.
template <int32_t kBound>
[[gnu::noinline, gnu::cold]] float ExpToBoundedByLibrary(const double* x, float* y, int32_t n, int32_t count,
                                                         float floor, __m256 before) {
    __m128 first = _mm256_castps256_ps128(before);
    for (int32_t i = 0; i < count; ++i) {
        const float f = Bounded<kBound>(static_cast<float>(::exp(x[i])), floor);
        y[i] = f;
        first = RaiseFirstLane(first, f);
    }
    const __m256 lanes = _mm256_blend_ps(before, _mm256_castps128_ps256(first), 1);
    if (count == n) return LargestLane(lanes);
    return ExpToBoundedFrom<kBound>(x + count, y + count, n - count, floor, lanes);
}

// The elements from i to count of a pass that the groups of eight left (a
// pass shorter than eight, or one element), one at a time; outside gathers
// their range marks. Out of line: the usual pass ends in whole groups, and
// these steps' constants would otherwise be set up at every call.
template <int32_t kBound>
[[gnu::noinline]] __m256 ExpToBoundedSingles(const double* in, float* out, int32_t i, int32_t count, float floor,
                                             __m256 lanes, int32_t& outside) {
    __m128 first = _mm256_castps256_ps128(lanes);
    int32_t marks = outside;
    for (; i < count; ++i) {
        const double v = in[i];
        marks |= static_cast<int32_t>((std::bit_cast<int64_t>(v) & 0x7fffffffffffffff) > 0x4055c00000000000);
        const float f = Bounded<kBound>(core::ExpDoubleToFloat(marks ? 0.0 : v), floor);
        out[i] = f;
        first = RaiseFirstLane(first, f);
    }
    outside = marks;
    return _mm256_blend_ps(lanes, _mm256_castps128_ps256(first), 1);
}

// ExpToBoundedSingles without the maxima; returns the marks with those of
// its elements added. The marks go in and out by value: through a
// reference they would live in a stack slot that every pass writes and
// reads back.
template <int32_t kBound>
[[gnu::noinline]] int32_t ExpToBoundedSinglesAlone(const double* in, float* out, int32_t i, int32_t count, float floor,
                                                   int32_t marks) {
    for (; i < count; ++i) {
        const double v = in[i];
        marks |= static_cast<int32_t>((std::bit_cast<int64_t>(v) & 0x7fffffffffffffff) > 0x4055c00000000000);
        out[i] = Bounded<kBound>(core::ExpDoubleToFloat(marks ? 0.0 : v), floor);
    }
    return marks;
}

// One pass of at most kStep elements with the range check in the pass itself
// (one loop's set-up a pass instead of two, and no vector loop the compiler
// would open and close around a few dozen elements), the maxima running in
// lanes (kMaximum) or dropped; returns whether an element lay outside the
// polynomial's range.
template <int32_t kBound, bool kMaximum = true>
[[gnu::always_inline]] inline bool ExpToBoundedPass(const double* in, float* out, int32_t count, float floor,
                                                    __m256& lanes) {
    const __m256 floors = _mm256_set1_ps(floor);
    const __m256i magnitude = kExpLanes.magnitude;
    const __m256d shift = kExpLanes.shift;
    __m256i outsideLanes = _mm256_setzero_si256();
    int32_t i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256 f = BoundedExps8<kBound>(in + i, floors, magnitude, shift, outsideLanes);
        _mm256_storeu_ps(out + i, f);
        lanes = _mm256_max_ps(f, lanes);
    }
    // The pass's last eight again for two to seven left over, as below.
    if (count - i >= 2 && count >= 8) {
        const __m256 f = BoundedExps8<kBound>(in + (count - 8), floors, magnitude, shift, outsideLanes);
        _mm256_storeu_ps(out + (count - 8), f);
        lanes = _mm256_max_ps(f, lanes);
        i = count;
    }
    int32_t outside = static_cast<int32_t>(!_mm256_testz_si256(outsideLanes, outsideLanes));
    if (i < count) {
        if constexpr (kMaximum)
            lanes = ExpToBoundedSingles<kBound>(in, out, i, count, floor, lanes, outside);
        else
            outside = ExpToBoundedSinglesAlone<kBound>(in, out, i, count, floor, outside);
    }
    return outside != 0;
}

// Blocks longer than one pass, out of line: the detectors' runs are one
// pass. A pass found outside takes back its maxima and goes again through
// the C library, as ExpToBounded does.
template <int32_t kBound>
[[gnu::noinline]] float ExpToBoundedInPasses(const double* x, float* y, int32_t n, float floor, __m256 lanes) {
    for (int32_t start = 0; start < n; start += kStep) {
        const int32_t count = std::min(kStep, n - start);
        const __m256 before = lanes;
        if (ExpToBoundedPass<kBound>(x + start, y + start, count, floor, lanes)) [[unlikely]]
            return ExpToBoundedByLibrary<kBound>(x + start, y + start, n - start, count, floor, before);
    }
    return LargestLane(lanes);
}

// ExpToBounded from the running maxima lanes.
template <int32_t kBound>
float ExpToBoundedFrom(const double* x, float* y, int32_t n, float floor, __m256 lanes) {
    if (n > kStep) return ExpToBoundedInPasses<kBound>(x, y, n, floor, lanes);
    const __m256 before = lanes;
    if (ExpToBoundedPass<kBound>(x, y, n, floor, lanes)) [[unlikely]]
        return ExpToBoundedByLibrary<kBound>(x, y, n, n, floor, before);
    return LargestLane(lanes);
}

template <int32_t kBound>
float ExpToBounded(const double* x, float* y, int32_t n, float floor, float peak) {
    return ExpToBoundedFrom<kBound>(x, y, n, floor, _mm256_set1_ps(peak));
}

// ExpToBounded's floats without the largest: the passes' maxima are
// dropped, not gathered into one, and no vector is kept across a call (so
// the call needs no realigned stack frame).
template <int32_t kBound>
float ExpToBoundedAlone(const double* x, float* y, int32_t n, float floor, float peak) {
    if (n > kStep) {
        ExpToBoundedInPasses<kBound>(x, y, n, floor, _mm256_setzero_ps());
        return peak;
    }
    __m256 lanes = _mm256_setzero_ps();
    if (ExpToBoundedPass<kBound, false>(x, y, n, floor, lanes)) [[unlikely]]
        ExpToBoundedByLibrary<kBound>(x, y, n, n, floor, _mm256_setzero_ps());
    return peak;
}
#else
template <int32_t kBound>
float ExpToBounded(const double* x, float* y, int32_t n, float floor, float peak) {
    float m[8] = {peak, peak, peak, peak, peak, peak, peak, peak};
    for (int32_t start = 0; start < n; start += kStep) {
        const int32_t count = std::min(kStep, n - start);
        const double* in = x + start;
        float* out = y + start;
        int64_t outside = 0;  // as ExpBlockToFloat decides it, pass by pass
        for (int32_t i = 0; i < count; ++i)
            outside |= static_cast<int64_t>((std::bit_cast<int64_t>(in[i]) & 0x7fffffffffffffff) > 0x4055c00000000000);
        int32_t i = 0;
        if (outside) {
            for (; i < count; ++i) {
                const float f = Bounded<kBound>(static_cast<float>(::exp(in[i])), floor);
                out[i] = f;
                m[0] = f > m[0] ? f : m[0];
            }
            continue;
        }
        for (; i + 8 <= count; i += 8)
            for (int32_t k = 0; k < 8; ++k) {
                const float f = Bounded<kBound>(core::ExpDoubleToFloat(in[i + k]), floor);
                out[i + k] = f;
                m[k] = f > m[k] ? f : m[k];
            }
        // Two to seven left over in a pass of at least eight: the pass's last
        // eight as one more group costs less than a round each (measured; a
        // single one is cheaper alone). The elements it takes again get the
        // same floats, and a maximum does not change for a value met twice.
        if (count - i >= 2 && count >= 8) {
            const double* last = in + (count - 8);
            float* lastOut = out + (count - 8);
            for (int32_t k = 0; k < 8; ++k) {
                const float f = Bounded<kBound>(core::ExpDoubleToFloat(last[k]), floor);
                lastOut[k] = f;
                m[k] = f > m[k] ? f : m[k];
            }
            continue;
        }
        for (; i < count; ++i) {
            const float f = Bounded<kBound>(core::ExpDoubleToFloat(in[i]), floor);
            out[i] = f;
            m[0] = f > m[0] ? f : m[0];
        }
    }
    // Unrolled: the detector's runs call this many times a block, mostly for
    // a few dozen samples, and the loop would cost as much as their maxima.
#pragma GCC unroll 8
    for (int32_t k = 1; k < 8; ++k) m[0] = m[k] > m[0] ? m[k] : m[0];
    return m[0];
}

template <int32_t kBound>
float ExpToBoundedAlone(const double* x, float* y, int32_t n, float floor, float peak) {
    ExpToBounded<kBound>(x, y, n, floor, peak);
    return peak;
}
#endif
}  // namespace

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
