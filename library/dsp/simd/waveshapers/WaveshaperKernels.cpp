// Base build of the 28 memoryless waveshaper kernels, their 28 glide kernels
// and the three selectors.
// Samples go four at a time while four remain, the rest one by one with the
// same formulas; each output depends only on the input at its position, so
// every kernel works in place.
#include "dsp/simd/waveshapers/WaveshaperBuilds.h"
#include "dsp/simd/waveshapers/WaveshaperMath.h"

#include <emmintrin.h>
#include <xmmintrin.h>

using namespace waveshaper;

namespace SimdKernels {

namespace {

// Quotients of a group of four from the reciprocal estimate with one Newton
// step: q = n r, then q + r (n - d q). Cheaper than a vector division.
inline void RefinedQuotient4(const float* n, const float* d, float* q) {
    const __m128 vn = _mm_loadu_ps(n);
    const __m128 vd = _mm_loadu_ps(d);
    const __m128 r = _mm_rcp_ps(vd);
    __m128 vq = _mm_mul_ps(vn, r);
    vq = _mm_add_ps(vq, _mm_mul_ps(r, _mm_sub_ps(vn, _mm_mul_ps(vd, vq))));
    _mm_storeu_ps(q, vq);
}

template <int C, int V>
void ShapeBlock(const KShapeParameters* shape, KShapeState*, const float* in, float* out, int32_t count) {
    if (count <= 0) return;
    const KShapeParameters p = *shape;  // read once per call
    const bool withEven = p.EvenHarmonics > kEvenHarmonicsEpsilon;
    int32_t i = 0;
    for (; i + 4 <= count; i += 4) {
        float x[4], m[4], d[4], part[4];
        Branch branch[4];
        for (int l = 0; l < 4; ++l) {
            x[l] = in[i + l];
            m[l] = std::fabs(x[l]);
            branch[l] = Prepare<V>(p, m[l], d[l]);
        }
        if constexpr (IsQuotientCurve<C>) {
            float n[4], den[4], q[4];
            for (int l = 0; l < 4; ++l) CurvePartQuotientParts<C>(p, d[l], n[l], den[l]);
            RefinedQuotient4(n, den, q);
            for (int l = 0; l < 4; ++l) part[l] = CurvePartFromQuotient<C>(p, q[l]);
        } else {
            // The transcendental curves are evaluated lane by lane with the
            // standard functions.
            for (int l = 0; l < 4; ++l) part[l] = CurvePart<C>(p, d[l]);
        }
        for (int l = 0; l < 4; ++l) out[i + l] = SignAndMix(p, x[l], Finish<V>(p, m[l], branch[l], part[l]), withEven);
    }
    for (; i < count; ++i) out[i] = ShapeSample<C, V>(p, in[i], withEven);
}

// The one-sample formula with each sample's mix and even-harmonic weight
// (exact division, as the one-sample operation).
template <int C, int V>
void GlideBlock(const KShapeParameters* shape, const float* in, const float* mix, const float* even, float* out,
                int32_t count) {
    KShapeParameters p = *shape;
    for (int32_t i = 0; i < count; ++i) {
        p.Mix = mix[i];
        p.EvenHarmonics = even[i];
        out[i] = ShapeSample<C, V>(p, in[i], true);
    }
}

// A block kernel over several channels: the kernel once per channel.
template <WaveshaperKernel K>
void EachChannel(const KShapeParameters* p, KShapeState* states, const float* const* in, float* const* out,
                 int32_t count, int32_t channels) {
    for (int32_t c = 0; c < channels; ++c) K(p, &states[c], in[c], out[c], count);
}

}  // namespace

#define VEXHOLT_WAVESHAPER_ROW(Name, Row)                                                                            \
    void Waveshaper##Name##_Sse(const KShapeParameters* p, KShapeState* s, const float* in, float* out, int32_t n) { \
        ShapeBlock<Row, Plain>(p, s, in, out, n);                                                                    \
    }                                                                                                                \
    void Waveshaper##Name##Fold_Sse(const KShapeParameters* p, KShapeState* s, const float* in, float* out,          \
                                    int32_t n) {                                                                     \
        ShapeBlock<Row, Fold>(p, s, in, out, n);                                                                     \
    }                                                                                                                \
    void Waveshaper##Name##Knee_Sse(const KShapeParameters* p, KShapeState* s, const float* in, float* out,          \
                                    int32_t n) {                                                                     \
        ShapeBlock<Row, Knee>(p, s, in, out, n);                                                                     \
    }                                                                                                                \
    void Waveshaper##Name##KneeFold_Sse(const KShapeParameters* p, KShapeState* s, const float* in, float* out,      \
                                        int32_t n) {                                                                 \
        ShapeBlock<Row, KneeFold>(p, s, in, out, n);                                                                 \
    }

