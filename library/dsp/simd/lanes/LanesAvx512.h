#pragma once
// Lane helpers of the AVX-512 build files: one spelling of each operation for
// a scalar and for 128-, 256- and 512-bit registers, so that a kernel writes
// its formula once and runs it in 16-lane, 8-lane, 4-lane and one-at-a-time
// steps with the same operations and the same roundings in every step (an
// element's result does not depend on the step it falls in). The step
// schedules and the double-precision ramp walk of those builds are here too.
//
// Minimum and maximum follow the vector instructions in every step:
// Min(a, b) = a < b ? a : b and Max(a, b) = a > b ? a : b, so a NaN in b
// comes out and a NaN in a gives b.
//
// Private to the AVX-512 build files: everything has internal linkage, so no
// code compiled for AVX-512 can stand in for another build's copy at link
// time. Only builtins and intrinsics are used.
#include <immintrin.h>

#include <cstdint>

namespace SimdKernels::lanes {
namespace {

// Every lane of a 512-bit register: the zero-masked forms with all lanes
// kept stand for the plain ones, whose unused merge operand GCC 12 warns
// about.
inline constexpr __mmask16 kAll16 = 0xFFFF;
inline constexpr __mmask8 kAll8 = 0xFF;

// ---- loads, stores, broadcasts (unaligned) ----

template <class V>
V Load(const float* p);
template <class V>
V Load(const double* p);
template <>
inline float Load<float>(const float* p) {
    return *p;
}
template <>
inline __m128 Load<__m128>(const float* p) {
    return _mm_loadu_ps(p);
}
template <>
inline __m256 Load<__m256>(const float* p) {
    return _mm256_loadu_ps(p);
}
template <>
inline __m512 Load<__m512>(const float* p) {
    return _mm512_loadu_ps(p);
}
template <>
inline double Load<double>(const double* p) {
    return *p;
}
template <>
inline __m128d Load<__m128d>(const double* p) {
    return _mm_loadu_pd(p);
}
template <>
inline __m256d Load<__m256d>(const double* p) {
    return _mm256_loadu_pd(p);
}
template <>
inline __m512d Load<__m512d>(const double* p) {
    return _mm512_loadu_pd(p);
}

inline void Store(float* p, float v) { *p = v; }
inline void Store(float* p, __m128 v) { _mm_storeu_ps(p, v); }
inline void Store(float* p, __m256 v) { _mm256_storeu_ps(p, v); }
inline void Store(float* p, __m512 v) { _mm512_storeu_ps(p, v); }
inline void Store(double* p, double v) { *p = v; }
inline void Store(double* p, __m128d v) { _mm_storeu_pd(p, v); }
inline void Store(double* p, __m256d v) { _mm256_storeu_pd(p, v); }
inline void Store(double* p, __m512d v) { _mm512_storeu_pd(p, v); }

template <class V>
V Splat(float v);
template <class V>
V Splat(double v);
template <>
inline float Splat<float>(float v) {
    return v;
}
template <>
inline __m128 Splat<__m128>(float v) {
    return _mm_set1_ps(v);
}
template <>
inline __m256 Splat<__m256>(float v) {
    return _mm256_set1_ps(v);
}
template <>
inline __m512 Splat<__m512>(float v) {
    return _mm512_set1_ps(v);
}
template <>
inline double Splat<double>(double v) {
    return v;
}
template <>
inline __m128d Splat<__m128d>(double v) {
    return _mm_set1_pd(v);
}
template <>
inline __m256d Splat<__m256d>(double v) {
    return _mm256_set1_pd(v);
}
template <>
inline __m512d Splat<__m512d>(double v) {
    return _mm512_set1_pd(v);
}

// ---- arithmetic beyond + - * (which the register types have as operators) ----

inline float Fma(float a, float b, float c) { return __builtin_fmaf(a, b, c); }
inline __m128 Fma(__m128 a, __m128 b, __m128 c) { return _mm_fmadd_ps(a, b, c); }
inline __m256 Fma(__m256 a, __m256 b, __m256 c) { return _mm256_fmadd_ps(a, b, c); }
inline __m512 Fma(__m512 a, __m512 b, __m512 c) { return _mm512_fmadd_ps(a, b, c); }
inline double Fma(double a, double b, double c) { return __builtin_fma(a, b, c); }
inline __m128d Fma(__m128d a, __m128d b, __m128d c) { return _mm_fmadd_pd(a, b, c); }
inline __m256d Fma(__m256d a, __m256d b, __m256d c) { return _mm256_fmadd_pd(a, b, c); }
inline __m512d Fma(__m512d a, __m512d b, __m512d c) { return _mm512_fmadd_pd(a, b, c); }

inline float Min(float a, float b) { return a < b ? a : b; }
inline __m128 Min(__m128 a, __m128 b) { return _mm_min_ps(a, b); }
inline __m256 Min(__m256 a, __m256 b) { return _mm256_min_ps(a, b); }
inline __m512 Min(__m512 a, __m512 b) { return _mm512_maskz_min_ps(kAll16, a, b); }
inline double Min(double a, double b) { return a < b ? a : b; }
inline __m128d Min(__m128d a, __m128d b) { return _mm_min_pd(a, b); }
inline __m256d Min(__m256d a, __m256d b) { return _mm256_min_pd(a, b); }
inline __m512d Min(__m512d a, __m512d b) { return _mm512_maskz_min_pd(kAll8, a, b); }

inline float Max(float a, float b) { return a > b ? a : b; }
inline __m128 Max(__m128 a, __m128 b) { return _mm_max_ps(a, b); }
inline __m256 Max(__m256 a, __m256 b) { return _mm256_max_ps(a, b); }
inline __m512 Max(__m512 a, __m512 b) { return _mm512_maskz_max_ps(kAll16, a, b); }
inline double Max(double a, double b) { return a > b ? a : b; }
inline __m128d Max(__m128d a, __m128d b) { return _mm_max_pd(a, b); }
inline __m256d Max(__m256d a, __m256d b) { return _mm256_max_pd(a, b); }
inline __m512d Max(__m512d a, __m512d b) { return _mm512_maskz_max_pd(kAll8, a, b); }

// Rounded toward minus infinity (a NaN stays NaN).
inline float Floor(float a) { return __builtin_floorf(a); }
inline __m128 Floor(__m128 a) { return _mm_floor_ps(a); }
inline __m256 Floor(__m256 a) { return _mm256_floor_ps(a); }
inline __m512 Floor(__m512 a) {
    return _mm512_maskz_roundscale_ps(kAll16, a, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC);
}
inline double Floor(double a) { return __builtin_floor(a); }
inline __m128d Floor(__m128d a) { return _mm_floor_pd(a); }
inline __m256d Floor(__m256d a) { return _mm256_floor_pd(a); }
inline __m512d Floor(__m512d a) {
    return _mm512_maskz_roundscale_pd(kAll8, a, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC);
}

// The sign bit cleared or flipped (NaN, zeros and infinities included).
inline float Abs(float a) { return __builtin_fabsf(a); }
inline double Abs(double a) { return __builtin_fabs(a); }
inline __m128 Abs(__m128 a) { return _mm_andnot_ps(_mm_set1_ps(-0.0f), a); }
inline __m256 Abs(__m256 a) { return _mm256_andnot_ps(_mm256_set1_ps(-0.0f), a); }
inline __m512 Abs(__m512 a) { return _mm512_abs_ps(a); }
inline __m128d Abs(__m128d a) { return _mm_andnot_pd(_mm_set1_pd(-0.0), a); }
inline __m256d Abs(__m256d a) { return _mm256_andnot_pd(_mm256_set1_pd(-0.0), a); }
inline __m512d Abs(__m512d a) { return _mm512_abs_pd(a); }

inline float FlipSign(float a) { return __builtin_bit_cast(float, __builtin_bit_cast(uint32_t, a) ^ 0x80000000u); }
inline __m256 FlipSign(__m256 a) { return _mm256_xor_ps(a, _mm256_set1_ps(-0.0f)); }
inline __m512 FlipSign(__m512 a) {
    return _mm512_castsi512_ps(_mm512_xor_si512(_mm512_castps_si512(a), _mm512_set1_epi32(INT32_MIN)));
}
inline double FlipSign(double a) {
    return __builtin_bit_cast(double, __builtin_bit_cast(uint64_t, a) ^ 0x8000000000000000ull);
}
inline __m512d FlipSign(__m512d a) {
    return _mm512_castsi512_pd(_mm512_xor_si512(_mm512_castpd_si512(a), _mm512_set1_epi64(INT64_MIN)));
}

inline double Sqrt(double a) { return _mm_cvtsd_f64(_mm_sqrt_sd(_mm_setzero_pd(), _mm_set_sd(a))); }
inline __m512d Sqrt(__m512d a) { return _mm512_maskz_sqrt_pd(kAll8, a); }
inline __m256d Sqrt(__m256d a) { return _mm256_sqrt_pd(a); }

// ---- lane masks: a < b per lane, and Blend(m, a, b) = m ? b : a ----

inline bool Less(float a, float b) { return a < b; }
inline __mmask8 Less(__m128 a, __m128 b) { return _mm_cmp_ps_mask(a, b, _CMP_LT_OQ); }
inline __mmask8 Less(__m256 a, __m256 b) { return _mm256_cmp_ps_mask(a, b, _CMP_LT_OQ); }
inline __mmask16 Less(__m512 a, __m512 b) { return _mm512_cmp_ps_mask(a, b, _CMP_LT_OQ); }
inline bool Less(double a, double b) { return a < b; }
inline __mmask8 Less(__m128d a, __m128d b) { return _mm_cmp_pd_mask(a, b, _CMP_LT_OQ); }
inline __mmask8 Less(__m256d a, __m256d b) { return _mm256_cmp_pd_mask(a, b, _CMP_LT_OQ); }
inline __mmask8 Less(__m512d a, __m512d b) { return _mm512_cmp_pd_mask(a, b, _CMP_LT_OQ); }

inline float Blend(bool m, float a, float b) { return m ? b : a; }
inline __m128 Blend(__mmask8 m, __m128 a, __m128 b) { return _mm_mask_blend_ps(m, a, b); }
inline __m256 Blend(__mmask8 m, __m256 a, __m256 b) { return _mm256_mask_blend_ps(m, a, b); }
inline __m512 Blend(__mmask16 m, __m512 a, __m512 b) { return _mm512_mask_blend_ps(m, a, b); }
inline double Blend(bool m, double a, double b) { return m ? b : a; }
inline __m128d Blend(__mmask8 m, __m128d a, __m128d b) { return _mm_mask_blend_pd(m, a, b); }
inline __m256d Blend(__mmask8 m, __m256d a, __m256d b) { return _mm256_mask_blend_pd(m, a, b); }
inline __m512d Blend(__mmask8 m, __m512d a, __m512d b) { return _mm512_mask_blend_pd(m, a, b); }

// ---- conversions between float and double lanes ----

inline float Narrow(double v) { return static_cast<float>(v); }
inline __m128 Narrow(__m256d v) { return _mm256_cvtpd_ps(v); }
inline __m256 Narrow(__m512d v) { return _mm512_maskz_cvtpd_ps(kAll8, v); }
inline double Widen(float v) { return static_cast<double>(v); }
inline __m256d Widen(__m128 v) { return _mm256_cvtps_pd(v); }
inline __m512d Widen(__m256 v) { return _mm512_maskz_cvtps_pd(kAll8, v); }
inline __m512 Join(__m256 lo, __m256 hi) { return _mm512_insertf32x8(_mm512_castps256_ps512(lo), hi, 1); }
inline __m256 Low(__m512 v) { return _mm512_maskz_extractf32x8_ps(kAll8, v, 0); }
inline __m256 High(__m512 v) { return _mm512_maskz_extractf32x8_ps(kAll8, v, 1); }

// Sixteen ramp values in double: lanes 0..7 and 8..15.
struct Wide16 {
    __m512d lo, hi;
};
inline __m512 Narrow(const Wide16& v) {
    return Join(_mm512_maskz_cvtpd_ps(kAll8, v.lo), _mm512_maskz_cvtpd_ps(kAll8, v.hi));
}

// ---- step schedules ----

// The float blocking "Block/8/1": nothing for n <= 0; below 8 elements one
// at a time; else blocks of Block elements as 16-lane steps, then (with
// Eights) 8-lane steps over the largest multiple of 8 left, then one at a
// time. body(i, V{}) runs one step of type V at element i.
template <int Block, bool Eights, class Body>
inline int32_t Steps(int32_t n, Body&& body) {
    static_assert(Block % 16 == 0, "blocks are whole 16-lane steps");
    if (n <= 0) return 0;
    int32_t i = 0;
    if (n >= 8) {
        for (; i + Block <= n; i += Block)
            for (int32_t k = 0; k < Block; k += 16) body(i + k, __m512{});
        if (Eights)
            for (; i + 8 <= n; i += 8) body(i, __m256{});
    }
    for (; i < n; ++i) body(i, float{});
    return n;
}

// The double blocking "Block/1": blocks of Block elements as 8-lane steps,
// then one at a time.
template <int Block, class Body>
inline void StepsF64(int32_t n, Body&& body) {
    static_assert(Block % 8 == 0, "blocks are whole 8-lane steps");
    if (n <= 0) return;
    int32_t i = 0;
    for (; i + Block <= n; i += Block)
        for (int32_t k = 0; k < Block; k += 8) body(i + k, __m512d{});
    for (; i < n; ++i) body(i, double{});
}

// Halving steps: float 16 lanes while 16 remain, one 8-lane and one 4-lane
// step where they fit, then one at a time (double: 8, then 4, then 2).
// body(i, V{}) as above; the scalar steps go to tail(i).
template <class Body, class Tail>
inline void HalvingF32(int32_t n, Body&& body, Tail&& tail) {
    int32_t i = 0;
    for (; i + 16 <= n; i += 16) body(i, __m512{});
    if (i + 8 <= n) body(i, __m256{}), i += 8;
    if (i + 4 <= n) body(i, __m128{}), i += 4;
    for (; i < n; ++i) tail(i);
}
template <class Body, class Tail>
inline void HalvingF64(int32_t n, Body&& body, Tail&& tail) {
    int32_t i = 0;
    for (; i + 8 <= n; i += 8) body(i, __m512d{});
    if (i + 4 <= n) body(i, __m256d{}), i += 4;
    if (i + 2 <= n) body(i, __m128d{}), i += 2;
    for (; i < n; ++i) tail(i);
}

// ---- the ramp walk s + i*d in double ----

// Where a stage of the walk begins: s at element 0, else at*d + s fused.
inline double RampBase(double s, double d, int32_t at) {
    return at == 0 ? s : __builtin_fma(static_cast<double>(at), d, s);
}
// The eight lanes k*d + base (k = first .. first + 7), each fused.
inline __m512d RampSeeds(double base, double d, double first) {
    const __m512d k = _mm512_add_pd(_mm512_set1_pd(first), _mm512_setr_pd(0, 1, 2, 3, 4, 5, 6, 7));
    return _mm512_fmadd_pd(k, _mm512_set1_pd(d), _mm512_set1_pd(base));
}

// R ramps walked in step with each other under the float blocking
// "Block/8/1" (Eights) or "Block/1": 16-lane steps take Wide16 values seeded
// k*d + s (k = 0 .. 15) and advanced by 16*d per step; 8-lane steps
// __m512d values seeded k*d + b from the stage's base b and advanced by 8*d;
// the last elements double values from their stage's base, adding d per
// element. body(i, values) gets an array of R such values. Stores in
// next[r] the value that follows the last element (n*d + s fused when the
// blocks end the walk, else the tail's value after its last addition; s
// for n <= 0).
template <int Block, bool Eights, int R, class Body>
inline void RampSteps(int32_t n, const double (&s)[R], const double (&d)[R], Body&& body, double (&next)[R]) {
    static_assert(Block % 16 == 0, "blocks are whole 16-lane steps");
    for (int r = 0; r < R; ++r) next[r] = s[r];
    if (n <= 0) return;
    int32_t i = 0;
    if (n >= Block) {
        Wide16 v[R];
        __m512d inc[R];
        for (int r = 0; r < R; ++r) {
            v[r] = {RampSeeds(s[r], d[r], 0.0), RampSeeds(s[r], d[r], 8.0)};
            inc[r] = _mm512_set1_pd(16.0 * d[r]);
        }
        for (; i + Block <= n; i += Block)
            for (int32_t k = 0; k < Block; k += 16) {
                body(i + k, v);
                for (int r = 0; r < R; ++r) v[r] = {_mm512_add_pd(v[r].lo, inc[r]), _mm512_add_pd(v[r].hi, inc[r])};
            }
        if (i == n) {
            for (int r = 0; r < R; ++r) next[r] = __builtin_fma(static_cast<double>(n), d[r], s[r]);
            return;
        }
    }
    if (Eights && n - i >= 8) {
        __m512d v[R], inc[R];
        for (int r = 0; r < R; ++r) {
            v[r] = RampSeeds(RampBase(s[r], d[r], i), d[r], 0.0);
            inc[r] = _mm512_set1_pd(8.0 * d[r]);
        }
        for (; i + 8 <= n; i += 8) {
            body(i, v);
            for (int r = 0; r < R; ++r) v[r] = _mm512_add_pd(v[r], inc[r]);
        }
    }
    double v[R];
    for (int r = 0; r < R; ++r) v[r] = RampBase(s[r], d[r], i);
    for (; i < n; ++i) {
        body(i, v);
        for (int r = 0; r < R; ++r) v[r] += d[r];
    }
    for (int r = 0; r < R; ++r) next[r] = v[r];
}

// One ramp under RampSteps; returns the value that follows the last element.
template <int Block, bool Eights, class Body>
inline double RampSteps(int32_t n, double s, double d, Body&& body) {
    const double starts[1] = {s}, steps[1] = {d};
    double next[1];
    RampSteps<Block, Eights, 1>(
        n, starts, steps, [&](int32_t i, const auto& v) { body(i, v[0]); }, next);
    return next[0];
}

}  // namespace
}  // namespace SimdKernels::lanes
