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
inline __m256 LnMarkingOutside8(__m256 v, __m256i& outside) {
    const LnLaneConstants& c = InMemory(kLnLanes);
    const __m256i bits = _mm256_castps_si256(v);
    const __m256i o = _mm256_or_si256(_mm256_cmpgt_epi32(c.normal, bits), _mm256_cmpgt_epi32(bits, c.finite));
    outside = _mm256_or_si256(outside, o);
    const __m256i b = _mm256_blendv_epi8(bits, c.oneBits, o);
    const __m256i e = _mm256_srai_epi32(_mm256_sub_epi32(b, c.sqrtHalfBits), 23);
    const __m256 m = _mm256_castsi256_ps(_mm256_sub_epi32(b, _mm256_slli_epi32(e, 23)));
    const __m256 s = _mm256_div_ps(_mm256_sub_ps(m, c.one), _mm256_add_ps(m, c.one));
    const __m256 z = _mm256_mul_ps(s, s);
    __m256 p = c.ninth;
    p = _mm256_add_ps(_mm256_mul_ps(p, z), c.seventh);
    p = _mm256_add_ps(_mm256_mul_ps(p, z), c.fifth);
    p = _mm256_add_ps(_mm256_mul_ps(p, z), c.third);
    const __m256 s2 = _mm256_mul_ps(c.two, s);
    const __m256 lnM = _mm256_add_ps(s2, _mm256_mul_ps(_mm256_mul_ps(s2, z), p));
    const __m256 fe = _mm256_cvtepi32_ps(e);
    return _mm256_add_ps(_mm256_mul_ps(fe, c.ln2Hi), _mm256_add_ps(_mm256_mul_ps(fe, c.ln2Lo), lnM));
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
}  // namespace

}  // namespace BlockMath::passes

#undef VEXHOLT_PASSES_AVX2_LANES