VEXHOLT_WAVESHAPER_ROW(Sine, Sine)
VEXHOLT_WAVESHAPER_ROW(Cubic, Cubic)
VEXHOLT_WAVESHAPER_ROW(Parabola, Parabola)
VEXHOLT_WAVESHAPER_ROW(Rational, Rational)
VEXHOLT_WAVESHAPER_ROW(Tanh, Tanh)
VEXHOLT_WAVESHAPER_ROW(Pade, Pade)
VEXHOLT_WAVESHAPER_ROW(Atan, Atan)

#undef VEXHOLT_WAVESHAPER_ROW

#define VEXHOLT_WAVESHAPER_GLIDE_ROW(Name, Row)                                                                       \
    void Waveshaper##Name##Glide_Sse(const KShapeParameters* p, const float* in, const float* mix, const float* even, \
                                     float* out, int32_t n) {                                                         \
        GlideBlock<Row, Plain>(p, in, mix, even, out, n);                                                             \
    }                                                                                                                 \
    void Waveshaper##Name##FoldGlide_Sse(const KShapeParameters* p, const float* in, const float* mix,                \
                                         const float* even, float* out, int32_t n) {                                  \
        GlideBlock<Row, Fold>(p, in, mix, even, out, n);                                                              \
    }                                                                                                                 \
    void Waveshaper##Name##KneeGlide_Sse(const KShapeParameters* p, const float* in, const float* mix,                \
                                         const float* even, float* out, int32_t n) {                                  \
        GlideBlock<Row, Knee>(p, in, mix, even, out, n);                                                              \
    }                                                                                                                 \
    void Waveshaper##Name##KneeFoldGlide_Sse(const KShapeParameters* p, const float* in, const float* mix,            \
                                             const float* even, float* out, int32_t n) {                              \
        GlideBlock<Row, KneeFold>(p, in, mix, even, out, n);                                                          \
    }

VEXHOLT_WAVESHAPER_GLIDE_ROW(Sine, Sine)
VEXHOLT_WAVESHAPER_GLIDE_ROW(Cubic, Cubic)
VEXHOLT_WAVESHAPER_GLIDE_ROW(Parabola, Parabola)
VEXHOLT_WAVESHAPER_GLIDE_ROW(Rational, Rational)
VEXHOLT_WAVESHAPER_GLIDE_ROW(Tanh, Tanh)
VEXHOLT_WAVESHAPER_GLIDE_ROW(Pade, Pade)
VEXHOLT_WAVESHAPER_GLIDE_ROW(Atan, Atan)

#undef VEXHOLT_WAVESHAPER_GLIDE_ROW

WaveshaperKernel WaveshaperSelect_Sse(uint8_t antialiased, uint8_t knee, uint8_t fold, int32_t type) {
    // Rows by curve; columns plain, fold, knee, knee with fold, antialiased.
    static constexpr WaveshaperKernel kTable[7][5] = {
        {WaveshaperSine_Sse, WaveshaperSineFold_Sse, WaveshaperSineKnee_Sse, WaveshaperSineKneeFold_Sse,
         WaveshaperSineAntialiased_Sse},
        {WaveshaperCubic_Sse, WaveshaperCubicFold_Sse, WaveshaperCubicKnee_Sse, WaveshaperCubicKneeFold_Sse,
         WaveshaperCubicAntialiased_Sse},
        {WaveshaperParabola_Sse, WaveshaperParabolaFold_Sse, WaveshaperParabolaKnee_Sse, WaveshaperParabolaKneeFold_Sse,
         WaveshaperParabolaAntialiased_Sse},
        {WaveshaperRational_Sse, WaveshaperRationalFold_Sse, WaveshaperRationalKnee_Sse, WaveshaperRationalKneeFold_Sse,
         WaveshaperRationalAntialiased_Sse},
        {WaveshaperTanh_Sse, WaveshaperTanhFold_Sse, WaveshaperTanhKnee_Sse, WaveshaperTanhKneeFold_Sse,
         WaveshaperTanhAntialiased_Sse},
        {WaveshaperPade_Sse, WaveshaperPadeFold_Sse, WaveshaperPadeKnee_Sse, WaveshaperPadeKneeFold_Sse,
         WaveshaperPadeAntialiased_Sse},
        {WaveshaperAtan_Sse, WaveshaperAtanFold_Sse, WaveshaperAtanKnee_Sse, WaveshaperAtanKneeFold_Sse,
         WaveshaperAtanAntialiased_Sse},
    };
    const uint32_t t = static_cast<uint32_t>(type);
    if (t > 8u) return nullptr;
    const uint32_t row = t == 7u ? 1u : t == 8u ? 6u : t;
    if (antialiased) return kTable[row][4];
    const int column = (knee ? 2 : 0) + (fold ? 1 : 0);
    return kTable[row][column];
}

