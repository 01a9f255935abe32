#pragma once
// IIR section kernels, slots 145 to 154 (IirSection01 ... IirSection10), and
// slot 155, one section over several channels (IirSectionChannels).
//
// All arithmetic is in double precision; float blocks are widened on input and
// rounded on output. Every output of a section stage, second or fourth order,
// is limited to -100000 ... 100000 before it is written and before it enters
// the state, so a diverging design is held there, the same in every build; a
// NaN becomes 100000 there, so it leaves a section's history once it has left
// the section's inputs.
//
// The wide builds compute four outputs at once from a block matrix (the
// recursion expanded over four steps, cached in the section or pair record),
// so they agree with the base build to rounding while no value reaches the
// limit. All builds share one contract: any count, any alignment, input and
// output may be the same buffer.
//
// Section state: four doubles per section and channel, y[n-1], x[n-1], y[n-2],
// x[n-2], kept by the caller. Counts of 0 or less do nothing. No kernel
// allocates or waits: the pair kernel only tries the pair's lock (see
// IirProcessPair). All may run on the audio thread.
#include <cstdint>

#include "dsp/simd/dispatch/SimdKernelTable.h"

class KBiquadFilter;
struct KBiquadPairState;

// clang-format off
#define VEXHOLT_KERNELS_IIR(X)                                                                                    \
  X(IirSection01, void, (KBiquadFilter* section, double* state, const double* input, double* output,             \
                         int32_t count), (section, state, input, output, count))                                 \
  X(IirSection02, void, (KBiquadFilter* section, double* state, const float* input, float* output,               \
                         int32_t count), (section, state, input, output, count))                                 \
  X(IirSection03, void, (KBiquadFilter* section, double* state, const float* input, float* output,               \
                         int32_t count, double amount), (section, state, input, output, count, amount))          \
  X(IirSection04, double, (float* output, const float* input, int32_t count, double gain, double feedback,        \
                           double state), (output, input, count, gain, feedback, state))                         \
  X(IirSection05, void, (KBiquadPairState* pair, double* state, double* buffer, int32_t count),                  \
    (pair, state, buffer, count))                                                                                \
  X(IirSection06, void, (KBiquadPairState* pair, const KBiquadFilter* first, const KBiquadFilter* second),       \
    (pair, first, second))                                                                                       \
  X(IirSection08, void, (KBiquadPairState* pair), (pair))                                                        \
  X(IirSection09, void, (KBiquadFilter* sections, double* states, int32_t sectionCount, const float* input,      \
                         float* output, int32_t count, uint8_t pair),                                            \
    (sections, states, sectionCount, input, output, count, pair))                                                \
  X(IirSection10, void, (KBiquadFilter* const* sections, double* const* states, int32_t sectionCount,           \
                         const float* input, float* output, int32_t count, uint8_t pair),                        \
    (sections, states, sectionCount, input, output, count, pair))
// One section over several channels, each channel a lane of its own, with
// real wide builds (the list above has stand-ins).
#define VEXHOLT_KERNELS_IIR_CHANNELS(X)                                                                          \
  X(IirSectionChannels, void, (KBiquadFilter* section, double* const* states, const float* const* input,       \
                               float* const* output, int32_t channels, int32_t count),                         \
    (section, states, input, output, channels, count))
// clang-format on

namespace SimdKernels {

inline constexpr double kIirOutputLimit = 100000.0;

VEXHOLT_KERNELS_IIR(VEXHOLT_SIMD_DECLARE_CALLER)
VEXHOLT_KERNELS_IIR_CHANNELS(VEXHOLT_SIMD_DECLARE_CALLER)
// Slot 151 has no AVX-512 build of its own.
VEXHOLT_SIMD_DECLARE_CALLER(IirSection07, void, (KBiquadFilter * section), (section))

// ---- what each kernel computes ----
// A section with record coefficients c[0..4] (b0, -a1, b1, -a2, b2 over a0)
// computes y = limit(c0 x + c2 x[n-1] + c4 x[n-2] + c1 y[n-1] + c3 y[n-2]).

// One section over doubles; input and output may be the same buffer.
inline constexpr auto& IirProcessSection = IirSection01;
// One section over floats; input and output may be the same buffer. Four
// outputs at a time from the recursion unrolled over four samples, with the
// same bits at every processor level (IirSectionChannelsBody.h).
inline constexpr auto& IirProcessSectionF32 = IirSection02;
// One section whose fed-back output is saturated by amount (0 plain, 1 full);
// the output itself is not.
inline constexpr auto& IirProcessSaturatedSection = IirSection03;
// One-pole smoother y = gain x + feedback y[n-1] from y[-1] = state; returns
// the last y. Not limited.
inline constexpr auto& IirOnePole = IirSection04;
// The pair's fourth-order section in place; state = x1..x4, y1..y4:
// y = B0 x + B1 x1 + ... + B4 x4 + F1 y1 + ... + F4 y4. The wide builds copy
// the pair's block matrix under its lock, rebuilding it first when the pair
// changed; when the lock is busy they run on the pair's coefficients instead
// of waiting, and leave the rebuild to the next call.
inline constexpr auto& IirProcessPair = IirSection05;
// The pair's fourth-order coefficients, the product of two sections; sets
// the pair's changed byte.
inline constexpr auto& IirPairFromSections = IirSection06;
// A section's 4-sample block matrix, built inside the record; stores its
// address and clears the section's changed byte.
inline constexpr auto& IirSectionBlockMatrix = IirSection07;
// The pair's 4-sample block matrix; clears the pair's changed byte.
inline constexpr auto& IirPairBlockMatrix = IirSection08;
// A cascade of contiguous sections and contiguous states, the first from
// input to output, the rest in place on the output. With pair set, sections
// run two by two as fourth-order stages where the first section's
// pairAllowed byte is set too.
inline constexpr auto& IirProcessCascade = IirSection09;
// The same with sections and states reached through pointer arrays.
inline constexpr auto& IirProcessCascadeIndirect = IirSection10;
// One section over `channels` float channels with the same coefficients:
// channel k runs from input[k] to output[k] with the state states[k], and its
// output and state are bit for bit those of IirProcessSectionF32 on that
// channel alone (the same operations in the same order). input[k] may be output[k]; no channel's output may overlap
// another channel's input or output (inputs may be shared). Channels of 0 or
// less do nothing.
inline constexpr auto& IirProcessSectionChannelsF32 = IirSectionChannels;

}  // namespace SimdKernels
