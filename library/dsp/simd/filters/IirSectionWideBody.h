#pragma once
// The body of the wide builds of the IIR section kernels (slots 145 to 154),
// written once for the build files compiled with the AVX2 flags or the
// AVX-512 flags. Every function is a template over a tag type of the build
// file's unnamed namespace, so each build file has its own copy and no code
// compiled for a wide instruction set can stand in for the base build's.
//
// The block form: four outputs at once from the section's cached block
// matrix (the recursion expanded over four steps), in four-lane double
// vectors with fused multiply-adds. The contracts are the base build's: any
// count, any alignment, input and output may be the same buffer, nothing
// outside the given buffers is written. Every output, second or fourth order,
// block or single sample, is limited to -100000 ... 100000 with the operand
// order that makes a NaN the upper bound (see LimitLanes), so a section whose
// history took a NaN recovers once the NaN has left its inputs.
#include <immintrin.h>

#include <cmath>
#include <cstdint>
#include <cstring>

#include "dsp/simd/filters/IirCascadeBody.h"
#include "dsp/simd/filters/IirSectionBuilds.h"
#include "dsp/simd/filters/IirSectionChannelsWideLanes.h"
#include "dsp/simd/filters/KBiquadFilter.h"

namespace SimdKernels::iirblock {

// min(v, limit) returns its second operand when v is NaN, so a NaN lane
// leaves as the upper bound; the max then cannot see a NaN.
template <class Tag>
inline __m256d LimitLanes(__m256d v) {
    return _mm256_max_pd(_mm256_min_pd(v, _mm256_set1_pd(kIirOutputLimit)), _mm256_set1_pd(-kIirOutputLimit));
}

// The same rule for one value (minsd/maxsd with the same operand order).
template <class Tag>
inline double LimitOne(double v) {
    const double upper = v < kIirOutputLimit ? v : kIirOutputLimit;
    return upper > -kIirOutputLimit ? upper : -kIirOutputLimit;
}

template <class Tag, int K>
inline __m256d Broadcast(__m256d v) {
    return _mm256_permute4x64_pd(v, K * 0x55);
}

template <class Tag>
inline __m256d Load4(const double* p) {
    return _mm256_loadu_pd(p);
}
template <class Tag>
inline __m256d Load4(const float* p) {
    return _mm256_cvtps_pd(_mm_loadu_ps(p));
}
template <class Tag>
inline void Store4(double* p, __m256d v) {
    _mm256_storeu_pd(p, v);
}
template <class Tag>
inline void Store4(float* p, __m256d v) {
    _mm_storeu_ps(p, _mm256_cvtpd_ps(v));
}

// One biquad sample: s = (F1 y1 + F2 y2) + (b1 x1 + b2 x2), y = b0 x + s
// fused, limited.
template <class Tag>
inline double BiquadSample(const double* c, double x, double y1, double x1, double y2, double x2) {
    const double s = std::fma(c[1], y1, c[3] * y2) + std::fma(c[2], x1, c[4] * x2);
    return LimitOne<Tag>(std::fma(c[0], x, s));
}

// One section over count samples (block steps for count rounded down to four
// when count is 8 or more, single samples for the rest), state updated.
template <class Tag, typename In, typename Out>
void RunSection(KBiquadFilter* section, double* state, const In* in, Out* out, int32_t count) {
    if (count <= 0) return;
    const double* c = section->c;
    double y1 = state[0], x1 = state[1], y2 = state[2], x2 = state[3];
    int32_t i = 0;
    if (count >= 8) {
        if (section->blockMatrix == nullptr || section->changed != 0) detail::CallSectionBlockMatrix(section);
        const double* m = section->blockMatrix;
        const __m256d rowY2 = _mm256_load_pd(m), rowY1 = _mm256_load_pd(m + 4);
        const __m256d row0 = _mm256_load_pd(m + 8), row1 = _mm256_load_pd(m + 12);
        const __m256d row2 = _mm256_load_pd(m + 16), row3 = _mm256_load_pd(m + 20);
        const __m256d b0 = _mm256_set1_pd(c[0]), b1 = _mm256_set1_pd(c[2]), b2 = _mm256_set1_pd(c[4]);
        // Lanes 2 and 3 of prev are x[n-2] and x[n-1] of the block.
        __m256d prev = _mm256_set_pd(x1, x2, 0.0, 0.0);
        __m256d vy1 = _mm256_set1_pd(y1), vy2 = _mm256_set1_pd(y2);
        const int32_t blocks = count & ~3;
        for (; i < blocks; i += 4) {
            // Loaded before the store, so in place is safe.
            const __m256d x = Load4<Tag>(in + i);
            const __m256d xm2 = _mm256_permute2f128_pd(prev, x, 0x21);  // x[k-2]
            const __m256d xm1 = _mm256_shuffle_pd(xm2, x, 0x5);         // x[k-1]
            __m256d ff = _mm256_mul_pd(b0, x);
            ff = _mm256_fmadd_pd(b1, xm1, ff);
            ff = _mm256_fmadd_pd(b2, xm2, ff);
            __m256d y = _mm256_mul_pd(Broadcast<Tag, 0>(ff), row0);
            y = _mm256_fmadd_pd(Broadcast<Tag, 1>(ff), row1, y);
            y = _mm256_fmadd_pd(Broadcast<Tag, 2>(ff), row2, y);
            y = _mm256_fmadd_pd(Broadcast<Tag, 3>(ff), row3, y);
            y = _mm256_fmadd_pd(vy2, rowY2, y);
            y = _mm256_fmadd_pd(vy1, rowY1, y);
            y = LimitLanes<Tag>(y);
            Store4<Tag>(out + i, y);
            vy2 = Broadcast<Tag, 2>(y);
            vy1 = Broadcast<Tag, 3>(y);
            prev = x;
        }
        alignas(32) double lanes[4];
        _mm256_store_pd(lanes, prev);
        x2 = lanes[2];
        x1 = lanes[3];
        y2 = _mm256_cvtsd_f64(vy2);
        y1 = _mm256_cvtsd_f64(vy1);
    }
    for (; i < count; ++i) {
        const double x = static_cast<double>(in[i]);
        const double y = BiquadSample<Tag>(c, x, y1, x1, y2, x2);
        out[i] = static_cast<Out>(y);
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
    }
    state[0] = y1;
    state[1] = x1;
    state[2] = y2;
    state[3] = x2;
}

// The soft saturation of the fed-back value: a fit of tanh below 2.65, then a
// slowly rising line that meets it there.
template <class Tag>
inline double Saturate(double h) {
    if (h >= 2.65) return std::fma(0.016643047382363805, h, 0.9461024711289657);
    const double h2 = h * h;
    const double low = std::fma(-0.5168815521901706, h, 0.04239076087833382);
    const double high = std::fma(0.006991251452063807, h2, std::fma(-0.07531478194505326, h, 0.3059115174837643));
    return std::fma(std::fma(h2, high, low), h2, 0.9987566805102688 * h);
}

template <class Tag>
void RunSaturatedSection(KBiquadFilter* section, double* state, const float* in, float* out, int32_t count,
                         double amount) {
    if (count <= 0) return;
    const double* c = section->c;
    double y1 = state[0], x1 = state[1], y2 = state[2], x2 = state[3];
    for (int32_t i = 0; i < count; ++i) {
        const double x = static_cast<double>(in[i]);
        const double v = BiquadSample<Tag>(c, x, y1, x1, y2, x2);
        out[i] = static_cast<float>(v);
        const double s = std::copysign(Saturate<Tag>(std::fabs(v)), v);
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = std::fma(amount, s - v, v);
    }
    state[0] = y1;
    state[1] = x1;
    state[2] = y2;
    state[3] = x2;
}

// y = g x + k y[n-1], four at a time from the powers of k; not limited.
template <class Tag>
double RunOnePole(float* out, const float* in, int32_t count, double g, double k, double y) {
    if (count <= 0) return y;
    const double k2 = k * k, k3 = k2 * k, k4 = k2 * k2;
    const __m256d r0 = _mm256_set_pd(g * k3, g * k2, g * k, g);
    const __m256d r1 = _mm256_set_pd(g * k2, g * k, g, 0.0);
    const __m256d r2 = _mm256_set_pd(g * k, g, 0.0, 0.0);
    const __m256d r3 = _mm256_set_pd(g, 0.0, 0.0, 0.0);
    const __m256d ry = _mm256_set_pd(k4, k3, k2, k);
    int32_t i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m256d x = _mm256_cvtps_pd(_mm_loadu_ps(in + i));
        __m256d v = _mm256_mul_pd(Broadcast<Tag, 0>(x), r0);
        v = _mm256_fmadd_pd(Broadcast<Tag, 1>(x), r1, v);
        v = _mm256_fmadd_pd(Broadcast<Tag, 2>(x), r2, v);
        v = _mm256_fmadd_pd(Broadcast<Tag, 3>(x), r3, v);
        v = _mm256_fmadd_pd(_mm256_set1_pd(y), ry, v);
        _mm_storeu_ps(out + i, _mm256_cvtpd_ps(v));
        y = _mm256_cvtsd_f64(Broadcast<Tag, 3>(v));
    }
    if (i + 2 <= count) {
        const double x0 = static_cast<double>(in[i]), x1 = static_cast<double>(in[i + 1]);
        const double ya = std::fma(k, y, g * x0);
        const double yb = std::fma(k2, y, std::fma(g * k, x0, g * x1));
        out[i] = static_cast<float>(ya);
        out[i + 1] = static_cast<float>(yb);
        y = yb;
        i += 2;
    }
    if (i < count) {
        y = std::fma(static_cast<double>(in[i]), g, k * y);
        out[i] = static_cast<float>(y);
    }
    return y;
}

