#pragma once
// The waveshaper selectors: slot 144 (WaveshaperSelect) returns the block
// kernel of a curve and variant, slot 156 (WaveshaperGlideSelect) its glide
// kernel, which takes the mix and even-harmonic weight per sample, slot 174
// (WaveshaperMultiSelect) its form over several channels, which copies the
// parameters and sets up its vector constants once for all of them; each from
// the build the processor runs (each build's selector returns that build's
// kernels where it has them, the base build's elsewhere; the AVX-512 build
// hands out the AVX2 build's antialiased Sine and Rational kernels). The wide
// builds' block kernels agree with the base build's to a few units in the
// last place (Cubic and Parabola bit for bit), their antialiased kernels to
// the rounding of fused multiply-adds. See KShapeParameters.h for the
// kernels' arguments.
#include "dsp/simd/dispatch/SimdKernelTable.h"
#include "dsp/simd/waveshapers/KShapeParameters.h"

#include <cstdint>

// clang-format off
#define VEXHOLT_KERNELS_WAVESHAPER(X)                                                                         \
  /* the kernel for (antialiased, knee, fold, type), or nullptr for a type above 8 (compared unsigned);     \
     any nonzero flag counts as set, antialiased wins over knee and fold; types 7 and 8 are the Cubic and   \
     Atan rows */                                                                                             \
  X(WaveshaperSelect, WaveshaperKernel, (uint8_t antialiased, uint8_t knee, uint8_t fold, int32_t type),     \
    (antialiased, knee, fold, type))                                                                          \
  /* the glide kernel for the same arguments, or nullptr for the antialiased forms (whose memory a glide     \
     kernel does not carry) and for a type above 8 */                                                         \
  X(WaveshaperGlideSelect, WaveshaperGlideKernel, (uint8_t antialiased, uint8_t knee, uint8_t fold,          \
    int32_t type), (antialiased, knee, fold, type))                                                           \
  /* the kernel over several channels for the same arguments, or nullptr for a type above 8: each channel    \
     bit for bit as the block kernel of the same build would shape it */                                      \
  X(WaveshaperMultiSelect, WaveshaperChannelsKernel, (uint8_t antialiased, uint8_t knee, uint8_t fold,    \
    int32_t type), (antialiased, knee, fold, type))
// clang-format on

namespace SimdKernels {

VEXHOLT_KERNELS_WAVESHAPER(VEXHOLT_SIMD_DECLARE_CALLER)

// The base build's kernels, the ones the selector returns below level 8: a
// curve (Sine, Cubic, Parabola, Rational, Tanh, Pade, Atan) plain, with
// fold, with knee, with knee and fold, and antialiased. Named here so that
// the shape's users can tell which kernel they were handed.
#define VEXHOLT_WAVESHAPER_ROW(Name)                                                                           \
    void Waveshaper##Name##_Sse(const KShapeParameters*, KShapeState*, const float*, float*, int32_t);         \
    void Waveshaper##Name##Fold_Sse(const KShapeParameters*, KShapeState*, const float*, float*, int32_t);     \
    void Waveshaper##Name##Knee_Sse(const KShapeParameters*, KShapeState*, const float*, float*, int32_t);     \
    void Waveshaper##Name##KneeFold_Sse(const KShapeParameters*, KShapeState*, const float*, float*, int32_t); \
    void Waveshaper##Name##Antialiased_Sse(const KShapeParameters*, KShapeState*, const float*, float*, int32_t);

VEXHOLT_WAVESHAPER_ROW(Sine)
VEXHOLT_WAVESHAPER_ROW(Cubic)
VEXHOLT_WAVESHAPER_ROW(Parabola)
VEXHOLT_WAVESHAPER_ROW(Rational)
VEXHOLT_WAVESHAPER_ROW(Tanh)
VEXHOLT_WAVESHAPER_ROW(Pade)
VEXHOLT_WAVESHAPER_ROW(Atan)

#undef VEXHOLT_WAVESHAPER_ROW

// The base build's glide kernels, one per block kernel but the antialiased.
#define VEXHOLT_WAVESHAPER_GLIDE_ROW(Name)                                                                          \
    void Waveshaper##Name##Glide_Sse(const KShapeParameters*, const float*, const float*, const float*, float*,     \
                                     int32_t);                                                                      \
    void Waveshaper##Name##FoldGlide_Sse(const KShapeParameters*, const float*, const float*, const float*, float*, \
                                         int32_t);                                                                  \
    void Waveshaper##Name##KneeGlide_Sse(const KShapeParameters*, const float*, const float*, const float*, float*, \
                                         int32_t);                                                                  \
    void Waveshaper##Name##KneeFoldGlide_Sse(const KShapeParameters*, const float*, const float*, const float*,     \
                                             float*, int32_t);

