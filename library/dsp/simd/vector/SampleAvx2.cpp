// AVX2 build of the single-user kernels, compiled with the AVX2 and FMA
// flags: the cubic read with its Catmull-Rom steps fused, the slope gain
// with the inline logarithm and exponential in its vector blocks, and the
// byte scrambler four bytes a turn. The position fill has no AVX2 build:
// its base build serves every level. Only builtins, intrinsics and functions
// compiled elsewhere are called (see SimdKernelTable.h).
#include <immintrin.h>

#include <cstdint>

#include "dsp/simd/approximations/ApproxAvx2.h"
#include "dsp/simd/vector/CubicReadFrame.h"
#include "dsp/simd/vector/SampleBuilds.h"

namespace SimdKernels {

namespace {

using cubic::ClampIndex;

inline float Fma(float a, float b, float c) { return __builtin_fmaf(a, b, c); }

// One output from its four taps and fraction, the scalar form.
inline float CubicScalar(float y0, float y1, float y2, float y3, uint32_t fraction) {
    const float t = static_cast<float>(fraction) * (1.0f / 4294967296.0f);
    const float inner = Fma(0.5f, Fma(t, Fma(y1 - y2, 3.0f, y3 - y0), -Fma(y1, 5.0f, y3)), Fma(y2, 2.0f, y0));
    return Fma(t, Fma(t, inner, (y2 - y0) * 0.5f), y1);
}

// The Catmull-Rom steps of the vector blocks over eight lanes of taps and
// fractions (the fraction's low 31 bits converted, plus 2^31 when its top
// bit is set).
inline __m256 CubicLanes(__m256 y0, __m256 y1, __m256 y2, __m256 y3, __m256i fraction) {
    const __m256 low = _mm256_cvtepi32_ps(_mm256_and_si256(fraction, _mm256_set1_epi32(0x7FFFFFFF)));
    const __m256 top =
        _mm256_and_ps(_mm256_castsi256_ps(_mm256_srai_epi32(fraction, 31)), _mm256_set1_ps(2147483648.0f));
    const __m256 f = _mm256_add_ps(low, top);
    const __m256 t = _mm256_mul_ps(f, _mm256_set1_ps(1.0f / 4294967296.0f));
    const __m256 th = _mm256_mul_ps(f, _mm256_set1_ps(1.0f / 8589934592.0f));
    const __m256 b = _mm256_fmadd_ps(_mm256_set1_ps(3.0f), _mm256_sub_ps(y1, y2), _mm256_sub_ps(y3, y0));
    const __m256 c = _mm256_fmadd_ps(_mm256_set1_ps(-0.5f), _mm256_fmadd_ps(y1, _mm256_set1_ps(5.0f), y3),
                                     _mm256_fmadd_ps(_mm256_set1_ps(2.0f), y2, y0));
    const __m256 d = _mm256_mul_ps(_mm256_sub_ps(y2, y0), _mm256_set1_ps(0.5f));
    return _mm256_fmadd_ps(_mm256_fmadd_ps(_mm256_fmadd_ps(th, b, c), t, d), t, y1);
}

// The low (fractions) and high (indices) halves of eight positions.
inline void SplitPositions(const int64_t* positions, __m256i* fraction, __m256i* index) {
    const __m256i order = _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7);
    const __m256i a =
        _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(positions)), order);
    const __m256i b =
        _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(positions + 4)), order);
    *fraction = _mm256_permute2x128_si256(a, b, 0x20);
    *index = _mm256_permute2x128_si256(a, b, 0x31);
}

// The outputs of the used positions: 8-lane blocks, one 4-lane block, the
// rest one at a time. In a block whose indices all lie inside the source the
// taps come by contiguous loads when the indices are consecutive, else by
// gathers; near the ends of the source each lane's taps are read one by one
// with the indices held inside source[0 .. last]. (Positions only grow, so
// the first and last lane bound the block.)
void CubicReadBody_Avx2(const float* source, int64_t last, float* out, const cubic::PositionEntry* positions,
                        int32_t n) {
    auto block = [&](int32_t i, bool full) {
        const int lanes = full ? 8 : 4;
        alignas(32) int64_t eight[8];
        for (int k = 0; k < 8; ++k) eight[k] = positions[i + (k < lanes ? k : lanes - 1)];
        __m256i fraction, index;
        SplitPositions(eight, &fraction, &index);
        const int64_t first = eight[0] >> 32;
        const int64_t lastIndex = eight[lanes - 1] >> 32;
        __m256 y0, y1, y2, y3;
        if (first >= 1 && lastIndex + 2 <= last) {
            if (lastIndex == first + lanes - 1) {
                const float* s = source + first;
                if (full) {
                    y0 = _mm256_loadu_ps(s - 1);
                    y1 = _mm256_loadu_ps(s);
                    y2 = _mm256_loadu_ps(s + 1);
                    y3 = _mm256_loadu_ps(s + 2);
                } else {  // no read past the block's own taps
                    y0 = approx::LoadHalfPs(s - 1);
                    y1 = approx::LoadHalfPs(s);
                    y2 = approx::LoadHalfPs(s + 1);
                    y3 = approx::LoadHalfPs(s + 2);
                }
            } else {
                y0 = _mm256_i32gather_ps(source - 1, index, 4);
                y1 = _mm256_i32gather_ps(source, index, 4);
                y2 = _mm256_i32gather_ps(source + 1, index, 4);
                y3 = _mm256_i32gather_ps(source + 2, index, 4);
            }
        } else {
            alignas(32) float taps[4][8];
            for (int k = 0; k < 8; ++k) {
                const int64_t idx = eight[k] >> 32;
                for (int t = 0; t < 4; ++t) taps[t][k] = source[ClampIndex(idx - 1 + t, last)];
            }
            y0 = _mm256_load_ps(taps[0]);
            y1 = _mm256_load_ps(taps[1]);
            y2 = _mm256_load_ps(taps[2]);
            y3 = _mm256_load_ps(taps[3]);
        }
        const __m256 y = CubicLanes(y0, y1, y2, y3, fraction);
        if (full)
            _mm256_storeu_ps(out + i, y);
        else
            approx::StoreHalfPs(out + i, y);
    };
    const int32_t done = approx::ForBlocksF32(n, block);
    for (int32_t i = done; i < n; ++i) {
        const int64_t k = positions[i] >> 32;
        const uint32_t fraction = static_cast<uint32_t>(positions[i]);
        out[i] = CubicScalar(source[ClampIndex(k - 1, last)], source[ClampIndex(k, last)],
                             source[ClampIndex(k + 1, last)], source[ClampIndex(k + 2, last)], fraction);
    }
}

}  // namespace

