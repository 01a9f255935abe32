#pragma once
// The waveshaper kernels of the base build and their selector. Callers reach
// the selector through its slot of the kernel table (WaveshaperSelect); the
// selector of each build returns that build's kernels.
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

VEXHOLT_KERNELS_WAVESHAPER(VEXHOLT_SIMD_DECLARE)
VEXHOLT_KERNELS_WAVESHAPER(VEXHOLT_SIMD_OWN_DISPATCHER)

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

}  // namespace SimdKernels
