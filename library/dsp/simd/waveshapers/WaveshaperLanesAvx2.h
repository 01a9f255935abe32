#pragma once
// The 8-lane and 4-lane types of the waveshaper wide body (see
// WaveshaperWideBody.h), for the build files compiled with AVX2 and FMA: the
// AVX2 build runs its blocks on them, the AVX-512 build its 8- and 4-lane
// steps. Everything here has internal linkage, so no code compiled for one
// instruction set can stand in for another build's copy at link time.
#include <immintrin.h>

#include <cstdint>

namespace SimdKernels {
namespace {

struct Lanes8 {
    using V = __m256;
    using M = __m256;
    static constexpr int32_t kWidth = 8;
    static V Set(float v) { return _mm256_set1_ps(v); }
    static V Load(const float* p) { return _mm256_loadu_ps(p); }
    static void Store(float* p, V v) { _mm256_storeu_ps(p, v); }
    static __m256i FirstLanes(int32_t n) {
        return _mm256_cmpgt_epi32(_mm256_set1_epi32(n), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    }
    static V LoadFirst(const float* p, int32_t n) { return _mm256_maskload_ps(p, FirstLanes(n)); }
    static void StoreFirst(float* p, V v, int32_t n) { _mm256_maskstore_ps(p, FirstLanes(n), v); }
    static V Add(V a, V b) { return _mm256_add_ps(a, b); }
    static V Sub(V a, V b) { return _mm256_sub_ps(a, b); }
    static V Mul(V a, V b) { return _mm256_mul_ps(a, b); }
    // a b + c, a b - c and c - a b, each rounded once.
    static V Fma(V a, V b, V c) { return _mm256_fmadd_ps(a, b, c); }
    static V Fms(V a, V b, V c) { return _mm256_fmsub_ps(a, b, c); }
    static V Fnma(V a, V b, V c) { return _mm256_fnmadd_ps(a, b, c); }
    // A NaN in b gives b: callers put the value to keep second.
    static V Min(V a, V b) { return _mm256_min_ps(a, b); }
    static V Abs(V a) { return _mm256_andnot_ps(_mm256_set1_ps(-0.0f), a); }
    static V CopySign(V magnitude, V sign) {
        const V bit = _mm256_set1_ps(-0.0f);
        return _mm256_or_ps(_mm256_andnot_ps(bit, magnitude), _mm256_and_ps(bit, sign));
    }
    // The 12-bit reciprocal estimate.
    static V Reciprocal(V a) { return _mm256_rcp_ps(a); }
    static V Truncate(V a) { return _mm256_round_ps(a, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC); }
    static V RoundEven(V a) { return _mm256_round_ps(a, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC); }
    // 2^n for whole numbers n of -126 ... 127.
    static V Exp2Whole(V n) {
        return _mm256_castsi256_ps(
            _mm256_slli_epi32(_mm256_add_epi32(_mm256_cvtps_epi32(n), _mm256_set1_epi32(127)), 23));
    }
    static M Less(V a, V b) { return _mm256_cmp_ps(a, b, _CMP_LT_OQ); }
    static M LessEqual(V a, V b) { return _mm256_cmp_ps(a, b, _CMP_LE_OQ); }
    static M GreaterEqual(V a, V b) { return _mm256_cmp_ps(a, b, _CMP_GE_OQ); }
    static M Greater(V a, V b) { return _mm256_cmp_ps(a, b, _CMP_GT_OQ); }
    static M Equal(V a, V b) { return _mm256_cmp_ps(a, b, _CMP_EQ_OQ); }
    static M IsNan(V a) { return _mm256_cmp_ps(a, a, _CMP_UNORD_Q); }
    static M MaskOr(M a, M b) { return _mm256_or_ps(a, b); }
    static V Select(M mask, V ifSet, V ifClear) { return _mm256_blendv_ps(ifClear, ifSet, mask); }
    // 0..1: an odd integer part mirrors, an even one repeats; 0 from 2^31 up
    // and for NaN, where the integer conversion has no meaning.
    static V FoldMagnitude(V m) {
        const __m256i n = _mm256_cvttps_epi32(m);
        const V f = _mm256_sub_ps(m, _mm256_cvtepi32_ps(n));
        const __m256i odd = _mm256_cmpeq_epi32(_mm256_and_si256(n, _mm256_set1_epi32(1)), _mm256_set1_epi32(1));
        const V folded = Select(_mm256_castsi256_ps(odd), _mm256_sub_ps(_mm256_set1_ps(1.0f), f), f);
        return _mm256_and_ps(Less(m, _mm256_set1_ps(2147483648.0f)), folded);
    }
};

struct Lanes4 {
    using V = __m128;
    using M = __m128;
    static constexpr int32_t kWidth = 4;
    static V Set(float v) { return _mm_set1_ps(v); }
    static V Load(const float* p) { return _mm_loadu_ps(p); }
    static void Store(float* p, V v) { _mm_storeu_ps(p, v); }
    static V Add(V a, V b) { return _mm_add_ps(a, b); }
    static V Sub(V a, V b) { return _mm_sub_ps(a, b); }
    static V Mul(V a, V b) { return _mm_mul_ps(a, b); }
    static V Fma(V a, V b, V c) { return _mm_fmadd_ps(a, b, c); }
    static V Fms(V a, V b, V c) { return _mm_fmsub_ps(a, b, c); }
    static V Fnma(V a, V b, V c) { return _mm_fnmadd_ps(a, b, c); }
    static V Min(V a, V b) { return _mm_min_ps(a, b); }
    static V Abs(V a) { return _mm_andnot_ps(_mm_set1_ps(-0.0f), a); }
    static V CopySign(V magnitude, V sign) {
        const V bit = _mm_set1_ps(-0.0f);
        return _mm_or_ps(_mm_andnot_ps(bit, magnitude), _mm_and_ps(bit, sign));
    }
    static V Reciprocal(V a) { return _mm_rcp_ps(a); }
    static V Truncate(V a) { return _mm_round_ps(a, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC); }
    static V RoundEven(V a) { return _mm_round_ps(a, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC); }
    static V Exp2Whole(V n) {
        return _mm_castsi128_ps(_mm_slli_epi32(_mm_add_epi32(_mm_cvtps_epi32(n), _mm_set1_epi32(127)), 23));
    }
    static M Less(V a, V b) { return _mm_cmp_ps(a, b, _CMP_LT_OQ); }
    static M LessEqual(V a, V b) { return _mm_cmp_ps(a, b, _CMP_LE_OQ); }
    static M GreaterEqual(V a, V b) { return _mm_cmp_ps(a, b, _CMP_GE_OQ); }
    static M Greater(V a, V b) { return _mm_cmp_ps(a, b, _CMP_GT_OQ); }
    static M Equal(V a, V b) { return _mm_cmp_ps(a, b, _CMP_EQ_OQ); }
    static M IsNan(V a) { return _mm_cmp_ps(a, a, _CMP_UNORD_Q); }
    static M MaskOr(M a, M b) { return _mm_or_ps(a, b); }
    static V Select(M mask, V ifSet, V ifClear) { return _mm_blendv_ps(ifClear, ifSet, mask); }
    static V FoldMagnitude(V m) {
        const __m128i n = _mm_cvttps_epi32(m);
        const V f = _mm_sub_ps(m, _mm_cvtepi32_ps(n));
        const __m128i odd = _mm_cmpeq_epi32(_mm_and_si128(n, _mm_set1_epi32(1)), _mm_set1_epi32(1));
        const V folded = Select(_mm_castsi128_ps(odd), _mm_sub_ps(_mm_set1_ps(1.0f), f), f);
        return _mm_and_ps(Less(m, _mm_set1_ps(2147483648.0f)), folded);
    }
};

}  // namespace
}  // namespace SimdKernels