// One fourth-order sample from the pair's coefficients, g = x1..x4, y1..y4;
// F4 y4 added last, fused; limited like every stage.
template <class Tag>
inline double PairSample(const double* b, const double* f, double* g, double x) {
    double s = b[0] * x;
    s = std::fma(b[1], g[0], s);
    s = std::fma(b[2], g[1], s);
    s = std::fma(b[3], g[2], s);
    s = std::fma(b[4], g[3], s);
    s = std::fma(f[0], g[4], s);
    s = std::fma(f[1], g[5], s);
    s = std::fma(f[2], g[6], s);
    const double y = LimitOne<Tag>(std::fma(f[3], g[7], s));
    g[3] = g[2];
    g[2] = g[1];
    g[1] = g[0];
    g[0] = x;
    g[7] = g[6];
    g[6] = g[5];
    g[5] = g[4];
    g[4] = y;
    return y;
}

// The pair's block matrix, copied under its lock. The audio thread never
// waits: when another call holds the lock (rebuilding or copying), this call
// runs on the pair's coefficients instead, which are what the matrix is made
// of. Returns false then.
template <class Tag>
bool CopyPairMatrix(KBiquadPairState* pair, double* rows) {
    if (!pair->lock.TryAcquireExclusive()) return false;
    if (pair->changed != 0 || pair->blockMatrix == nullptr) detail::CallPairBlockMatrix(pair);
    std::memcpy(rows, pair->blockMatrix, 48 * sizeof(double));
    pair->lock.ReleaseExclusive();
    return true;
}

