// AVX-512 build of the IIR section kernels, compiled with the AVX-512 flags:
// the block forms of IirSectionWideBody.h (four samples per step, so four
// double lanes), and the float sections' quads, two channels' in one vector.
// Slot 151 has no AVX-512 build.
#include "dsp/simd/filters/IirSectionBuilds.h"
#include "dsp/simd/filters/IirSectionChannelsWideLanes.h"
#include "dsp/simd/filters/IirSectionWideBody.h"

namespace SimdKernels {

namespace {

struct Avx512Build {};

// Two channels' quads in one eight-lane vector: lanes 0-3 the first
// channel's, 4-7 the second's. Every lane runs the four-lane quad's
// operations, so the bits are the AVX2 build's and the base build's. The
// moves between lanes are two-source permutes throughout (the zero-masked
// forms where a conversion needs one: GCC 12 warns about the plain forms'
// undefined start value).
struct PairQuad {
    static constexpr int kChannels = 2;
    static constexpr __mmask8 kAll = 0xFF;
    using V = __m512d;
    using Quad = iirquad::Avx2Quad<Avx512Build>;
    // Lanes (e0 ... e7) of a and b: 0-7 are a's, 8-15 b's.
    static V Pick(V a, __m512i lanes, V b) { return _mm512_permutex2var_pd(a, lanes, b); }
    // Two quads side by side.
    static V Join(__m256d first, __m256d second) {
        return Pick(_mm512_castpd256_pd512(first), _mm512_setr_epi64(0, 1, 2, 3, 8, 9, 10, 11),
                    _mm512_castpd256_pd512(second));
    }
    static V Splat(double a) { return _mm512_set1_pd(a); }
    static V Add(V a, V b) { return _mm512_add_pd(a, b); }
    static V Mul(V a, V b) { return _mm512_mul_pd(a, b); }
    template <int K>
    static V Lane(V v) {
        return Pick(v, _mm512_setr_epi64(K, K, K, K, K + 4, K + 4, K + 4, K + 4), v);
    }
    static void Spread(V v, V& l0, V& l1, V& l2, V& l3) {
        l0 = Lane<0>(v);
        l1 = Lane<1>(v);
        l2 = Lane<2>(v);
        l3 = Lane<3>(v);
    }
    static V LoadFloats(const float* const* p, int32_t i) {
        const __m256 f =
            _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(p[0] + i)), _mm_loadu_ps(p[1] + i), 1);
        return _mm512_maskz_cvtps_pd(kAll, f);
    }
    static void StoreFloats(float* const* p, int32_t i, V v) {
        const __m256 f = _mm512_maskz_cvtpd_ps(kAll, v);
        _mm_storeu_ps(p[0] + i, _mm256_castps256_ps128(f));
        _mm_storeu_ps(p[1] + i, _mm256_extractf128_ps(f, 1));
    }
    static V Behind2(V previous, V v) { return Pick(previous, _mm512_setr_epi64(2, 3, 8, 9, 6, 7, 12, 13), v); }
    // From the previous quads as well, not from Behind2's result: one move
    // fewer on the way.
    static V Behind1(V previous, V v) { return Pick(previous, _mm512_setr_epi64(3, 8, 9, 10, 7, 12, 13, 14), v); }
    static int Outside(V v) {
        return _mm512_cmp_pd_mask(_mm512_mul_pd(v, v), _mm512_set1_pd(kIirOutputLimit * kIirOutputLimit), _CMP_NLE_UQ);
    }
    static void Store(double* p, V v) { _mm512_storeu_pd(p, v); }
    static V Load(const double* p) { return _mm512_loadu_pd(p); }
    template <class W>
    static void Rows(double h1, double h2, double h3, double h4, double b, W& w) {
        iirquad::Weights<Quad> quad;
        Quad::Rows(h1, h2, h3, h4, b, quad);
        w.y2 = Join(quad.y2, quad.y2);
        w.y1 = Join(quad.y1, quad.y1);
        w.v0 = Join(quad.v0, quad.v0);
        w.v1 = Join(quad.v1, quad.v1);
        w.v2 = Join(quad.v2, quad.v2);
        w.v3 = Join(quad.v3, quad.v3);
    }
    // Each state is y1 x1 y2 x2; a quad's lanes 2, 3 take x2, x1 and y2, y1.
    static void LoadState(double* const* states, V& x, V& y) {
        const V a = _mm512_castpd256_pd512(_mm256_loadu_pd(states[0]));
        const V b = _mm512_castpd256_pd512(_mm256_loadu_pd(states[1]));
        x = Pick(a, _mm512_setr_epi64(0, 0, 3, 1, 0, 0, 11, 9), b);
        y = Pick(a, _mm512_setr_epi64(0, 0, 2, 0, 0, 0, 10, 8), b);
    }
    static void StoreState(double* const* states, V x, V y) {
        const V s = Pick(y, _mm512_setr_epi64(3, 11, 2, 10, 7, 15, 6, 14), x);
        _mm256_storeu_pd(states[0], _mm512_maskz_extractf64x4_pd(0xF, s, 0));
        _mm256_storeu_pd(states[1], _mm512_maskz_extractf64x4_pd(0xF, s, 1));
    }
};

// Each road in a frame of its own, reached by a jump.
[[gnu::noinline]] void StereoSection(KBiquadFilter* section, double* const* states, const float* const* input,
                                     float* const* output, int32_t count) {
    iirquad::RunGroups<PairQuad>(section->c, states, input, output, count);
}

[[gnu::noinline]] void AnySection(KBiquadFilter* section, double* const* states, const float* const* input,
                                  float* const* output, int32_t channels, int32_t count) {
    if (count <= 0 || channels <= 0) return;
    int32_t k = 0;
    for (; k + 2 <= channels; k += 2)
        iirquad::RunGroups<PairQuad>(section->c, states + k, input + k, output + k, count);
    if (k < channels)
        iirquad::RunOne<iirquad::Avx2Quad<Avx512Build>>(section->c, states[k], input[k], output[k], count);
}

}  // namespace

VEXHOLT_IIR_WIDE_BUILDS(Avx512, Avx512Build)

void IirSectionChannels_Avx512(KBiquadFilter* section, double* const* states, const float* const* input,
                               float* const* output, int32_t channels, int32_t count) {
    if (channels == 2) return StereoSection(section, states, input, output, count);
    AnySection(section, states, input, output, channels, count);
}

}  // namespace SimdKernels
