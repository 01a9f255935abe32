#pragma once
// IIR section kernels, slots 145 to 154 (IirSection01 ... IirSection10), and
// the per-sample cascade routines the cascade kernels use for short blocks
// and block tails.
//
// All arithmetic is in double precision; float blocks are widened on input and
// rounded on output. Every output of a section stage, second or fourth order,
// is limited to -100000 ... 100000 before it is written and before it enters
// the state, so a diverging design is held there, the same in every build.
//
// Section state: four doubles per section and channel, y[n-1], x[n-1], y[n-2],
// x[n-2], kept by the caller. Counts of 0 or less do nothing.
#include <cstdint>

#include "dsp/simd/dispatch/SimdKernelTable.h"

class KBiquadFilter;
struct KBiquadPairState;

// clang-format off
#define VEXHOLT_KERNELS_IIR(X)                                                                                    \
  /* one section over doubles; input and output may be the same buffer */                                        \
  X(IirSection01, void, (KBiquadFilter* section, double* state, const double* input, double* output,             \
                         int32_t count), (section, state, input, output, count))                                 \
  /* one section over floats; input and output may be the same buffer */                                         \
  X(IirSection02, void, (KBiquadFilter* section, double* state, const float* input, float* output,               \
                         int32_t count), (section, state, input, output, count))                                 \
  /* one section whose fed-back output is saturated by amount (0 plain, 1 full); the output is not */            \
  X(IirSection03, void, (KBiquadFilter* section, double* state, const float* input, float* output,               \
                         int32_t count, double amount), (section, state, input, output, count, amount))          \
  /* one-pole smoother y = gain x + feedback y[n-1]; returns the last y; no limit */                             \
  X(IirSection04, double, (float* output, const float* input, int32_t count, double gain, double feedback,        \
                           double state), (output, input, count, gain, feedback, state))                         \
  /* the pair's fourth-order section in place; state = x1..x4, y1..y4 */                                         \
  X(IirSection05, void, (KBiquadPairState* pair, double* state, double* buffer, int32_t count),                  \
    (pair, state, buffer, count))                                                                                \
  /* the fourth-order product of two sections; sets the pair's changed byte */                                   \
  X(IirSection06, void, (KBiquadPairState* pair, const KBiquadFilter* first, const KBiquadFilter* second),       \
    (pair, first, second))                                                                                       \
  /* the pair's 4-sample block matrix; clears the pair's changed byte */                                         \
  X(IirSection08, void, (KBiquadPairState* pair), (pair))                                                        \
  /* a cascade of contiguous sections and contiguous states; pair: run sections two by two as fourth-order      \
     stages when the first section's pairAllowed byte is set too */                                              \
  X(IirSection09, void, (KBiquadFilter* sections, double* states, int32_t sectionCount, const float* input,      \
                         float* output, int32_t count, uint8_t pair),                                            \
    (sections, states, sectionCount, input, output, count, pair))                                                \
  /* the same with sections and states reached through pointer arrays */                                         \
  X(IirSection10, void, (KBiquadFilter* const* sections, double* const* states, int32_t sectionCount,           \
                         const float* input, float* output, int32_t count, uint8_t pair),                        \
    (sections, states, sectionCount, input, output, count, pair))
// clang-format on

namespace SimdKernels {

inline constexpr double kIirOutputLimit = 100000.0;

VEXHOLT_KERNELS_IIR(VEXHOLT_SIMD_DECLARE)
VEXHOLT_KERNELS_IIR(VEXHOLT_SIMD_OWN_DISPATCHER)

// Builds a section's 4-sample block matrix inside the record, stores its
// address and clears the section's changed byte. No AVX-512 build: level 9
// runs the AVX2 build.
VEXHOLT_SIMD_DECLARE_CALLER(IirSection07, void, (KBiquadFilter * section), (section))
void IirSection07_Sse(KBiquadFilter* section);
void IirSection07_Avx2(KBiquadFilter* section);
VEXHOLT_SIMD_DISPATCHER(IirSection07, IirSection07_Sse, IirSection07_Avx2, IirSection07_Avx2)

// Per-sample cascades: groups of up to four sections per pass, the first from
// input to output, the rest in place on the output.
void IirCascadeSamples(KBiquadFilter* sections, double* states, int32_t sectionCount, const float* input, float* output,
                       int32_t count, uint8_t pair);
void IirCascadeSamplesIndirect(KBiquadFilter* const* sections, double* const* states, int32_t sectionCount,
                               const float* input, float* output, int32_t count, uint8_t pair);

}  // namespace SimdKernels