WaveshaperGlideKernel WaveshaperGlideSelect_Sse(uint8_t antialiased, uint8_t knee, uint8_t fold, int32_t type) {
    // Rows and columns as the block kernels' (no antialiased column).
    static constexpr WaveshaperGlideKernel kTable[7][4] = {
        {WaveshaperSineGlide_Sse, WaveshaperSineFoldGlide_Sse, WaveshaperSineKneeGlide_Sse,
         WaveshaperSineKneeFoldGlide_Sse},
        {WaveshaperCubicGlide_Sse, WaveshaperCubicFoldGlide_Sse, WaveshaperCubicKneeGlide_Sse,
         WaveshaperCubicKneeFoldGlide_Sse},
        {WaveshaperParabolaGlide_Sse, WaveshaperParabolaFoldGlide_Sse, WaveshaperParabolaKneeGlide_Sse,
         WaveshaperParabolaKneeFoldGlide_Sse},
        {WaveshaperRationalGlide_Sse, WaveshaperRationalFoldGlide_Sse, WaveshaperRationalKneeGlide_Sse,
         WaveshaperRationalKneeFoldGlide_Sse},
        {WaveshaperTanhGlide_Sse, WaveshaperTanhFoldGlide_Sse, WaveshaperTanhKneeGlide_Sse,
         WaveshaperTanhKneeFoldGlide_Sse},
        {WaveshaperPadeGlide_Sse, WaveshaperPadeFoldGlide_Sse, WaveshaperPadeKneeGlide_Sse,
         WaveshaperPadeKneeFoldGlide_Sse},
        {WaveshaperAtanGlide_Sse, WaveshaperAtanFoldGlide_Sse, WaveshaperAtanKneeGlide_Sse,
         WaveshaperAtanKneeFoldGlide_Sse},
    };
    const uint32_t t = static_cast<uint32_t>(type);
    if (t > 8u || antialiased) return nullptr;
    const uint32_t row = t == 7u ? 1u : t == 8u ? 6u : t;
    const int column = (knee ? 2 : 0) + (fold ? 1 : 0);
    return kTable[row][column];
}

WaveshaperChannelsKernel WaveshaperMultiSelect_Sse(uint8_t antialiased, uint8_t knee, uint8_t fold, int32_t type) {
    struct Row {
        WaveshaperKernel one;
        WaveshaperChannelsKernel channels;
    };
#define VEXHOLT_WAVESHAPER_CHANNELS_ROW(Name)                                             \
    {Waveshaper##Name##_Sse, EachChannel<Waveshaper##Name##_Sse>},                        \
        {Waveshaper##Name##Fold_Sse, EachChannel<Waveshaper##Name##Fold_Sse>},            \
        {Waveshaper##Name##Knee_Sse, EachChannel<Waveshaper##Name##Knee_Sse>},            \
        {Waveshaper##Name##KneeFold_Sse, EachChannel<Waveshaper##Name##KneeFold_Sse>}, {  \
        Waveshaper##Name##Antialiased_Sse, EachChannel<Waveshaper##Name##Antialiased_Sse> \
    }
    static constexpr Row kRows[] = {
        VEXHOLT_WAVESHAPER_CHANNELS_ROW(Sine),     VEXHOLT_WAVESHAPER_CHANNELS_ROW(Cubic),
        VEXHOLT_WAVESHAPER_CHANNELS_ROW(Parabola), VEXHOLT_WAVESHAPER_CHANNELS_ROW(Rational),
        VEXHOLT_WAVESHAPER_CHANNELS_ROW(Tanh),     VEXHOLT_WAVESHAPER_CHANNELS_ROW(Pade),
        VEXHOLT_WAVESHAPER_CHANNELS_ROW(Atan),
    };
#undef VEXHOLT_WAVESHAPER_CHANNELS_ROW
    // The form over several channels of the kernel the block selector hands out.
    const WaveshaperKernel one = WaveshaperSelect_Sse(antialiased, knee, fold, type);
    for (const Row& row : kRows)
        if (row.one == one) return row.channels;
    return nullptr;
}

}  // namespace SimdKernels