template <class Tag>
void RunPair(KBiquadPairState* pair, double* state, double* data, int32_t count) {
    if (count <= 0) return;
    double g[8];
    std::memcpy(g, state, sizeof(g));
    int32_t i = 0;
    alignas(32) double rows[48];
    if (count >= 4 && CopyPairMatrix<Tag>(pair, rows)) {
        __m256d r[12];
        for (int k = 0; k < 12; ++k) r[k] = _mm256_load_pd(rows + 4 * k);
        const int32_t blocks = count & ~3;
        for (; i < blocks; i += 4) {
            const __m256d x = _mm256_loadu_pd(data + i);
            __m256d y = _mm256_mul_pd(Broadcast<Tag, 0>(x), r[4]);
            y = _mm256_fmadd_pd(Broadcast<Tag, 1>(x), r[5], y);
            y = _mm256_fmadd_pd(Broadcast<Tag, 2>(x), r[6], y);
            y = _mm256_fmadd_pd(Broadcast<Tag, 3>(x), r[7], y);
            for (int k = 0; k < 4; ++k) y = _mm256_fmadd_pd(_mm256_set1_pd(g[k]), r[k], y);
            for (int k = 0; k < 4; ++k) y = _mm256_fmadd_pd(_mm256_set1_pd(g[4 + k]), r[8 + k], y);
            y = LimitLanes<Tag>(y);
            _mm256_storeu_pd(data + i, y);
            alignas(32) double xs[4], ys[4];
            _mm256_store_pd(xs, x);
            _mm256_store_pd(ys, y);
            for (int k = 0; k < 4; ++k) {
                g[k] = xs[3 - k];
                g[4 + k] = ys[3 - k];
            }
        }
    }
    for (; i < count; ++i) data[i] = PairSample<Tag>(pair->b, pair->f, g, data[i]);
    std::memcpy(state, g, sizeof(g));
}

