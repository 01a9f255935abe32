#pragma once
// The passes that take a block's roots and their logarithms (and a stereo
// pair's power on the way in), with the element steps and constant tables
// they share with the other block loops. Internal linkage on purpose, as in
// BlockMathCore.h: every unit that includes this gets its own copy for its
// own instruction set, and the detector's loops take the pass in line from
// here, so that a block's pass and its level runs are one call.
#include <math.h>

#include <bit>
#include <cmath>
#include <cstdint>

#if defined(__AVX2__)
#include <immintrin.h>
#endif

#include "dsp/simd/math/BlockMathCore.h"

#if defined(__AVX2__) && !defined(__AVX512F__)
#define VEXHOLT_PASSES_AVX2_LANES 1
#endif

namespace BlockMath::passes {

namespace {
// Elements checked for range per pass.
constexpr int32_t kStep = 256;

// 1 when v is not a positive normal finite float: those are the bit
// patterns 0x00800000 to 0x7f7fffff read as signed integers.
inline int32_t OutsideLn(int32_t bits) {
    return static_cast<int32_t>(bits < 0x00800000) | static_cast<int32_t>(bits > 0x7f7fffff);
}

// The polynomial's logarithm of v while its range is checked: a v outside
// marks outside and takes the bits of 1 in its place, by a mask rather than a
// branch, so that the polynomial only meets normal floats and a loop of these
// stays in vectors. The caller replaces the pass by the C library's when one
// lay outside.
inline float LnMarkingOutside(float v, int32_t& outside) {
    const int32_t bits = std::bit_cast<int32_t>(v);
    const int32_t o = OutsideLn(bits);
    outside |= o;
    const int32_t keep = o - 1;  // all ones inside, 0 outside
    return core::LnFloat(std::bit_cast<float>((bits & keep) | (0x3f800000 & ~keep)));
}

#if defined(VEXHOLT_PASSES_AVX2_LANES)
// The address of a loop's table of constant vectors, hidden from the
// optimiser wherever the loop asks for it, so that the loop's instructions
// read the constants where they lie instead of the optimiser holding them in
// registers: there they took a broadcast each and several a spill to the
// stack, set up again at every call, and the detectors call these loops a
// few times a block for a few dozen samples.
template <class Table>
[[gnu::always_inline]] inline const Table& InMemory(const Table& table) {
    const Table* t = &table;
    asm("" : "+r"(t));
    return *t;
}

// LnMarkingOutside8's constants.
struct alignas(32) LnLaneConstants {
    __m256i normal, finite, oneBits, sqrtHalfBits;
    __m256 one, ninth, seventh, fifth, third, two, ln2Hi, ln2Lo;
};
// A constant in every lane.
constexpr __m256 Lanes(float v) { return __m256{v, v, v, v, v, v, v, v}; }
constexpr __m256d Lanes(double v) { return __m256d{v, v, v, v}; }
constexpr __m256i Lanes64(int64_t v) { return __m256i{v, v, v, v}; }
constexpr __m256i Lanes32(int32_t v) {
    return Lanes64(static_cast<int64_t>(static_cast<uint64_t>(static_cast<uint32_t>(v)) * 0x100000001u));
}
inline constexpr LnLaneConstants kLnLanes = {
    Lanes32(0x00800000), Lanes32(0x7f7fffff), Lanes32(0x3f800000),       Lanes32(0x3f3504f3),
    Lanes(1.0f),         Lanes(1.0f / 9.0f),  Lanes(1.0f / 7.0f),        Lanes(1.0f / 5.0f),
    Lanes(1.0f / 3.0f),  Lanes(2.0f),         Lanes(0.693145751953125f), Lanes(1.428606765330187e-6f),
};

// LnMarkingOutside over eight lanes, LnFloat's integer and float steps in
// its order lane by lane; the lanes' marks gather in outside. Written out
// for the AVX2 build: the compiler's own vector loop spends as much on its
// set-up and tails as on the dozens of samples a block's detector passes.
// In two halves, so that a pass can take its groups' reductions (up to the
// division) in one loop and their series in another.
// The reduction: s = (m - 1) / (m + 1) and the exponent, as a float, in fe
// (c: the constants, InMemory(kLnLanes)).
inline __m256 LnReduce8(const LnLaneConstants& c, __m256 v, __m256i& outside, __m256& fe) {
    const __m256i bits = _mm256_castps_si256(v);
    const __m256i o = _mm256_or_si256(_mm256_cmpgt_epi32(c.normal, bits), _mm256_cmpgt_epi32(bits, c.finite));
    outside = _mm256_or_si256(outside, o);
    const __m256i b = _mm256_blendv_epi8(bits, c.oneBits, o);
    const __m256i e = _mm256_srai_epi32(_mm256_sub_epi32(b, c.sqrtHalfBits), 23);
    const __m256 m = _mm256_castsi256_ps(_mm256_sub_epi32(b, _mm256_slli_epi32(e, 23)));
    fe = _mm256_cvtepi32_ps(e);
    return _mm256_div_ps(_mm256_sub_ps(m, c.one), _mm256_add_ps(m, c.one));
}

// The series of ln m from s, and e ln 2 added.
inline __m256 LnSeries8(const LnLaneConstants& c, __m256 s, __m256 fe) {
    const __m256 z = _mm256_mul_ps(s, s);
    __m256 p = c.ninth;
    p = _mm256_add_ps(_mm256_mul_ps(p, z), c.seventh);
    p = _mm256_add_ps(_mm256_mul_ps(p, z), c.fifth);
    p = _mm256_add_ps(_mm256_mul_ps(p, z), c.third);
    const __m256 s2 = _mm256_mul_ps(c.two, s);
    const __m256 lnM = _mm256_add_ps(s2, _mm256_mul_ps(_mm256_mul_ps(s2, z), p));
    return _mm256_add_ps(_mm256_mul_ps(fe, c.ln2Hi), _mm256_add_ps(_mm256_mul_ps(fe, c.ln2Lo), lnM));
}

// The two halves in turn.
inline __m256 LnMarkingOutside8(__m256 v, __m256i& outside) {
    const LnLaneConstants& c = InMemory(kLnLanes);
    __m256 fe;
    const __m256 s = LnReduce8(c, v, outside, fe);
    return LnSeries8(c, s, fe);
}
#endif

// A stereo pair's scaled power as the vector kernels' build of this level
// forms it: the builds with fused multiply-add take b * b into the sum.
inline float PairPower(float a, float b, float gain) {
#if defined(__FMA__)
    return std::fma(b, b, a * a) * gain;
#else
    return (b * b + a * a) * gain;
#endif
}

// The C library's logarithms of a pass whose marks found an element outside
// the polynomial's range. Out of line, so that the usual pass makes no call.
[[gnu::noinline]] void LogsByLibrary(const float* roots, float offset, float* logs, int32_t m) {
    for (int32_t i = 0; i < m; ++i) logs[i] = ::logf(roots[i] + offset);
}

#if defined(VEXHOLT_PASSES_AVX2_LANES)
// Groups of eight in a span: RootsAndLogsLanes's whole spans.
constexpr int32_t kSpan = 64;

// The roots and marked logarithms of spans whole spans from 0, a span at a
// time: first its roots and reductions, whose square root and division
// share one unit, then its series. In one loop, each group's chain of some
// hundred cycles left too few groups in the processor's window to keep
// that unit busy. The same operations lane by lane, so the same bits.
// Returns the lanes' range marks. Out of line, so that a pass shorter than
// a span keeps the one loop's frame: these scratch spans would cost it a
// larger one.
template <class Full>
[[gnu::noinline]] __m256i RootsAndLogsSpans(Full full, float* roots, float* logs, int32_t spans, __m256 add) {
    __m256i lanes = _mm256_setzero_si256();
    float reduced[kSpan], exponents[kSpan];
    for (int32_t i = 0; i < spans * kSpan; i += kSpan) {
        for (int32_t k = 0; k < kSpan; k += 8) {
            const __m256 r = _mm256_sqrt_ps(full(i + k));
            _mm256_storeu_ps(roots + i + k, r);
            __m256 fe;
            _mm256_storeu_ps(reduced + k, LnReduce8(InMemory(kLnLanes), _mm256_add_ps(r, add), lanes, fe));
            _mm256_storeu_ps(exponents + k, fe);
        }
        for (int32_t k = 0; k < kSpan; k += 8)
            _mm256_storeu_ps(logs + i + k, LnSeries8(InMemory(kLnLanes), _mm256_loadu_ps(reduced + k),
                                                     _mm256_loadu_ps(exponents + k)));
    }
    return lanes;
}

// The roots of one pass's powers and their marked logarithms (returns
// whether one lay outside), eight lanes at a time; the last few elements
// go through a group whose lanes past the pass are neither read nor
// written, so that the pass makes no call of its own and a one-pass block
// keeps its values in registers.
// full(i) and part(i, keep) are the powers of the group at i, the second
// for the lanes keep holds.
template <class Full, class Part>
[[gnu::always_inline]] inline bool RootsAndLogsLanes(Full full, Part part, float* roots, float* logs, int32_t m,
                                                     float offset) {
    __m256i lanes = _mm256_setzero_si256();
    const __m256 add = _mm256_set1_ps(offset);
    const int32_t whole = m & ~7;
    int32_t i = 0;
    // The whole spans, then the groups short of one in one loop, whose
    // chains the processor's window holds at once.
    if (whole >= kSpan) {
        lanes = RootsAndLogsSpans(full, roots, logs, whole / kSpan, add);
        i = whole / kSpan * kSpan;
    }
    for (; i < whole; i += 8) {
        const __m256 r = _mm256_sqrt_ps(full(i));
        _mm256_storeu_ps(roots + i, r);
        _mm256_storeu_ps(logs + i, LnMarkingOutside8(_mm256_add_ps(r, add), lanes));
    }
    if (i < m) {
        const __m256i keep = _mm256_cmpgt_epi32(_mm256_set1_epi32(m - i), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
        const __m256 r = _mm256_sqrt_ps(part(i, keep));
        _mm256_maskstore_ps(roots + i, keep, r);
        __m256i marks = _mm256_setzero_si256();
        _mm256_maskstore_ps(logs + i, keep, LnMarkingOutside8(_mm256_add_ps(r, add), marks));
        lanes = _mm256_or_si256(lanes, _mm256_and_si256(marks, keep));
    }
    return !_mm256_testz_si256(lanes, lanes);
}

inline bool RootsAndLogsMarks(float* roots, float offset, float* logs, int32_t m) {
    return RootsAndLogsLanes([roots](int32_t i) { return _mm256_loadu_ps(roots + i); },
                             [roots](int32_t i, __m256i keep) { return _mm256_maskload_ps(roots + i, keep); }, roots,
                             logs, m, offset);
}

inline bool PowerRootsAndLogsMarks(const float* a, const float* b, float* roots, float* logs, int32_t m, float gain,
                                   float offset) {
    const __m256 g = _mm256_set1_ps(gain);
    const auto power = [g](__m256 x, __m256 y) { return _mm256_mul_ps(_mm256_fmadd_ps(y, y, _mm256_mul_ps(x, x)), g); };
    return RootsAndLogsLanes([=](int32_t i) { return power(_mm256_loadu_ps(a + i), _mm256_loadu_ps(b + i)); },
                             [=](int32_t i, __m256i keep) {
                                 return power(_mm256_maskload_ps(a + i, keep), _mm256_maskload_ps(b + i, keep));
                             },
                             roots, logs, m, offset);
}
#else
// The roots and the marked logarithms of roots[0..m) one element at a time
// (returns whether one lay outside).
inline bool RootsAndLogsMarks(float* __restrict roots, float offset, float* __restrict logs, int32_t m) {
    int32_t outside = 0;
    for (int32_t i = 0; i < m; ++i) {
        const float r = std::sqrt(roots[i]);
        roots[i] = r;
        logs[i] = LnMarkingOutside(r + offset, outside);
    }
    return outside != 0;
}

// The same with the pair's power formed on the way in. roots may be a or b:
// each element is read before its root is stored.
inline bool PowerRootsAndLogsMarks(const float* a, const float* b, float* roots, float* __restrict logs, int32_t m,
                                   float gain, float offset) {
    int32_t outside = 0;
    for (int32_t i = 0; i < m; ++i) {
        const float r = std::sqrt(PairPower(a[i], b[i], gain));
        roots[i] = r;
        logs[i] = LnMarkingOutside(r + offset, outside);
    }
    return outside != 0;
}
#endif

// A pass of LnBlock's logarithms with the root taken on the way in.
inline void RootsAndLogsChunk(float* roots, float offset, float* logs, int32_t m) {
    if (RootsAndLogsMarks(roots, offset, logs, m)) [[unlikely]]
        LogsByLibrary(roots, offset, logs, m);
}

inline void PowerRootsAndLogsChunk(const float* a, const float* b, float* roots, float* logs, int32_t m, float gain,
                                   float offset) {
    if (PowerRootsAndLogsMarks(a, b, roots, logs, m, gain, offset)) [[unlikely]]
        LogsByLibrary(roots, offset, logs, m);
}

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
#if defined(VEXHOLT_PASSES_AVX2_LANES)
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
// a and b hold elements 0 to 3 and 4 to 7.
template <int32_t kBound>
inline __m256 BoundedExps8(__m256d a, __m256d b, __m256 floor, __m256i magnitude, __m256d shift, __m256i& outside) {
    const ExpLaneConstants& c = InMemory(kExpLanes);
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

template <int32_t kBound>
inline __m256 BoundedExps8(const double* in, __m256 floor, __m256i magnitude, __m256d shift, __m256i& outside) {
    return BoundedExps8<kBound>(_mm256_loadu_pd(in), _mm256_loadu_pd(in + 4), floor, magnitude, shift, outside);
}

// The lane numbers, for the masks of a group that a pass fills in part.
struct alignas(32) LaneNumbers {
    __m256i low, high, all;
};
inline constexpr LaneNumbers kLaneNumbers = {__m256i{0, 1, 2, 3}, __m256i{4, 5, 6, 7},
                                             __m256i{0x100000000, 0x300000002, 0x500000004, 0x700000006}};

// A pass shorter than eight (count from 1 to 7) as one group whose lanes
// past the pass are neither read nor written: they take 0, which marks
// nothing. One group in line costs less than the elements' single steps
// and their call, and gives each element the same float.
template <int32_t kBound>
[[gnu::always_inline]] inline void BoundedExpsShort(const double* in, float* out, int32_t count, float floor,
                                                    __m256i& outside) {
    const LaneNumbers& lanes = InMemory(kLaneNumbers);
    const __m256i n64 = _mm256_set1_epi64x(count);
    const __m256d a = _mm256_maskload_pd(in, _mm256_cmpgt_epi64(n64, lanes.low));
    const __m256d b = _mm256_maskload_pd(in + 4, _mm256_cmpgt_epi64(n64, lanes.high));
    outside = _mm256_setzero_si256();
    const __m256 f = BoundedExps8<kBound>(a, b, _mm256_set1_ps(floor), kExpLanes.magnitude, kExpLanes.shift, outside);
    _mm256_maskstore_ps(out, _mm256_cmpgt_epi32(_mm256_set1_epi32(count), lanes.all), f);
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

// The groups of eight of one pass of at most kStep elements, with the range
// check in the pass itself (one loop's set-up a pass instead of two, and no
// vector loop the compiler would open and close around a few dozen
// elements), the maxima running in lanes; returns where the elements that
// the groups left begin (count if none), outsideLanes gathers the range
// marks (the caller tests them where it branches on them, so that no flag
// is formed in between).
template <int32_t kBound>
[[gnu::always_inline]] inline int32_t ExpToBoundedGroups(const double* in, float* out, int32_t count, float floor,
                                                         __m256& lanes, __m256i& outsideLanes) {
    const __m256 floors = _mm256_set1_ps(floor);
    const __m256i magnitude = kExpLanes.magnitude;
    const __m256d shift = kExpLanes.shift;
    outsideLanes = _mm256_setzero_si256();
    // The groups' end known before the loop: the loop then counts to it
    // alone, with no trip count of its own to form and turn back into i.
    const int32_t whole = count & ~7;
    int32_t i = 0;
    for (; i < whole; i += 8) {
        const __m256 f = BoundedExps8<kBound>(in + i, floors, magnitude, shift, outsideLanes);
        _mm256_storeu_ps(out + i, f);
        lanes = _mm256_max_ps(f, lanes);
    }
    // A pass of whole groups (the usual one) is done here, and says so
    // without a test of its remainder.
    if (whole == count) return count;
    // The pass's last eight again for two to seven left over, as below.
    if (count - whole >= 2 && whole > 0) {
        const __m256 f = BoundedExps8<kBound>(in + (count - 8), floors, magnitude, shift, outsideLanes);
        _mm256_storeu_ps(out + (count - 8), f);
        lanes = _mm256_max_ps(f, lanes);
        i = count;
    }
    return i;
}

// Whether any bit of the range marks is set.
inline bool AnyLane(__m256i marks) { return !_mm256_testz_si256(marks, marks); }

// One pass of at most kStep elements, the maxima running in lanes; returns
// whether an element lay outside the polynomial's range.
template <int32_t kBound>
[[gnu::always_inline]] inline bool ExpToBoundedPass(const double* in, float* out, int32_t count, float floor,
                                                    __m256& lanes) {
    __m256i marks;
    const int32_t i = ExpToBoundedGroups<kBound>(in, out, count, floor, lanes, marks);
    int32_t outside = static_cast<int32_t>(AnyLane(marks));
    if (i < count) lanes = ExpToBoundedSingles<kBound>(in, out, i, count, floor, lanes, outside);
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

// ExpToBoundedAlone's blocks longer than one pass, its pass found outside
// and the elements its groups left, each in a frame of its own that the
// usual pass reaches by a jump: a call from a function of vectors has it
// realign its stack and save registers at every call.
template <int32_t kBound>
[[gnu::noinline]] float ExpToBoundedAloneInPasses(const double* x, float* y, int32_t n, float floor, float peak) {
    ExpToBoundedInPasses<kBound>(x, y, n, floor, _mm256_setzero_ps());
    return peak;
}

template <int32_t kBound>
[[gnu::noinline, gnu::cold]] float ExpToBoundedAloneByLibrary(const double* x, float* y, int32_t n, float floor,
                                                              float peak) {
    ExpToBoundedByLibrary<kBound>(x, y, n, n, floor, _mm256_setzero_ps());
    return peak;
}

// From element i on, the elements of ExpToBoundedAlone's pass of n that its
// groups of eight left (a pass shorter than eight, or one element), one at
// a time, then the whole pass through the C library if marks, the groups'
// range marks, or those of these elements say one lay outside.
template <int32_t kBound>
[[gnu::noinline]] float ExpToBoundedAloneSingles(const double* x, float* y, int32_t i, int32_t n, float floor,
                                                 float peak, int32_t marks) {
    for (; i < n; ++i) {
        const double v = x[i];
        marks |= static_cast<int32_t>((std::bit_cast<int64_t>(v) & 0x7fffffffffffffff) > 0x4055c00000000000);
        y[i] = Bounded<kBound>(core::ExpDoubleToFloat(marks ? 0.0 : v), floor);
    }
    if (marks) [[unlikely]]
        return ExpToBoundedAloneByLibrary<kBound>(x, y, n, floor, peak);
    return peak;
}

// ExpToBounded's floats without the largest: the groups' maxima are
// dropped, not gathered into one.
template <int32_t kBound>
float ExpToBoundedAlone(const double* x, float* y, int32_t n, float floor, float peak) {
    if (n > kStep) return ExpToBoundedAloneInPasses<kBound>(x, y, n, floor, peak);
    __m256i marks;
    if (n < 8) {
        BoundedExpsShort<kBound>(x, y, n, floor, marks);
        if (AnyLane(marks)) [[unlikely]]
            return ExpToBoundedAloneByLibrary<kBound>(x, y, n, floor, peak);
        return peak;
    }
    __m256 lanes = _mm256_setzero_ps();
    const int32_t i = ExpToBoundedGroups<kBound>(x, y, n, floor, lanes, marks);
    if (i < n) return ExpToBoundedAloneSingles<kBound>(x, y, i, n, floor, peak, static_cast<int32_t>(AnyLane(marks)));
    if (AnyLane(marks)) [[unlikely]]
        return ExpToBoundedAloneByLibrary<kBound>(x, y, n, floor, peak);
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

}  // namespace BlockMath::passes

#undef VEXHOLT_PASSES_AVX2_LANES
