#pragma once
// Inline logarithm, exponential, power and sine over whole AVX2 registers,
// for the vector blocks of the AVX2 kernel builds (the scalar tails call the
// C library instead). Every lane depends on its own argument only, so a
// 4-lane block runs these on a register whose upper lanes are don't-care.
// All multiply-add pairs are fused.
//
// Private to the AVX2 build files: everything here has internal linkage, so
// no code compiled for AVX2 can stand in for a base build's copy at link time.
//
// Special arguments (both widths):
//  - log: +inf -> +inf, NaN -> the same NaN, +-0 and subnormals -> -inf,
//    negative numbers and -inf -> the quiet NaN with payload 0x101.
//  - exp: |t| at or above 87.3 (float) or 708.39 (double), or t infinite:
//    0 for t < 0, +inf for t > 0 (no subnormal results); NaN -> t.
//  - sin: a non-finite argument -> NaN; |w| * 4/pi at or above 2^31 -> +-0
//    (the reduction cannot tell where it is); cos (float only): NaN and 1
//    there.
#include <immintrin.h>

#include <cstdint>

namespace SimdKernels::approx {
namespace {

// ---- float lanes ----

inline __m256 Ps(float v) { return _mm256_set1_ps(v); }
inline __m256 PsBits(uint32_t bits) { return _mm256_castsi256_ps(_mm256_set1_epi32(static_cast<int32_t>(bits))); }

inline __m256 ApproxLogF32(__m256 u) {
    const __m256i b = _mm256_castps_si256(u);
    const __m256 m = _mm256_or_ps(_mm256_and_ps(u, PsBits(0x7FFFFFu)), Ps(0.5f));
    __m256 e = _mm256_cvtepi32_ps(
        _mm256_sub_epi32(_mm256_and_si256(_mm256_srli_epi32(b, 23), _mm256_set1_epi32(255)), _mm256_set1_epi32(127)));
    const __m256 high = _mm256_cmp_ps(m, Ps(0.70710677f), _CMP_GT_OQ);
    const __m256 m1 = _mm256_sub_ps(m, Ps(1.0f));
    const __m256 x = _mm256_blendv_ps(_mm256_add_ps(m1, m), m1, high);
    e = _mm256_add_ps(e, _mm256_and_ps(high, Ps(1.0f)));
    const __m256 z = _mm256_mul_ps(x, x);
    const __m256 x4 = _mm256_mul_ps(z, z);
    const __m256 x8 = _mm256_mul_ps(x4, x4);
    const __m256 p = _mm256_fmadd_ps(
        _mm256_fmadd_ps(_mm256_fmadd_ps(Ps(-0.1151461f), x, Ps(0.116769984f)), z,
                        _mm256_fmadd_ps(Ps(-0.12420141f), x, Ps(0.14249323f))),
        x4,
        _mm256_fmadd_ps(_mm256_fmadd_ps(Ps(-0.16668057f), x, Ps(0.20000714f)), z,
                        _mm256_fmadd_ps(x8, Ps(0.070376836f), _mm256_fmadd_ps(Ps(-0.24999994f), x, Ps(0.3333333f)))));
    const __m256 y = _mm256_mul_ps(_mm256_mul_ps(z, x), p);
    const __m256 inner = _mm256_add_ps(_mm256_fmsub_ps(Ps(0.5f), z, x), _mm256_fmsub_ps(e, Ps(0.00021219444f), y));
    __m256 result = _mm256_fmsub_ps(e, Ps(0.6933594f), inner);

    const __m256 tiny = _mm256_cmp_ps(u, Ps(1.1754944e-38f), _CMP_LT_OQ);
    const __m256 exponentBits = _mm256_and_ps(u, PsBits(0x7F800000u));
    const __m256 special = _mm256_or_ps(tiny, _mm256_cmp_ps(exponentBits, PsBits(0x7F800000u), _CMP_EQ_OQ));
    if (_mm256_movemask_ps(special) != 0) {
        const __m256 nan = PsBits(0x7FC00101u);
        result = _mm256_blendv_ps(result, nan, tiny);
        const __m256 zeroOrSubnormal =
            _mm256_castsi256_ps(_mm256_cmpeq_epi32(_mm256_castps_si256(exponentBits), _mm256_setzero_si256()));
        result = _mm256_blendv_ps(result, PsBits(0xFF800000u), zeroOrSubnormal);
        const __m256 allOnes =
            _mm256_castsi256_ps(_mm256_cmpeq_epi32(_mm256_castps_si256(exponentBits), _mm256_set1_epi32(0x7F800000)));
        result = _mm256_blendv_ps(result, u, allOnes);
        result = _mm256_blendv_ps(result, nan, _mm256_cmp_ps(u, PsBits(0xFF800000u), _CMP_EQ_OQ));
    }
    return result;
}

// exp(t) with the integer n of the range reduction given (a whole number
// near t / ln 2), for callers that know it better than t * log2(e) rounds it.
inline __m256 ApproxExpF32Reduced(__m256 t, __m256 n) {
    const __m256 r = _mm256_fmsub_ps(n, Ps(0.00021219444f), _mm256_fmsub_ps(n, Ps(0.6933594f), t));
    const __m256 r2 = _mm256_mul_ps(r, r);
    const __m256 r4 = _mm256_mul_ps(r2, r2);
    const __m256 p =
        _mm256_fmadd_ps(_mm256_fmadd_ps(_mm256_fmadd_ps(r, Ps(0.008333334f), Ps(0.041666668f)), r2,
                                        _mm256_fmadd_ps(_mm256_fmadd_ps(r, Ps(0.0001984127f), Ps(0.0013888889f)), r4,
                                                        _mm256_fmadd_ps(r, Ps(0.16666667f), Ps(0.5f)))),
                        r2, r);
    const __m256 scale =
        _mm256_castsi256_ps(_mm256_slli_epi32(_mm256_castps_si256(_mm256_add_ps(n, Ps(8388735.0f))), 23));
    __m256 result = _mm256_fmadd_ps(p, scale, scale);

    const __m256 magnitude = _mm256_and_ps(t, PsBits(0x7FFFFFFFu));
    // Not "below the bound" catches NaN and the infinities as well.
    const __m256 special = _mm256_cmp_ps(magnitude, Ps(87.3f), _CMP_NLT_UQ);
    if (_mm256_movemask_ps(special) != 0) {
        const __m256 saturated = _mm256_blendv_ps(PsBits(0x7F800000u), _mm256_setzero_ps(),
                                                  _mm256_cmp_ps(t, _mm256_setzero_ps(), _CMP_LT_OQ));
        result = _mm256_blendv_ps(result, saturated, special);
        result = _mm256_blendv_ps(result, t, _mm256_cmp_ps(t, t, _CMP_UNORD_Q));
    }
    return result;
}

inline __m256 ApproxExpF32(__m256 t) {
    const __m256 n = _mm256_round_ps(_mm256_mul_ps(t, Ps(1.442695f)), _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
    return ApproxExpF32Reduced(t, n);
}

// exp(e * log(u)), the product rounded to float.
inline __m256 ApproxPowF32(__m256 u, __m256 e) { return ApproxExpF32(_mm256_mul_ps(e, ApproxLogF32(u))); }

// The steps the sine and the cosine share: the octant count k of |w| (even)
// and the sine s and cosine c polynomials of the reduced argument, with s = 0
// and c = 1 where |w| is too large for the reduction.
inline void SinCosStepsF32(__m256 a, __m256i* k, __m256* s, __m256* c) {
    const __m256 scaled = _mm256_mul_ps(a, Ps(1.2732395f));
    const __m256i j = _mm256_add_epi32(_mm256_cvttps_epi32(scaled), _mm256_set1_epi32(1));
    *k = _mm256_and_si256(j, _mm256_set1_epi32(~1));
    const __m256 y = _mm256_cvtepi32_ps(*k);
    const __m256 r = _mm256_fnmsub_ps(y, Ps(3.774895e-08f),
                                      _mm256_fmadd_ps(y, Ps(0.00024187565f), _mm256_fmsub_ps(y, Ps(0.78515625f), a)));
    const __m256 z = _mm256_mul_ps(r, r);
    const __m256 z2 = _mm256_mul_ps(z, z);
    *s = _mm256_fmadd_ps(
        _mm256_fmadd_ps(z2, Ps(-0.00019515296f), _mm256_fmadd_ps(Ps(0.008332161f), z, Ps(-0.16666655f))),
        _mm256_mul_ps(z, r), r);
    *c = _mm256_fmadd_ps(
        _mm256_fmadd_ps(z2, Ps(2.4433157e-05f), _mm256_fmadd_ps(z, Ps(-0.0013887316f), Ps(0.041666646f))), z2,
        _mm256_fmadd_ps(Ps(-0.5f), z, Ps(1.0f)));
    // From 2^24 on the octant count no longer fits a float's mantissa (y
    // rounds it) and the three-part pi/4 cannot reduce such arguments: the
    // polynomials would be evaluated far outside their range (values up to
    // 6e10). There a float's spacing is at least one radian, so its sine
    // says nothing; those arguments take the overflow rule of the truncation
    // (which fails at 2^31): s = 0, c = 1. NaN never compares.
    const __m256 overflow = _mm256_cmp_ps(scaled, Ps(16777216.0f), _CMP_GE_OQ);
    *s = _mm256_andnot_ps(overflow, *s);
    *c = _mm256_blendv_ps(*c, Ps(1.0f), overflow);
}

// The sine or the cosine from the shared steps. Sine: the cosine polynomial
// where bit 1 of k is set, negative where bit 2 of k differs from the sign
// of w. Cosine: the sine polynomial where bit 1 of k is set, negative where
// bits 2 and 1 of k differ; the sign of w plays no part. A non-finite
// argument gives NaN.
template <bool Cosine>
inline __m256 SinOrCosF32(__m256 w) {
    const __m256 signBit = PsBits(0x80000000u);
    __m256i k;
    __m256 s, c;
    SinCosStepsF32(_mm256_andnot_ps(signBit, w), &k, &s, &c);
    const __m256 bit1 =
        _mm256_castsi256_ps(_mm256_cmpeq_epi32(_mm256_and_si256(k, _mm256_set1_epi32(2)), _mm256_set1_epi32(2)));
    const __m256 bit2 = _mm256_castsi256_ps(_mm256_slli_epi32(k, 29));
    const __m256 v = Cosine ? _mm256_blendv_ps(c, s, bit1) : _mm256_blendv_ps(s, c, bit1);
    const __m256 flip = Cosine ? _mm256_xor_ps(bit2, _mm256_castsi256_ps(_mm256_slli_epi32(k, 30)))
                               : _mm256_xor_ps(bit2, _mm256_and_ps(w, signBit));
    const __m256 result = _mm256_xor_ps(v, _mm256_and_ps(flip, signBit));
    const __m256 notFinite = _mm256_cmp_ps(_mm256_and_ps(w, PsBits(0x7F800000u)), PsBits(0x7F800000u), _CMP_EQ_OQ);
    return _mm256_blendv_ps(result, PsBits(0x7FC00000u), notFinite);
}

inline __m256 ApproxSinF32(__m256 w) { return SinOrCosF32<false>(w); }
inline __m256 ApproxCosF32(__m256 w) { return SinOrCosF32<true>(w); }

// ---- double lanes ----

inline __m256d Pd(double v) { return _mm256_set1_pd(v); }
inline __m256d PdBits(uint64_t bits) { return _mm256_castsi256_pd(_mm256_set1_epi64x(static_cast<int64_t>(bits))); }

inline __m256d ApproxLogF64(__m256d u) {
    const __m256i b = _mm256_castpd_si256(u);
    const __m256d m = _mm256_or_pd(_mm256_and_pd(u, PdBits(0xFFFFFFFFFFFFFull)), Pd(0.5));
    __m256d e = _mm256_sub_pd(
        _mm256_castsi256_pd(_mm256_or_si256(_mm256_srli_epi64(b, 52), _mm256_castpd_si256(Pd(4503599627370496.0)))),
        Pd(4503599627371519.0));
    const __m256d high = _mm256_cmp_pd(m, Pd(0.7071067811865476), _CMP_GT_OQ);
    const __m256d m1 = _mm256_sub_pd(m, Pd(1.0));
    const __m256d x = _mm256_blendv_pd(_mm256_add_pd(m1, m), m1, high);
    e = _mm256_add_pd(e, _mm256_and_pd(high, Pd(1.0)));
    const __m256d z = _mm256_mul_pd(x, x);
    __m256d p = Pd(1.01875663804580931796e-4);
    p = _mm256_fmadd_pd(p, x, Pd(0.497494994976747001425));
    p = _mm256_fmadd_pd(p, x, Pd(4.70579119878881725854));
    p = _mm256_fmadd_pd(p, x, Pd(14.4989225341610930846));
    p = _mm256_fmadd_pd(p, x, Pd(17.9368678507819816313));
    p = _mm256_fmadd_pd(p, x, Pd(7.70838733755885391666));
    __m256d q = _mm256_add_pd(x, Pd(11.2873587189167450590));
    q = _mm256_fmadd_pd(q, x, Pd(45.2279145837532221105));
    q = _mm256_fmadd_pd(q, x, Pd(82.9875266912776603211));
    q = _mm256_fmadd_pd(q, x, Pd(71.1544750618563894466));
    q = _mm256_fmadd_pd(q, x, Pd(23.1251620126765340583));
    const __m256d y = _mm256_div_pd(_mm256_mul_pd(_mm256_mul_pd(z, x), p), q);
    const __m256d inner =
        _mm256_add_pd(_mm256_fmsub_pd(Pd(0.5), z, x), _mm256_fmsub_pd(e, Pd(2.121944400546905827679e-4), y));
    __m256d result = _mm256_fmsub_pd(e, Pd(0.693359375), inner);

    const __m256d tiny = _mm256_cmp_pd(u, Pd(2.2250738585072014e-308), _CMP_LT_OQ);
    const __m256d exponentBits = _mm256_and_pd(u, PdBits(0x7FF0000000000000ull));
    const __m256d special = _mm256_or_pd(tiny, _mm256_cmp_pd(exponentBits, PdBits(0x7FF0000000000000ull), _CMP_EQ_OQ));
    if (_mm256_movemask_pd(special) != 0) {
        const __m256d nan = PdBits(0x7FF8000000000101ull);
        result = _mm256_blendv_pd(result, nan, tiny);
        const __m256d zeroOrSubnormal =
            _mm256_castsi256_pd(_mm256_cmpeq_epi64(_mm256_castpd_si256(exponentBits), _mm256_setzero_si256()));
        result = _mm256_blendv_pd(result, PdBits(0xFFF0000000000000ull), zeroOrSubnormal);
        const __m256d allOnes = _mm256_castsi256_pd(
            _mm256_cmpeq_epi64(_mm256_castpd_si256(exponentBits), _mm256_set1_epi64x(0x7FF0000000000000ll)));
        result = _mm256_blendv_pd(result, u, allOnes);
        result = _mm256_blendv_pd(result, nan, _mm256_cmp_pd(u, PdBits(0xFFF0000000000000ull), _CMP_EQ_OQ));
    }
    return result;
}

inline __m256d ApproxExpF64(__m256d t) {
    const __m256d n =
        _mm256_round_pd(_mm256_mul_pd(t, Pd(1.4426950408889634)), _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
    const __m256d r = _mm256_fnmadd_pd(n, Pd(1.42860682030941723212e-6), _mm256_fnmadd_pd(n, Pd(0.693145751953125), t));
    const __m256d r2 = _mm256_mul_pd(r, r);
    const __m256d r4 = _mm256_mul_pd(r2, r2);
    const __m256d r8 = _mm256_mul_pd(r4, r4);
    // 1/k! for k = 2 .. 13, in pairs a + b r.
    const __m256d q0 = _mm256_fmadd_pd(Pd(1.0 / 6.0), r, Pd(1.0 / 2.0));
    const __m256d q1 = _mm256_fmadd_pd(Pd(1.0 / 120.0), r, Pd(1.0 / 24.0));
    const __m256d q2 = _mm256_fmadd_pd(Pd(1.0 / 5040.0), r, Pd(1.0 / 720.0));
    const __m256d q3 = _mm256_fmadd_pd(Pd(1.0 / 362880.0), r, Pd(1.0 / 40320.0));
    const __m256d q4 = _mm256_fmadd_pd(Pd(1.0 / 39916800.0), r, Pd(1.0 / 3628800.0));
    const __m256d q5 = _mm256_fmadd_pd(Pd(1.0 / 6227020800.0), r, Pd(1.0 / 479001600.0));
    const __m256d low = _mm256_fmadd_pd(_mm256_fmadd_pd(q3, r2, q2), r4, _mm256_fmadd_pd(q1, r2, q0));
    const __m256d all = _mm256_fmadd_pd(_mm256_fmadd_pd(q5, r2, q4), r8, low);
    const __m256d p = _mm256_fmadd_pd(all, r2, r);
    const __m256d scale =
        _mm256_castsi256_pd(_mm256_slli_epi64(_mm256_castpd_si256(_mm256_add_pd(n, Pd(4503599627371519.0))), 52));
    __m256d result = _mm256_fmadd_pd(p, scale, scale);

    const __m256d magnitude = _mm256_and_pd(t, PdBits(0x7FFFFFFFFFFFFFFFull));
    const __m256d special = _mm256_cmp_pd(magnitude, Pd(708.39), _CMP_NLT_UQ);
    if (_mm256_movemask_pd(special) != 0) {
        const __m256d saturated = _mm256_blendv_pd(PdBits(0x7FF0000000000000ull), _mm256_setzero_pd(),
                                                   _mm256_cmp_pd(t, _mm256_setzero_pd(), _CMP_LT_OQ));
        result = _mm256_blendv_pd(result, saturated, special);
        result = _mm256_blendv_pd(result, t, _mm256_cmp_pd(t, t, _CMP_UNORD_Q));
    }
    return result;
}

inline __m256d ApproxPowF64(__m256d u, __m256d e) { return ApproxExpF64(_mm256_mul_pd(e, ApproxLogF64(u))); }

inline __m256d ApproxSinF64(__m256d w) {
    const __m256d signBit = PdBits(0x8000000000000000ull);
    const __m256d a = _mm256_andnot_pd(signBit, w);
    const __m256d scaled = _mm256_mul_pd(a, Pd(1.2732395447351628));
    const __m128i j = _mm_add_epi32(_mm256_cvttpd_epi32(scaled), _mm_set1_epi32(1));
    const __m128i k = _mm_and_si128(j, _mm_set1_epi32(~1));
    const __m256d y = _mm256_cvtepi32_pd(k);
    __m256d r = _mm256_fnmadd_pd(y, Pd(0.7853981554508209), a);
    r = _mm256_fnmadd_pd(y, Pd(7.946627356147928e-09), r);
    r = _mm256_fnmadd_pd(y, Pd(3.061616997868383e-17), r);
    const __m256d z = _mm256_mul_pd(r, r);
    __m256d sp = Pd(1.5896230157654656e-10);
    sp = _mm256_fmadd_pd(sp, z, Pd(-2.5050747762857807e-08));
    sp = _mm256_fmadd_pd(sp, z, Pd(2.7557313621385722e-06));
    sp = _mm256_fmadd_pd(sp, z, Pd(-0.0001984126982958954));
    sp = _mm256_fmadd_pd(sp, z, Pd(0.008333333333322118));
    sp = _mm256_fmadd_pd(sp, z, Pd(-0.1666666666666663));
    __m256d s = _mm256_fmadd_pd(sp, _mm256_mul_pd(z, r), r);
    __m256d cp = Pd(-1.1358536521387682e-11);
    cp = _mm256_fmadd_pd(cp, z, Pd(2.087570084197473e-09));
    cp = _mm256_fmadd_pd(cp, z, Pd(-2.755731417929674e-07));
    cp = _mm256_fmadd_pd(cp, z, Pd(2.4801587288851704e-05));
    cp = _mm256_fmadd_pd(cp, z, Pd(-0.0013888888888873056));
    cp = _mm256_fmadd_pd(cp, z, Pd(0.041666666666666595));
    __m256d c = _mm256_fmadd_pd(cp, _mm256_mul_pd(z, z), _mm256_fmadd_pd(Pd(-0.5), z, Pd(1.0)));
    const __m256d overflow = _mm256_cmp_pd(scaled, Pd(2147483648.0), _CMP_GE_OQ);
    s = _mm256_andnot_pd(overflow, s);
    c = _mm256_blendv_pd(c, Pd(1.0), overflow);
    const __m256i k64 = _mm256_cvtepi32_epi64(k);
    const __m256d useCos =
        _mm256_castsi256_pd(_mm256_cmpeq_epi64(_mm256_and_si256(k64, _mm256_set1_epi64x(2)), _mm256_set1_epi64x(2)));
    const __m256d v = _mm256_blendv_pd(s, c, useCos);
    const __m256d flip = _mm256_xor_pd(_mm256_castsi256_pd(_mm256_slli_epi64(k64, 61)), _mm256_and_pd(w, signBit));
    const __m256d result = _mm256_xor_pd(v, _mm256_and_pd(flip, signBit));
    const __m256d notFinite =
        _mm256_cmp_pd(_mm256_and_pd(w, PdBits(0x7FF0000000000000ull)), PdBits(0x7FF0000000000000ull), _CMP_EQ_OQ);
    return _mm256_blendv_pd(result, PdBits(0x7FF8000000000000ull), notFinite);
}

// ---- loads and stores of one 8-lane (4-lane double) or half block ----

inline __m256 LoadHalfPs(const float* p) { return _mm256_castps128_ps256(_mm_loadu_ps(p)); }
inline void StoreHalfPs(float* p, __m256 v) { _mm_storeu_ps(p, _mm256_castps256_ps128(v)); }
inline __m256d LoadHalfPd(const double* p) { return _mm256_castpd128_pd256(_mm_loadu_pd(p)); }
inline void StoreHalfPd(double* p, __m256d v) { _mm_storeu_pd(p, _mm256_castpd256_pd128(v)); }

// Runs body(i, full) over 8-lane blocks while 8 elements remain, then one
// 4-lane block (full = false) when 4 to 7 remain; returns the first element
// left for the scalar tail (count rounded down to a multiple of 4).
template <typename Body>
inline int32_t ForBlocksF32(int32_t count, Body&& body) {
    int32_t i = 0;
    for (; i + 8 <= count; i += 8) body(i, true);
    if (i + 4 <= count) {
        body(i, false);
        i += 4;
    }
    return i;
}

// The same in double lanes: 4-lane blocks, then one 2-lane block; returns
// count rounded down to a multiple of 2.
template <typename Body>
inline int32_t ForBlocksF64(int32_t count, Body&& body) {
    int32_t i = 0;
    for (; i + 4 <= count; i += 4) body(i, true);
    if (i + 2 <= count) {
        body(i, false);
        i += 2;
    }
    return i;
}

}  // namespace
}  // namespace SimdKernels::approx
