#pragma once
// The float section's quad in one four-lane vector, for the build files
// compiled with the AVX2 flags or the AVX-512 flags (see
// IirSectionChannelsBody.h). Tag is a type of the build file's unnamed
// namespace, so each file has its own copy.
#include <immintrin.h>

#include "dsp/simd/filters/IirSectionChannelsBody.h"

namespace SimdKernels::iirquad {

template <class Tag>
struct Avx2Quad {
    static constexpr int kChannels = 1;
    using V = __m256d;
    static V Splat(double a) { return _mm256_set1_pd(a); }
    static V Add(V a, V b) { return _mm256_add_pd(a, b); }
    static V Mul(V a, V b) { return _mm256_mul_pd(a, b); }
    // The half holding lane K in both halves, then an in-lane move: a
    // shorter wait than vpermpd's on the recursion's chain, and Lane<2> and
    // Lane<3> of one value share the first move.
    template <int K>
    static V Lane(V v) {
        const V half = _mm256_permute2f128_pd(v, v, K < 2 ? 0x00 : 0x11);
        return _mm256_permute_pd(half, (K & 1) != 0 ? 0xF : 0x0);
    }
    // From memory: the broadcasting loads leave the one cross-lane shuffle
    // unit, which shares a pipe with the multiplies, to the rest. Written as
    // asm with each lane's slot as an operand: through the intrinsic, GCC
    // takes the four slots' addresses into registers held across the loop,
    // which costs a saved register and spills of the loop's counts on every
    // call, where the loads can address the frame as they stand.
    static void Spread(V v, V& l0, V& l1, V& l2, V& l3) {
        alignas(32) double lanes[4];
        _mm256_store_pd(lanes, v);
        asm("vbroadcastsd %1, %0" : "=x"(l0) : "m"(lanes[0]));
        asm("vbroadcastsd %1, %0" : "=x"(l1) : "m"(lanes[1]));
        asm("vbroadcastsd %1, %0" : "=x"(l2) : "m"(lanes[2]));
        asm("vbroadcastsd %1, %0" : "=x"(l3) : "m"(lanes[3]));
    }
    static V LoadFloats(const float* const* p, int32_t i) { return _mm256_cvtps_pd(_mm_loadu_ps(p[0] + i)); }
    static void StoreFloats(float* const* p, int32_t i, V v) { _mm_storeu_ps(p[0] + i, _mm256_cvtpd_ps(v)); }
    static V Behind2(V previous, V v) { return _mm256_permute2f128_pd(previous, v, 0x21); }
    static V Behind1(V previous, V v) { return _mm256_shuffle_pd(Behind2(previous, v), v, 0b0101); }
    // The magnitude's bits as an integer above the limit's: the same lanes as
    // a square above the limit's square or unordered (the order of
    // non-negative doubles is their bits' order, and a NaN's bits lie above
    // every number's), without the multiply and the compare, which share the
    // multiplies' pipes. The limit's bits are read from memory by the
    // compare: GCC otherwise builds them in a register from an integer
    // before the loop and keeps them in a stack slot, four instructions a
    // call for a value a constant holds.
    alignas(32) static constexpr double kLimitBits[4] = {kIirOutputLimit, kIirOutputLimit, kIirOutputLimit,
                                                         kIirOutputLimit};
    static int Outside(V v) {
        const __m256i magnitude = _mm256_castpd_si256(_mm256_andnot_pd(_mm256_set1_pd(-0.0), v));
        __m256i above;
        asm("vpcmpgtq %2, %1, %0" : "=x"(above) : "x"(magnitude), "m"(kLimitBits));
        return _mm256_movemask_pd(_mm256_castsi256_pd(above));
    }
    static void Store(double* p, V v) { _mm256_storeu_pd(p, v); }
    static V Load(const double* p) { return _mm256_loadu_pd(p); }
    template <class W>
    static void Rows(double h1, double h2, double h3, double h4, double b, W& w) {
        const V h = _mm256_set_pd(h3, h2, h1, 1.0);  // 1, h1, h2, h3
        const V zero = _mm256_setzero_pd();
        w.y2 = _mm256_mul_pd(_mm256_set1_pd(b), h);
        w.y1 = _mm256_blend_pd(_mm256_permute4x64_pd(h, 0x39), _mm256_set1_pd(h4), 0b1000);
        w.v0 = h;
        w.v1 = _mm256_blend_pd(_mm256_permute4x64_pd(h, 0x90), zero, 0b0001);
        w.v2 = _mm256_permute2f128_pd(h, h, 0x08);
        // A constant, which the loop reads where it stands.
        w.v3 = _mm256_setr_pd(0.0, 0.0, 0.0, 1.0);
    }
    // Each half of the state in both halves by a broadcasting load, then
    // in-lane moves: no cross-lane shuffle before the first group's
    // recursion can start.
    static void LoadState(double* const* states, V& x, V& y) {
        const V last = _mm256_broadcast_pd(reinterpret_cast<const __m128d*>(states[0]));        // y1 x1 y1 x1
        const V before = _mm256_broadcast_pd(reinterpret_cast<const __m128d*>(states[0] + 2));  // y2 x2 y2 x2
        x = _mm256_unpackhi_pd(before, last);                                                   // lanes 2, 3: x2, x1
        y = _mm256_unpacklo_pd(before, last);                                                   // lanes 2, 3: y2, y1
    }
    static void StoreState(double* const* states, V x, V y) {
        _mm256_storeu_pd(states[0], _mm256_permute2f128_pd(_mm256_unpackhi_pd(y, x), _mm256_unpacklo_pd(y, x), 0x31));
    }
};

}  // namespace SimdKernels::iirquad
