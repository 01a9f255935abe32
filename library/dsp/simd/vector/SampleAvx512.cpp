// AVX-512 build of the cubic read and the slope gain, compiled with the
// AVX-512 flags. The position fill and the byte scrambler have no AVX-512
// build (the fill's base build serves every level, the scrambler's base
// build level 9). Only builtins, intrinsics and functions compiled elsewhere
// are called (see SimdKernelTable.h); the inline logarithm and exponential
// of ApproxAvx2.h have internal linkage and run here on 256-bit halves.
#include <immintrin.h>

#include <cstdint>

#include "dsp/simd/approximations/ApproxAvx2.h"
#include "dsp/simd/vector/CubicReadFrame.h"
#include "dsp/simd/vector/SampleBuilds.h"

namespace SimdKernels {

namespace {

constexpr __mmask8 kAll8 = 0xFF;
using cubic::ClampIndex;

// The four-point spline of y-1, y0, y1, y2 at e = fraction 2^-32 (half weight
// fraction 2^-33): A = 3 (y0 - y1) + (y2 - y-1), B = (2 y1 + y-1) -
// 0.5 (5 y0 + y2), C = 0.5 (y1 - y-1), out = ((A e/2 + B) e + C) e + y0, each
// step fused. The same operations in the 8- and 4-lane steps and the tail.
template <class V>
inline V Spline(V ym1, V y0, V y1, V y2, V e, V h, V (*fma)(V, V, V), V (*splat)(float)) {
    const V a = fma(splat(3.0f), y0 - y1, y2 - ym1);
    const V b = fma(splat(-0.5f), fma(splat(5.0f), y0, y2), fma(splat(2.0f), y1, ym1));
    const V c = splat(0.5f) * (y1 - ym1);
    return fma(fma(fma(a, h, b), e, c), e, y0);
}
inline __m256 Fma8(__m256 a, __m256 b, __m256 c) { return _mm256_fmadd_ps(a, b, c); }
inline __m256 Splat8(float v) { return _mm256_set1_ps(v); }
inline float Fma1(float a, float b, float c) { return __builtin_fmaf(a, b, c); }
inline float Splat1(float v) { return v; }

// Eight (or, with Lanes 4, four) outputs from their positions: the taps by
// contiguous loads when the group's indices are consecutive and inside the
// buffer, by gathers when they are inside but not consecutive, lane by lane
// with clamped indices near the buffer's ends.
template <int Lanes>
inline void CubicStep(const float* source, int64_t last, float* out, const int64_t* positions) {
    alignas(64) int64_t eight[8];
    for (int k = 0; k < 8; ++k) eight[k] = positions[k < Lanes ? k : Lanes - 1];
    const __m512i p = _mm512_load_si512(eight);
    const __m256i index = _mm512_maskz_cvtepi64_epi32(kAll8, _mm512_maskz_srai_epi64(kAll8, p, 32));
    const __m256i fraction = _mm512_maskz_cvtepi64_epi32(kAll8, p);
    const __m256 f = _mm256_cvtepu32_ps(fraction);
    const __m256 e = f * _mm256_set1_ps(1.0f / 4294967296.0f);
    const __m256 h = f * _mm256_set1_ps(1.0f / 8589934592.0f);
    const int64_t first = eight[0] >> 32, end = eight[Lanes - 1] >> 32;
    __m256 y[4];
    if (first >= 1 && end + 2 <= last) {
        if (end == first + Lanes - 1) {
            const float* s = source + first - 1;
            for (int t = 0; t < 4; ++t)
                y[t] = Lanes == 8 ? _mm256_loadu_ps(s + t) : _mm256_castps128_ps256(_mm_loadu_ps(s + t));
        } else {
            for (int t = 0; t < 4; ++t)
                y[t] = _mm256_mmask_i32gather_ps(_mm256_setzero_ps(), kAll8, index, source + t - 1, 4);
        }
    } else {
        alignas(32) float taps[4][8];
        for (int k = 0; k < 8; ++k) {
            const int64_t idx = eight[k] >> 32;
            for (int t = 0; t < 4; ++t) taps[t][k] = source[ClampIndex(idx - 1 + t, last)];
        }
        for (int t = 0; t < 4; ++t) y[t] = _mm256_load_ps(taps[t]);
    }
    const __m256 v = Spline<__m256>(y[0], y[1], y[2], y[3], e, h, Fma8, Splat8);
    if (Lanes == 8)
        _mm256_storeu_ps(out, v);
    else
        _mm_storeu_ps(out, _mm256_castps256_ps128(v));
}

// The interpolation loop: eight at a time, then four at a time, then one.
void VariableRateCubicReadLoop_Avx512(const float* source, int64_t last, float* out,
                                      const cubic::PositionEntry* positions, int32_t n) {
    int32_t i = 0;
    for (; i + 8 <= n; i += 8) CubicStep<8>(source, last, out + i, positions + i);
    for (; i + 4 <= n; i += 4) CubicStep<4>(source, last, out + i, positions + i);
    for (; i < n; ++i) {
        const int64_t k = positions[i] >> 32;
        const float f = static_cast<float>(static_cast<uint32_t>(positions[i]));
        out[i] = Spline<float>(source[ClampIndex(k - 1, last)], source[ClampIndex(k, last)],
                               source[ClampIndex(k + 1, last)], source[ClampIndex(k + 2, last)],
                               f * (1.0f / 4294967296.0f), f * (1.0f / 8589934592.0f), Fma1, Splat1);
    }
}

// in * exp(f ln(max(t, 1))) over eight lanes.
inline __m256 SlopeGain(__m256 t, __m256 x, __m256 f) {
    const __m256 g = approx::ApproxExpF32(approx::ApproxLogF32(_mm256_max_ps(t, _mm256_set1_ps(1.0f))) * f);
    return x * g;
}

}  // namespace

void VariableRateCubicRead_Avx512(float* out, int32_t count, const float* source, int32_t limit, double startPosition,
                                  double rate) {
    cubic::Read(out, count, source, limit, startPosition, rate, VariableRateCubicReadLoop_Avx512);
}

namespace {

// out[i] = in[i] * exp(f ln(max(t[i], 1))) over one chunk: 16 lanes as two
// 8-lane halves, then 8, then 4, then the math library.
void DbGainRampLoop_Avx512(const float* f, float* out, const float* in, const float* t, int32_t n) {
    const __m256 vf = _mm256_set1_ps(*f);
    int32_t i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m256 lo = SlopeGain(_mm256_load_ps(t + i), _mm256_loadu_ps(in + i), vf);
        const __m256 hi = SlopeGain(_mm256_load_ps(t + i + 8), _mm256_loadu_ps(in + i + 8), vf);
        _mm512_storeu_ps(out + i, _mm512_insertf32x8(_mm512_castps256_ps512(lo), hi, 1));
    }
    for (; i + 8 <= n; i += 8) _mm256_storeu_ps(out + i, SlopeGain(_mm256_load_ps(t + i), _mm256_loadu_ps(in + i), vf));
    for (; i + 4 <= n; i += 4) {
        const __m256 v = _mm256_castps128_ps256(_mm_load_ps(t + i));
        const __m256 x = _mm256_castps128_ps256(_mm_loadu_ps(in + i));
        _mm_storeu_ps(out + i, _mm256_castps256_ps128(SlopeGain(v, x, vf)));
    }
    for (; i < n; ++i) {
        const float v = t[i] > 1.0f ? t[i] : 1.0f;
        out[i] = in[i] * __builtin_expf(*f * __builtin_logf(v));
    }
}

}  // namespace

void DbGainRamp_Avx512(float* out, const float* in, int32_t n, double slope, double sampleRate) {
    if (n <= 0) return;
    const float f = static_cast<float>(slope * 0.16609640474436813);
    // 40 n in double: the 32-bit product would overflow above 53687091 bins.
    const double c = 1.0 / (40.0 * static_cast<double>(n));
    const double rc = sampleRate * c;
    alignas(64) float table[1024];
    for (int32_t first = 0; first < n; first += 1024) {
        const int32_t m = n - first < 1024 ? n - first : 1024;
        const int32_t grouped = m / 8 * 8;
        for (int32_t j = 0; j < grouped; ++j) table[j] = static_cast<float>(rc * static_cast<double>(first + j));
        for (int32_t j = grouped; j < m; ++j)
            table[j] = static_cast<float>(c * (static_cast<double>(first + j) * sampleRate));
        DbGainRampLoop_Avx512(&f, out + first, in + first, table, m);
    }
}

}  // namespace SimdKernels
