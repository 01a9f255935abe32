// AVX2 build of the single-user kernels, compiled with the AVX2 and FMA
// flags: the cubic read with its Catmull-Rom steps fused, the slope gain
// with the inline logarithm and exponential in its vector blocks, and the
// byte scrambler four bytes a turn. The position fill has no AVX2 build:
// its base build serves every level. Only builtins, intrinsics and functions
// compiled elsewhere are called (see SimdKernelTable.h).
#include <immintrin.h>

#include <cstdint>

#include "dsp/simd/approximations/ApproxAvx2.h"
#include "dsp/simd/vector/SampleBuilds.h"

namespace SimdKernels {

namespace {

constexpr double kFixedOne = 4294967296.0;  // 2^32
constexpr int32_t kPositionChunk = 1024;

inline float Fma(float a, float b, float c) { return __builtin_fmaf(a, b, c); }

bool ToFixed(double value, int64_t* fixed) {
    const double scaled = value * kFixedOne;
    if (!(scaled > -9223372036854775808.0 && scaled < 9223372036854775808.0)) return false;
    *fixed = static_cast<int64_t>(scaled);
    return true;
}

inline int64_t ClampIndex(int64_t k, int64_t last) { return k < 0 ? 0 : (k > last ? last : k); }

// One output from its four taps and fraction, the scalar form.
inline float CubicScalar(float y0, float y1, float y2, float y3, uint32_t fraction) {
    const float t = static_cast<float>(fraction) * (1.0f / 4294967296.0f);
    const float inner = Fma(0.5f, Fma(t, Fma(y1 - y2, 3.0f, y3 - y0), -Fma(y1, 5.0f, y3)), Fma(y2, 2.0f, y0));
    return Fma(t, Fma(t, inner, (y2 - y0) * 0.5f), y1);
}

// The outputs of the used positions: 8-lane blocks, one 4-lane block, the
// rest one at a time. Taps come contiguously when a block's indices are
// consecutive and inside the source, else lane by lane with the indices
// held inside source[0 .. last].
void CubicReadBody(const float* source, int64_t last, float* out, const int64_t* positions, int32_t n) {
    auto block = [&](int32_t i, bool full) {
        const int lanes = full ? 8 : 4;
        alignas(32) float taps[4][8] = {};
        alignas(32) float fractions[8] = {};
        const int64_t first = positions[i] >> 32;
        const int64_t lastIndex = positions[i + lanes - 1] >> 32;
        if (lastIndex == first + lanes - 1 && first >= 1 && lastIndex + 2 <= last) {
            for (int t = 0; t < 4; ++t)
                for (int k = 0; k < lanes; ++k) taps[t][k] = source[first - 1 + t + k];
        } else {
            for (int k = 0; k < lanes; ++k) {
                const int64_t idx = positions[i + k] >> 32;
                for (int t = 0; t < 4; ++t) taps[t][k] = source[ClampIndex(idx - 1 + t, last)];
            }
        }
        for (int k = 0; k < lanes; ++k) {
            // The low 31 bits converted, plus 2^31 when the top bit is set.
            const uint32_t f = static_cast<uint32_t>(positions[i + k]);
            fractions[k] = static_cast<float>(static_cast<int32_t>(f & 0x7FFFFFFFu)) + ((f >> 31) ? 2147483648.0f : 0.0f);
        }
        const __m256 y0 = _mm256_load_ps(taps[0]), y1 = _mm256_load_ps(taps[1]);
        const __m256 y2 = _mm256_load_ps(taps[2]), y3 = _mm256_load_ps(taps[3]);
        const __m256 f = _mm256_load_ps(fractions);
        const __m256 t = _mm256_mul_ps(f, _mm256_set1_ps(1.0f / 4294967296.0f));
        const __m256 th = _mm256_mul_ps(f, _mm256_set1_ps(1.0f / 8589934592.0f));
        const __m256 b = _mm256_fmadd_ps(_mm256_set1_ps(3.0f), _mm256_sub_ps(y1, y2), _mm256_sub_ps(y3, y0));
        const __m256 c = _mm256_fmadd_ps(_mm256_set1_ps(-0.5f), _mm256_fmadd_ps(y1, _mm256_set1_ps(5.0f), y3),
                                         _mm256_fmadd_ps(_mm256_set1_ps(2.0f), y2, y0));
        const __m256 d = _mm256_mul_ps(_mm256_sub_ps(y2, y0), _mm256_set1_ps(0.5f));
        const __m256 y = _mm256_fmadd_ps(_mm256_fmadd_ps(_mm256_fmadd_ps(th, b, c), t, d), t, y1);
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
    if (count <= 0) return;
    int64_t start = 0, step = 0;
    int32_t done = 0;
    if (rate > 0.0 && limit >= -1 && ToFixed(startPosition, &start) && ToFixed(rate, &step) && step > 0) {
        const int64_t fixedLimit = static_cast<int64_t>(limit) * 4294967296LL;
        const int64_t last = static_cast<int64_t>(limit) + 1;  // highest index read
        // Positions in stack chunks that continue the fixed-point sequence
        // exactly; the fill has its base build at every level.
        alignas(32) int64_t positions[kPositionChunk];
        int64_t p = start;
        while (done < count) {
            const int32_t n = count - done < kPositionChunk ? count - done : kPositionChunk;
            int32_t counted = 0;
            p = Misc01_Sse(positions, n, p, step, fixedLimit, &counted);
            CubicReadBody(source, last, out + done, positions, counted);
            done += counted;
            if (counted < n) break;
        }
    }
    for (int32_t i = done; i < count; ++i) out[i] = 0.0f;
}

void DbGainRamp_Avx2(float* out, const float* in, int32_t n, double slope, double sampleRate) {
    if (n <= 0) return;
    const float f = static_cast<float>(slope * 0.16609640474436813);
    const double c = 1.0 / static_cast<double>(40 * n);
    const double rc = sampleRate * c;
    alignas(32) float ratio[1024];
    const __m256 vf = _mm256_set1_ps(f), one = _mm256_set1_ps(1.0f);
    for (int32_t first = 0; first < n; first += 1024) {
        const int32_t m = n - first < 1024 ? n - first : 1024;
        const int32_t grouped = m / 4 * 4;
        for (int32_t j = 0; j < grouped; ++j) ratio[j] = static_cast<float>(static_cast<double>(first + j) * rc);
        for (int32_t j = grouped; j < m; ++j)
            ratio[j] = static_cast<float>((static_cast<double>(first + j) * sampleRate) * c);
        const float* src = in + first;
        float* dst = out + first;
        const int32_t done = approx::ForBlocksF32(m, [&](int32_t i, bool full) {
            const __m256 r = full ? _mm256_load_ps(ratio + i) : approx::LoadHalfPs(ratio + i);
            const __m256 g = approx::ApproxExpF32(_mm256_mul_ps(approx::ApproxLogF32(_mm256_max_ps(r, one)), vf));
            const __m256 x = full ? _mm256_loadu_ps(src + i) : approx::LoadHalfPs(src + i);
            const __m256 y = _mm256_mul_ps(g, x);
            if (full)
                _mm256_storeu_ps(dst + i, y);
            else
                approx::StoreHalfPs(dst + i, y);
        });
        for (int32_t i = done; i < m; ++i) {
            const float v = ratio[i] > 1.0f ? ratio[i] : 1.0f;
            dst[i] = __builtin_expf(__builtin_logf(v) * f) * src[i];
        }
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