VEXHOLT_WAVESHAPER_GLIDE_ROW(Sine)
VEXHOLT_WAVESHAPER_GLIDE_ROW(Cubic)
VEXHOLT_WAVESHAPER_GLIDE_ROW(Parabola)
VEXHOLT_WAVESHAPER_GLIDE_ROW(Rational)
VEXHOLT_WAVESHAPER_GLIDE_ROW(Tanh)
VEXHOLT_WAVESHAPER_GLIDE_ROW(Pade)
VEXHOLT_WAVESHAPER_GLIDE_ROW(Atan)

#undef VEXHOLT_WAVESHAPER_GLIDE_ROW

// The wide builds' own kernels: every curve in every variant, the polynomial
// curves' glide kernels, and the antialiased kernels (the AVX-512 build has
// no antialiased Sine and Rational kernels of its own and hands out the AVX2
// build's); their selectors hand out the base build's kernels for the rest.
#define VEXHOLT_WAVESHAPER_WIDE_ROW(Name, Build)                                                               \
    void Waveshaper##Name##_##Build(const KShapeParameters*, KShapeState*, const float*, float*, int32_t);     \
    void Waveshaper##Name##Fold_##Build(const KShapeParameters*, KShapeState*, const float*, float*, int32_t); \
    void Waveshaper##Name##Knee_##Build(const KShapeParameters*, KShapeState*, const float*, float*, int32_t); \
    void Waveshaper##Name##KneeFold_##Build(const KShapeParameters*, KShapeState*, const float*, float*, int32_t);
#define VEXHOLT_WAVESHAPER_WIDE_ANTIALIASED_DECLARATION(Name, Build) \
    void Waveshaper##Name##Antialiased_##Build(const KShapeParameters*, KShapeState*, const float*, float*, int32_t);
#define VEXHOLT_WAVESHAPER_WIDE_GLIDE_ROW(Name, Build)                                                              \
    void Waveshaper##Name##Glide_##Build(const KShapeParameters*, const float*, const float*, const float*, float*, \
                                         int32_t);                                                                  \
    void Waveshaper##Name##FoldGlide_##Build(const KShapeParameters*, const float*, const float*, const float*,     \
                                             float*, int32_t);                                                      \
    void Waveshaper##Name##KneeGlide_##Build(const KShapeParameters*, const float*, const float*, const float*,     \
                                             float*, int32_t);                                                      \
    void Waveshaper##Name##KneeFoldGlide_##Build(const KShapeParameters*, const float*, const float*, const float*, \
                                                 float*, int32_t);
#define VEXHOLT_WAVESHAPER_WIDE_DECLARATIONS(Build)                  \
    VEXHOLT_WAVESHAPER_WIDE_ROW(Sine, Build)                         \
    VEXHOLT_WAVESHAPER_WIDE_ROW(Cubic, Build)                        \
    VEXHOLT_WAVESHAPER_WIDE_ROW(Parabola, Build)                     \
    VEXHOLT_WAVESHAPER_WIDE_ROW(Rational, Build)                     \
    VEXHOLT_WAVESHAPER_WIDE_ROW(Tanh, Build)                         \
    VEXHOLT_WAVESHAPER_WIDE_ROW(Pade, Build)                         \
    VEXHOLT_WAVESHAPER_WIDE_ROW(Atan, Build)                         \
    VEXHOLT_WAVESHAPER_WIDE_ANTIALIASED_DECLARATION(Cubic, Build)    \
    VEXHOLT_WAVESHAPER_WIDE_ANTIALIASED_DECLARATION(Parabola, Build) \
    VEXHOLT_WAVESHAPER_WIDE_ANTIALIASED_DECLARATION(Tanh, Build)     \
    VEXHOLT_WAVESHAPER_WIDE_ANTIALIASED_DECLARATION(Pade, Build)     \
    VEXHOLT_WAVESHAPER_WIDE_ANTIALIASED_DECLARATION(Atan, Build)     \
    VEXHOLT_WAVESHAPER_WIDE_GLIDE_ROW(Cubic, Build)                  \
    VEXHOLT_WAVESHAPER_WIDE_GLIDE_ROW(Parabola, Build)

VEXHOLT_WAVESHAPER_WIDE_DECLARATIONS(Avx2)
VEXHOLT_WAVESHAPER_WIDE_DECLARATIONS(Avx512)
VEXHOLT_WAVESHAPER_WIDE_ANTIALIASED_DECLARATION(Sine, Avx2)
VEXHOLT_WAVESHAPER_WIDE_ANTIALIASED_DECLARATION(Rational, Avx2)

#undef VEXHOLT_WAVESHAPER_WIDE_DECLARATIONS
#undef VEXHOLT_WAVESHAPER_WIDE_GLIDE_ROW
#undef VEXHOLT_WAVESHAPER_WIDE_ANTIALIASED_DECLARATION
#undef VEXHOLT_WAVESHAPER_WIDE_ROW

}  // namespace SimdKernels