// Row r, lane k: y[n+k] of the fourth-order recursion when only value r is 1
// (values x[n-1..n-4], x[n..n+3], y[n-1..n-4]), sums fused.
template <class Tag>
void BuildPairMatrix(KBiquadPairState* pair) {
    double* matrix = pair->blockMatrixArea;
    for (int r = 0; r < 12; ++r) {
        double x[8] = {};  // x[n-4] ... x[n+3] at 0 ... 7
        double y[8] = {};  // y[n-4] ... y[n+3] at 0 ... 7
        if (r < 4) {
            x[3 - r] = 1.0;
        } else if (r < 8) {
            x[r] = 1.0;
        } else {
            y[3 - (r - 8)] = 1.0;
        }
        for (int k = 0; k < 4; ++k) {
            const int t = 4 + k;
            double v = pair->b[0] * x[t];
            for (int j = 1; j <= 4; ++j) v = std::fma(pair->b[j], x[t - j], v);
            for (int j = 1; j <= 4; ++j) v = std::fma(pair->f[j - 1], y[t - j], v);
            y[t] = v;
            matrix[4 * r + k] = v;
        }
    }
    pair->blockMatrix = matrix;
    pair->changed = 0;
}

// h1 .. h4: the feedback recursion's response to a unit value.
template <class Tag>
void BuildSectionMatrix(KBiquadFilter* section) {
    const double a = section->c[1], b = section->c[3];
    const double h1 = a;
    const double h2 = std::fma(a, a, b);
    const double h3 = std::fma(a, h2, a * b);   // a^3 + 2ab
    const double h4 = std::fma(a, h3, b * h2);  // a^4 + 3a^2 b + b^2
    const double rows[24] = {
        b,   b * h1, b * h2, b * h3,  // y[n-2]
        h1,  h2,     h3,     h4,      // y[n-1]
        1.0, h1,     h2,     h3,      // ff[n]
        0.0, 1.0,    h1,     h2,      // ff[n+1]
        0.0, 0.0,    1.0,    h1,      // ff[n+2]
        0.0, 0.0,    0.0,    1.0,     // ff[n+3]
    };
    double* matrix = section->BlockMatrixStorage();
    std::memcpy(matrix, rows, sizeof(rows));
    section->blockMatrix = matrix;
    section->changed = 0;
}

