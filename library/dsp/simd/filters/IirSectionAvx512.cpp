// AVX-512 build of the IIR section kernels, compiled with the AVX-512 flags:
// the block forms of IirSectionWideBody.h (four samples per step, so four
// double lanes), and the several-channel section eight channels per vector
// (the rest four and two at a time, then one). Slot 151 has no AVX-512 build.
#include "dsp/simd/filters/IirSectionBuilds.h"
#include "dsp/simd/filters/IirSectionChannelsWideLanes.h"
#include "dsp/simd/filters/IirSectionWideBody.h"

namespace SimdKernels {

namespace {

struct Avx512Build {};

struct Lanes8 {
    using V = __m512d;
    static constexpr int kWidth = 8;
    static constexpr __mmask8 kAll = 0xFF;
    static V Set(double v) { return _mm512_set1_pd(v); }
    static V Add(V a, V b) { return _mm512_add_pd(a, b); }
    static V Mul(V a, V b) { return _mm512_mul_pd(a, b); }
    // The zero-masked forms with every lane set are the plain operations;
    // GCC 12 warns about the plain forms' undefined start value.
    static V Clamp(V v) {
        return _mm512_maskz_max_pd(kAll, _mm512_maskz_min_pd(kAll, v, _mm512_set1_pd(kIirOutputLimit)),
                                   _mm512_set1_pd(-kIirOutputLimit));
    }
    static int Outside(V v) {
        return _mm512_cmp_pd_mask(_mm512_abs_pd(v), _mm512_set1_pd(kIirOutputLimit), _CMP_NLE_UQ);
    }
    // As the two-lane type's, on the magnitudes: the largest, the last
    // output's NaN kept (the maximum gives its second operand there).
    static int OutsideAny4(const V* y) {
        const V m = _mm512_maskz_max_pd(
            kAll,
            _mm512_maskz_max_pd(kAll, _mm512_maskz_max_pd(kAll, _mm512_abs_pd(y[0]), _mm512_abs_pd(y[1])),
                                _mm512_abs_pd(y[2])),
            _mm512_abs_pd(y[3]));
        return _mm512_cmp_pd_mask(m, _mm512_set1_pd(kIirOutputLimit), _CMP_NLE_UQ);
    }
    static V LoadLanes(const double* p) { return _mm512_load_pd(p); }
    static void StoreLanes(double* p, V v) { _mm512_store_pd(p, v); }
    // Channels 0-3 and 4-7 transposed apart, each sample's two halves joined.
    static void Load4(const float* const* in, int32_t i, V* x) {
        __m128 a0 = _mm_loadu_ps(in[0] + i), a1 = _mm_loadu_ps(in[1] + i);
        __m128 a2 = _mm_loadu_ps(in[2] + i), a3 = _mm_loadu_ps(in[3] + i);
        __m128 b0 = _mm_loadu_ps(in[4] + i), b1 = _mm_loadu_ps(in[5] + i);
        __m128 b2 = _mm_loadu_ps(in[6] + i), b3 = _mm_loadu_ps(in[7] + i);
        _MM_TRANSPOSE4_PS(a0, a1, a2, a3);
        _MM_TRANSPOSE4_PS(b0, b1, b2, b3);
        x[0] = _mm512_maskz_cvtps_pd(kAll, _mm256_set_m128(b0, a0));
        x[1] = _mm512_maskz_cvtps_pd(kAll, _mm256_set_m128(b1, a1));
        x[2] = _mm512_maskz_cvtps_pd(kAll, _mm256_set_m128(b2, a2));
        x[3] = _mm512_maskz_cvtps_pd(kAll, _mm256_set_m128(b3, a3));
    }
    static void Store4(float* const* out, int32_t i, const V* y) {
        const __m256 s0 = _mm512_maskz_cvtpd_ps(kAll, y[0]), s1 = _mm512_maskz_cvtpd_ps(kAll, y[1]);
        const __m256 s2 = _mm512_maskz_cvtpd_ps(kAll, y[2]), s3 = _mm512_maskz_cvtpd_ps(kAll, y[3]);
        __m128 a0 = _mm256_castps256_ps128(s0), a1 = _mm256_castps256_ps128(s1);
        __m128 a2 = _mm256_castps256_ps128(s2), a3 = _mm256_castps256_ps128(s3);
        __m128 b0 = _mm256_extractf128_ps(s0, 1), b1 = _mm256_extractf128_ps(s1, 1);
        __m128 b2 = _mm256_extractf128_ps(s2, 1), b3 = _mm256_extractf128_ps(s3, 1);
        _MM_TRANSPOSE4_PS(a0, a1, a2, a3);
        _MM_TRANSPOSE4_PS(b0, b1, b2, b3);
        _mm_storeu_ps(out[0] + i, a0);
        _mm_storeu_ps(out[1] + i, a1);
        _mm_storeu_ps(out[2] + i, a2);
        _mm_storeu_ps(out[3] + i, a3);
        _mm_storeu_ps(out[4] + i, b0);
        _mm_storeu_ps(out[5] + i, b1);
        _mm_storeu_ps(out[6] + i, b2);
        _mm_storeu_ps(out[7] + i, b3);
    }
    static void Rest(KBiquadFilter* section, double* const* states, const float* const* in, float* const* out,
                     int32_t channels, int32_t count) {
        iirwide::RunChannels<iirwide::Avx2Lanes<Avx512Build>>(section, states, in, out, channels, count);
    }
};

// A stereo section, the usual call: what the eight-lane road gives two
// channels (its rest's rest, one group of the two-lane type), in a frame
// that saves no register and realigns no stack for the wide groups.
[[gnu::noinline]] void StereoSection(KBiquadFilter* section, double* const* states, const float* const* input,
                                     float* const* output, int32_t count) {
    if (count > 0) iirwide::RunGroup<iirwide::Sse2Lanes<Avx512Build>>(section->c, states, input, output, count);
}

[[gnu::noinline]] void AnySection(KBiquadFilter* section, double* const* states, const float* const* input,
                                  float* const* output, int32_t channels, int32_t count) {
    iirwide::RunChannels<Lanes8>(section, states, input, output, channels, count);
}

}  // namespace

VEXHOLT_IIR_WIDE_BUILDS(Avx512, Avx512Build)

// Each road in a frame of its own, reached by a jump.
void IirSectionChannels_Avx512(KBiquadFilter* section, double* const* states, const float* const* input,
                               float* const* output, int32_t channels, int32_t count) {
    if (channels == 2) return StereoSection(section, states, input, output, count);
    AnySection(section, states, input, output, channels, count);
}

}  // namespace SimdKernels