void VariableRateCubicRead_Avx2(float* out, int32_t count, const float* source, int32_t limit, double startPosition,
                                double rate) {
    cubic::Read(out, count, source, limit, startPosition, rate, CubicReadBody_Avx2);
}

namespace {

// out[i] = in[i] * max(r[i], 1)^f over one chunk: the approximations in 8- and
// 4-lane blocks, the math library for the last n mod 4 bins.
void DbGainRampBody_Avx2(const float* f, float* out, const float* in, const float* r, int32_t n) {
    const __m256 vf = _mm256_set1_ps(*f), one = _mm256_set1_ps(1.0f);
    const int32_t done = approx::ForBlocksF32(n, [&](int32_t i, bool full) {
        const __m256 v = full ? _mm256_load_ps(r + i) : approx::LoadHalfPs(r + i);
        const __m256 g = approx::ApproxExpF32(_mm256_mul_ps(approx::ApproxLogF32(_mm256_max_ps(v, one)), vf));
        const __m256 x = full ? _mm256_loadu_ps(in + i) : approx::LoadHalfPs(in + i);
        const __m256 y = _mm256_mul_ps(g, x);
        if (full)
            _mm256_storeu_ps(out + i, y);
        else
            approx::StoreHalfPs(out + i, y);
    });
    for (int32_t i = done; i < n; ++i) {
        const float v = r[i] > 1.0f ? r[i] : 1.0f;
        out[i] = __builtin_expf(__builtin_logf(v) * *f) * in[i];
    }
}

}  // namespace

void DbGainRamp_Avx2(float* out, const float* in, int32_t n, double slope, double sampleRate) {
    if (n <= 0) return;
    const float f = static_cast<float>(slope * 0.16609640474436813);
    // 40 n formed in double: the same value as the 32-bit product wherever
    // that does not overflow.
    const double c = 1.0 / (40.0 * static_cast<double>(n));
    const double rc = sampleRate * c;
    alignas(32) float ratio[1024];
    for (int32_t first = 0; first < n; first += 1024) {
        const int32_t m = n - first < 1024 ? n - first : 1024;
        const int32_t grouped = m / 4 * 4;
        for (int32_t j = 0; j < grouped; ++j) ratio[j] = static_cast<float>(static_cast<double>(first + j) * rc);
        for (int32_t j = grouped; j < m; ++j)
            ratio[j] = static_cast<float>((static_cast<double>(first + j) * sampleRate) * c);
        DbGainRampBody_Avx2(&f, out + first, in + first, ratio, m);
    }
}

int32_t ByteScrambler_Avx2(uint8_t* buffer, int32_t length, uint8_t* state) {
    if (length <= 0) return 0;
    uint8_t key = *state;
    auto next = [](uint8_t k) { return static_cast<uint8_t>(static_cast<uint8_t>(k + 0x6D) ^ 0xA5); };
    int32_t i = 0;
    for (; i + 4 <= length; i += 4) {
        const uint8_t k1 = next(key), k2 = next(k1), k3 = next(k2);
        const uint32_t keys = static_cast<uint32_t>(key) | (static_cast<uint32_t>(k1) << 8) |
                              (static_cast<uint32_t>(k2) << 16) | (static_cast<uint32_t>(k3) << 24);
        uint32_t word;
        __builtin_memcpy(&word, buffer + i, 4);
        word ^= keys;
        __builtin_memcpy(buffer + i, &word, 4);
        key = next(k3);
    }
    for (; i < length; ++i) {
        buffer[i] ^= key;
        key = next(key);
    }
    *state = key;
    return 0;
}

}  // namespace SimdKernels
