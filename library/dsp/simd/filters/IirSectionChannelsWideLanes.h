#pragma once
// The four-channel lane type of the several-channel section kernel, for the
// build files compiled with the AVX2 flags (the AVX2 build, and the AVX-512
// build for the channels left over from its groups of eight). Tag is a type
// of the build file's unnamed namespace, so each file has its own copy.
#include <immintrin.h>

#include "dsp/simd/filters/IirSectionChannelsBody.h"

namespace SimdKernels::iirwide {

template <class Tag>
struct Avx2Lanes {
    using V = __m256d;
    static constexpr int kWidth = 4;
    static V Set(double v) { return _mm256_set1_pd(v); }
    static V Add(V a, V b) { return _mm256_add_pd(a, b); }
    static V Mul(V a, V b) { return _mm256_mul_pd(a, b); }
    static V Clamp(V v) {
        return _mm256_max_pd(_mm256_min_pd(v, _mm256_set1_pd(kIirOutputLimit)), _mm256_set1_pd(-kIirOutputLimit));
    }
    // As the two-lane type's: the square against the limit's square.
    static int Outside(V v) {
        return _mm256_movemask_pd(
            _mm256_cmp_pd(_mm256_mul_pd(v, v), _mm256_set1_pd(kIirOutputLimit * kIirOutputLimit), _CMP_NLE_UQ));
    }
    // As the two-lane type's: the largest square, the last output's NaN kept.
    static int OutsideAny4(const V* y) {
        const V m = _mm256_max_pd(_mm256_max_pd(_mm256_max_pd(_mm256_mul_pd(y[0], y[0]), _mm256_mul_pd(y[1], y[1])),
                                                _mm256_mul_pd(y[2], y[2])),
                                  _mm256_mul_pd(y[3], y[3]));
        return _mm256_movemask_pd(_mm256_cmp_pd(m, _mm256_set1_pd(kIirOutputLimit * kIirOutputLimit), _CMP_NLE_UQ));
    }
    static V LoadLanes(const double* p) { return _mm256_load_pd(p); }
    static void StoreLanes(double* p, V v) { _mm256_store_pd(p, v); }
    // Four samples of four channels as four rows of one sample each.
    static void Load4(const float* const* in, int32_t i, V* x) {
        __m128 r0 = _mm_loadu_ps(in[0] + i), r1 = _mm_loadu_ps(in[1] + i);
        __m128 r2 = _mm_loadu_ps(in[2] + i), r3 = _mm_loadu_ps(in[3] + i);
        _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
        x[0] = _mm256_cvtps_pd(r0);
        x[1] = _mm256_cvtps_pd(r1);
        x[2] = _mm256_cvtps_pd(r2);
        x[3] = _mm256_cvtps_pd(r3);
    }
    static void Store4(float* const* out, int32_t i, const V* y) {
        __m128 r0 = _mm256_cvtpd_ps(y[0]), r1 = _mm256_cvtpd_ps(y[1]);
        __m128 r2 = _mm256_cvtpd_ps(y[2]), r3 = _mm256_cvtpd_ps(y[3]);
        _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
        _mm_storeu_ps(out[0] + i, r0);
        _mm_storeu_ps(out[1] + i, r1);
        _mm_storeu_ps(out[2] + i, r2);
        _mm_storeu_ps(out[3] + i, r3);
    }
    static void Rest(KBiquadFilter* section, double* const* states, const float* const* in, float* const* out,
                     int32_t channels, int32_t count) {
        RunChannels<Sse2Lanes<Tag>>(section, states, in, out, channels, count);
    }
};

}  // namespace SimdKernels::iirwide
