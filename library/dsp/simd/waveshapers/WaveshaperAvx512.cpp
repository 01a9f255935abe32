// AVX-512 build of the waveshaper selector, compiled with the AVX-512 flags:
// every curve's block kernels run sixteen samples at a time, then one step of
// eight and one of four, the last 0 to 3 through the base build's kernel; the
// polynomial curves (Cubic, Parabola) bit for bit as the base build, the
// others with fused quotients (the 14-bit reciprocal estimate in the 16-lane
// steps) and inline approximations of sin, tanh and atan. The antialiased
// kernels run one sample at a time with fused multiply-adds, Sine and
// Rational as the AVX2 build's, which this build hands out.
#include "dsp/simd/waveshapers/WaveshaperBuilds.h"
#include "dsp/simd/waveshapers/WaveshaperLanesAvx2.h"
#include "dsp/simd/waveshapers/WaveshaperWideBody.h"

#include <immintrin.h>

namespace SimdKernels {

namespace {

struct Lanes16 {
    using V = __m512;
    using M = __mmask16;
    static constexpr int32_t kWidth = 16;
    static V Set(float v) { return _mm512_set1_ps(v); }
    static V Load(const float* p) { return _mm512_loadu_ps(p); }
    static void Store(float* p, V v) { _mm512_storeu_ps(p, v); }
    static M FirstLanes(int32_t n) { return static_cast<M>((1u << n) - 1u); }
    static V LoadFirst(const float* p, int32_t n) { return _mm512_maskz_loadu_ps(FirstLanes(n), p); }
    static void StoreFirst(float* p, V v, int32_t n) { _mm512_mask_storeu_ps(p, FirstLanes(n), v); }
    static V Add(V a, V b) { return _mm512_add_ps(a, b); }
    static V Sub(V a, V b) { return _mm512_sub_ps(a, b); }
    static V Mul(V a, V b) { return _mm512_mul_ps(a, b); }
    // The zero-masked forms with every lane set: the unmasked intrinsics start
    // from an undefined vector, which the compiler reports as uninitialised.
    static constexpr M kAll = 0xffff;
    static V Min(V a, V b) { return _mm512_maskz_min_ps(kAll, a, b); }
    static V Fma(V a, V b, V c) { return _mm512_fmadd_ps(a, b, c); }
    static V Fms(V a, V b, V c) { return _mm512_fmsub_ps(a, b, c); }
    static V Fnma(V a, V b, V c) { return _mm512_fnmadd_ps(a, b, c); }
    // The 14-bit reciprocal estimate.
    static V Reciprocal(V a) { return _mm512_maskz_rcp14_ps(kAll, a); }
    static V Truncate(V a) { return _mm512_maskz_roundscale_ps(kAll, a, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC); }
    static V RoundEven(V a) {
        return _mm512_maskz_roundscale_ps(kAll, a, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
    }
    // 2^n for whole numbers n of -126 ... 127.
    static V Exp2Whole(V n) {
        return _mm512_castsi512_ps(_mm512_maskz_slli_epi32(
            kAll, _mm512_add_epi32(_mm512_maskz_cvtps_epi32(kAll, n), _mm512_set1_epi32(127)), 23));
    }
    static V Abs(V a) {
        return _mm512_castsi512_ps(_mm512_and_si512(_mm512_castps_si512(a), _mm512_set1_epi32(0x7fffffff)));
    }
    static V CopySign(V magnitude, V sign) {
        // Bits from the sign where the mask is set, from the magnitude elsewhere.
        return _mm512_castsi512_ps(_mm512_ternarylogic_epi32(_mm512_set1_epi32(INT32_MIN), _mm512_castps_si512(sign),
                                                             _mm512_castps_si512(magnitude), 0xca));
    }
    static M Less(V a, V b) { return _mm512_cmp_ps_mask(a, b, _CMP_LT_OQ); }
    static M LessEqual(V a, V b) { return _mm512_cmp_ps_mask(a, b, _CMP_LE_OQ); }
    static M GreaterEqual(V a, V b) { return _mm512_cmp_ps_mask(a, b, _CMP_GE_OQ); }
    static M Equal(V a, V b) { return _mm512_cmp_ps_mask(a, b, _CMP_EQ_OQ); }
    static M MaskOr(M a, M b) { return static_cast<M>(a | b); }
    static M Greater(V a, V b) { return _mm512_cmp_ps_mask(a, b, _CMP_GT_OQ); }
    static M IsNan(V a) { return _mm512_cmp_ps_mask(a, a, _CMP_UNORD_Q); }
    static V Select(M mask, V ifSet, V ifClear) { return _mm512_mask_blend_ps(mask, ifClear, ifSet); }
    // 0..1: an odd integer part mirrors, an even one repeats; 0 from 2^31 up
    // and for NaN, where the integer conversion has no meaning.
    static V FoldMagnitude(V m) {
        const __m512i n = _mm512_maskz_cvttps_epi32(kAll, m);
        const V f = _mm512_sub_ps(m, _mm512_maskz_cvtepi32_ps(kAll, n));
        const M odd = _mm512_test_epi32_mask(n, _mm512_set1_epi32(1));
        const V folded = Select(odd, _mm512_sub_ps(_mm512_set1_ps(1.0f), f), f);
        return _mm512_maskz_mov_ps(Less(m, _mm512_set1_ps(2147483648.0f)), folded);
    }
};

using Lanes = Lanes16;

}  // namespace

#define VEXHOLT_WAVESHAPER_LANES Lanes16, Lanes8, Lanes4
VEXHOLT_WAVESHAPER_WIDE_BUILD(Avx512, WaveshaperSineAntialiased_Avx2, WaveshaperRationalAntialiased_Avx2)
#undef VEXHOLT_WAVESHAPER_LANES

}  // namespace SimdKernels
