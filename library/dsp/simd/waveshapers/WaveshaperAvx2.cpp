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

#define VEXHOLT_WAVESHAPER_WIDE_ROW(Name, Row)                                                                      \
    void Waveshaper##Name##_Avx2(const KShapeParameters* p, KShapeState*, const float* in, float* out, int32_t n) { \
        wide::ShapeBlock<Lanes, waveshaper::Row, waveshaper::Plain>(p, in, out, n);                                 \
    }                                                                                                               \
    void Waveshaper##Name##Fold_Avx2(const KShapeParameters* p, KShapeState*, const float* in, float* out,          \
                                     int32_t n) {                                                                   \
        wide::ShapeBlock<Lanes, waveshaper::Row, waveshaper::Fold>(p, in, out, n);                                  \
    }                                                                                                               \
    void Waveshaper##Name##Knee_Avx2(const KShapeParameters* p, KShapeState*, const float* in, float* out,          \
                                     int32_t n) {                                                                   \
        wide::ShapeBlock<Lanes, waveshaper::Row, waveshaper::Knee>(p, in, out, n);                                  \
    }                                                                                                               \
    void Waveshaper##Name##KneeFold_Avx2(const KShapeParameters* p, KShapeState*, const float* in, float* out,      \
                                         int32_t n) {                                                               \
        wide::ShapeBlock<Lanes, waveshaper::Row, waveshaper::KneeFold>(p, in, out, n);                              \
    }

VEXHOLT_WAVESHAPER_WIDE_ROW(Cubic, Cubic)
VEXHOLT_WAVESHAPER_WIDE_ROW(Parabola, Parabola)

#undef VEXHOLT_WAVESHAPER_WIDE_ROW

WaveshaperKernel WaveshaperSelect_Avx2(uint8_t antialiased, uint8_t knee, uint8_t fold, int32_t type) {
    // The base build decides; a kernel of which this build has its own is
    // exchanged for it.
    static constexpr WaveshaperKernel kOwn[][2] = {
        {WaveshaperCubic_Sse, WaveshaperCubic_Avx2},
        {WaveshaperCubicFold_Sse, WaveshaperCubicFold_Avx2},
        {WaveshaperCubicKnee_Sse, WaveshaperCubicKnee_Avx2},
        {WaveshaperCubicKneeFold_Sse, WaveshaperCubicKneeFold_Avx2},
        {WaveshaperParabola_Sse, WaveshaperParabola_Avx2},
        {WaveshaperParabolaFold_Sse, WaveshaperParabolaFold_Avx2},
        {WaveshaperParabolaKnee_Sse, WaveshaperParabolaKnee_Avx2},
        {WaveshaperParabolaKneeFold_Sse, WaveshaperParabolaKneeFold_Avx2},
    };
    const WaveshaperKernel base = WaveshaperSelect_Sse(antialiased, knee, fold, type);
    for (const auto& row : kOwn)
        if (row[0] == base) return row[1];
    return base;
}

}  // namespace SimdKernels