// The wide builds' policy for the cascade body: their own samples, the
// block kernels through the table.
template <class Tag>
struct CascadePolicy {
    static double Biquad(const double* c, double x, double y1, double x1, double y2, double x2) {
        return BiquadSample<Tag>(c, x, y1, x1, y2, x2);
    }
    static double PairSample(const double* b, const double* f, double* g, double x) {
        return iirblock::PairSample<Tag>(b, f, g, x);
    }
    static void Section(KBiquadFilter* s, double* state, const double* in, double* out, int32_t n) {
        detail::CallSection(s, state, in, out, n);
    }
    static void SectionF32(KBiquadFilter* s, double* state, const float* in, float* out, int32_t n) {
        detail::CallSectionF32(s, state, in, out, n);
    }
    static void Pair(KBiquadPairState* p, double* state, double* data, int32_t n) {
        detail::CallPair(p, state, data, n);
    }
    static void Widen(const float* in, double* out, int32_t n) {
        for (int32_t k = 0; k < n; k += 4) Store4<Tag>(out + k, Load4<Tag>(in + k));
    }
    static void Narrow(const double* in, float* out, int32_t n) {
        for (int32_t k = 0; k < n; k += 4) Store4<Tag>(out + k, Load4<Tag>(in + k));
    }
};

}  // namespace SimdKernels::iirblock

// The wide build of every IIR kernel but slot 151 for one build file: Build is
// the file's build suffix (Avx2, Avx512), Tag a type of its unnamed namespace.
// Slot 146 runs the float section's quads, as the base build and the
// several-channel section do: IirProcessSectionChannelsF32 promises the
// caller (the EQ runs a channel pair through it and a lone channel through
// slot 146) bit-identical results.
#define VEXHOLT_IIR_WIDE_BUILDS(Build, Tag)                                                                           \
    void IirSection01_##Build(KBiquadFilter* section, double* state, const double* in, double* out, int32_t count) {  \
        iirblock::RunSection<Tag>(section, state, in, out, count);                                                    \
    }                                                                                                                 \
    /* The float section's quads: the same bits as the base build's. */                                               \
    void IirSection02_##Build(KBiquadFilter* section, double* state, const float* in, float* out, int32_t count) {    \
        iirquad::RunOne<iirquad::Avx2Quad<Tag>>(section->c, state, in, out, count);                                   \
    }                                                                                                                 \
    void IirSection03_##Build(KBiquadFilter* section, double* state, const float* in, float* out, int32_t count,      \
                              double amount) {                                                                        \
        iirblock::RunSaturatedSection<Tag>(section, state, in, out, count, amount);                                   \
    }                                                                                                                 \
    double IirSection04_##Build(float* out, const float* in, int32_t count, double gain, double feedback,             \
                                double state) {                                                                       \
        return iirblock::RunOnePole<Tag>(out, in, count, gain, feedback, state);                                      \
    }                                                                                                                 \
    void IirSection05_##Build(KBiquadPairState* pair, double* state, double* buffer, int32_t count) {                 \
        iirblock::RunPair<Tag>(pair, state, buffer, count);                                                           \
    }                                                                                                                 \
    void IirSection06_##Build(KBiquadPairState* pair, const KBiquadFilter* first, const KBiquadFilter* second) {      \
        IirSection06_Sse(pair, first, second);                                                                        \
    }                                                                                                                 \
    void IirSection08_##Build(KBiquadPairState* pair) { iirblock::BuildPairMatrix<Tag>(pair); }                       \
    void IirSection09_##Build(KBiquadFilter* sections, double* states, int32_t sectionCount, const float* in,         \
                              float* out, int32_t count, uint8_t pair) {                                              \
        iircascade::Cascade<iirblock::CascadePolicy<Tag>>(                                                            \
            iircascade::DirectAccess<iirblock::CascadePolicy<Tag>>{sections, states}, sectionCount, in, out, count,   \
            pair);                                                                                                    \
    }                                                                                                                 \
    void IirSection10_##Build(KBiquadFilter* const* sections, double* const* states, int32_t sectionCount,            \
                              const float* in, float* out, int32_t count, uint8_t pair) {                             \
        iircascade::Cascade<iirblock::CascadePolicy<Tag>>(                                                            \
            iircascade::IndirectAccess<iirblock::CascadePolicy<Tag>>{sections, states}, sectionCount, in, out, count, \
            pair);                                                                                                    \
    }
