#pragma once
// The waveshaper selector, slot 144 (WaveshaperSelect): it returns the block
// kernel of a curve and variant, from the build the processor runs (each
// build's selector returns that build's kernels). The kernels take
// (parameters, channel state, in, out, count); see KShapeParameters.h.
#include "dsp/simd/dispatch/SimdKernelTable.h"
#include "dsp/simd/waveshapers/KShapeParameters.h"

#include <cstdint>

// clang-format off
#define VEXHOLT_KERNELS_WAVESHAPER(X)                                                                         \
  /* the kernel for (antialiased, knee, fold, type), or nullptr for a type above 8 (compared unsigned);     \
     any nonzero flag counts as set, antialiased wins over knee and fold; types 7 and 8 are the Cubic and   \
     Atan rows */                                                                                             \
  X(WaveshaperSelect, WaveshaperKernel, (uint8_t antialiased, uint8_t knee, uint8_t fold, int32_t type),     \
    (antialiased, knee, fold, type))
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

// The wide builds' own kernels: the polynomial curves in every variant but
// the antialiased one; their selectors hand out the base build's kernels for
// everything else.
#define VEXHOLT_WAVESHAPER_WIDE_ROW(Name, Build)                                                               \
    void Waveshaper##Name##_##Build(const KShapeParameters*, KShapeState*, const float*, float*, int32_t);     \
    void Waveshaper##Name##Fold_##Build(const KShapeParameters*, KShapeState*, const float*, float*, int32_t); \
    void Waveshaper##Name##Knee_##Build(const KShapeParameters*, KShapeState*, const float*, float*, int32_t); \
    void Waveshaper##Name##KneeFold_##Build(const KShapeParameters*, KShapeState*, const float*, float*, int32_t);

VEXHOLT_WAVESHAPER_WIDE_ROW(Cubic, Avx2)
VEXHOLT_WAVESHAPER_WIDE_ROW(Parabola, Avx2)
VEXHOLT_WAVESHAPER_WIDE_ROW(Cubic, Avx512)
VEXHOLT_WAVESHAPER_WIDE_ROW(Parabola, Avx512)

#undef VEXHOLT_WAVESHAPER_WIDE_ROW

}  // namespace SimdKernels
