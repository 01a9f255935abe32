// AVX2 build of the waveshaper selector, compiled with the AVX2 flags: the
// polynomial curves (Cubic, Parabola) run eight samples at a time, bit for
// bit as the base build; the other curves and every antialiased form are the
// base build's kernels.
#include "dsp/simd/waveshapers/WaveshaperBuilds.h"
#include "dsp/simd/waveshapers/WaveshaperWideBody.h"

#include <immintrin.h>

namespace SimdKernels {

namespace {

struct Lanes {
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
    static V Min(V a, V b) { return _mm256_min_ps(a, b); }
    static V Abs(V a) { return _mm256_andnot_ps(_mm256_set1_ps(-0.0f), a); }
    static V CopySign(V magnitude, V sign) {
        const V bit = _mm256_set1_ps(-0.0f);
        return _mm256_or_ps(_mm256_andnot_ps(bit, magnitude), _mm256_and_ps(bit, sign));
    }
    static M Less(V a, V b) { return _mm256_cmp_ps(a, b, _CMP_LT_OQ); }
    static M GreaterEqual(V a, V b) { return _mm256_cmp_ps(a, b, _CMP_GE_OQ); }
    static M Greater(V a, V b) { return _mm256_cmp_ps(a, b, _CMP_GT_OQ); }
    static M IsNan(V a) { return _mm256_cmp_ps(a, a, _CMP_UNORD_Q); }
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

}  // namespace

VEXHOLT_WAVESHAPER_WIDE_BUILD(Avx2)

}  // namespace SimdKernels
