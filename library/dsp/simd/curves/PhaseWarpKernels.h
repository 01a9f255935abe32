#pragma once
// Oscillator table reads and phase warps, slots 0 to 33 (PhaseWarp01 ...
// PhaseWarp34). They render a single-cycle waveform stored as an 8192-entry
// table; one cycle of phase is 0 to 1 and phase p reads position 8192 p.
//
// The table: 8195 floats, element k the waveform at phase k / 8192, with
// three guard elements around it: the one before element 0 equals element
// 8191, elements 8192 and 8193 equal elements 0 and 1. The caller fills the
// table and its guards; the kernels only read. A read takes the integer part
// of 8192 p modulo 8192 as the index (always in 0 ... 8191, also for a
// negative or non-finite phase), so no phase reads outside the table.
//
// Warp kernels (slots 5 to 33) take the amount of sample i as
// amount[i >> (shift & 31)]: shift 0 gives one amount per sample, shift 30
// one amount for the whole block. Their out must not overlap phase or amount.
#include <cstdint>

#include "dsp/simd/dispatch/SimdKernelTable.h"

namespace SimdKernels {

inline constexpr int32_t kWavetableSize = 8192;
// Elements of a table's allocation: one guard before, two after.
inline constexpr int32_t kWavetableAllocation = kWavetableSize + 3;

// A table reference: its first field points at element 0 of the table.
struct WavetableReference {
    const float* samples;
};

// Cubic (Catmull-Rom) reads of table (element 0, guards around it) at the
// given phases: the read every kernel uses when its cubic flag is set.
void WavetableCubicLookup(const float* table, float* out, const float* phase, int32_t count);

// clang-format off
#define VEXHOLT_PHASE_WARP_ARGS (table, out, phase, amount, shift, count, cubic)
#define VEXHOLT_PHASE_WARP_PARAMS \
  (const WavetableReference* table, float* out, const float* phase, const float* amount, int32_t shift, \
   int32_t count, uint8_t cubic)

#define VEXHOLT_KERNELS_PHASE_WARP(X)                                                                       \
  /* out[i] = linear read at phase[i]; may run in place */                                                  \
  X(PhaseWarp01, void, (const WavetableReference* table, float* out, const float* phase, int32_t count),   \
    (table, out, phase, count))                                                                             \
  /* out[i] = cubic read at phase[i]; may run in place */                                                   \
  X(PhaseWarp02, void, (const WavetableReference* table, float* out, const float* phase, int32_t count),   \
    (table, out, phase, count))                                                                             \
  /* 32-bit fixed-point phase ramp; returns the phase after the block (single precision) */                 \
  X(PhaseWarp03, double, (float* out, double start, double increment, int32_t count),                      \
    (out, start, increment, count))                                                                         \
  /* linear table read along the accumulating phase; returns the phase after the block */                   \
  X(PhaseWarp04, double, (const WavetableReference* table, float* out, double start, double increment,     \
    int32_t count), (table, out, start, increment, count))                                                  \
  /* cubic table read along the accumulating phase; returns the phase after the block */                    \
  X(PhaseWarp05, double, (const WavetableReference* table, float* out, double start, double increment,     \
    int32_t count), (table, out, start, increment, count))                                                  \
  X(PhaseWarp06, void, VEXHOLT_PHASE_WARP_PARAMS, VEXHOLT_PHASE_WARP_ARGS) /* bend */                       \
  X(PhaseWarp07, void, VEXHOLT_PHASE_WARP_PARAMS, VEXHOLT_PHASE_WARP_ARGS) /* power curve */                \
  X(PhaseWarp08, void, VEXHOLT_PHASE_WARP_PARAMS, VEXHOLT_PHASE_WARP_ARGS) /* squeeze, then hold */         \
  X(PhaseWarp09, void, VEXHOLT_PHASE_WARP_PARAMS, VEXHOLT_PHASE_WARP_ARGS) /* 1 to 16 repeats */            \
  X(PhaseWarp10, void, VEXHOLT_PHASE_WARP_PARAMS, VEXHOLT_PHASE_WARP_ARGS) /* repeats, taper */             \
  X(PhaseWarp11, void, VEXHOLT_PHASE_WARP_PARAMS, VEXHOLT_PHASE_WARP_ARGS) /* repeats, Hann */              \
  X(PhaseWarp12, void, VEXHOLT_PHASE_WARP_PARAMS, VEXHOLT_PHASE_WARP_ARGS) /* sine ring */                  \
  X(PhaseWarp13, void, VEXHOLT_PHASE_WARP_PARAMS, VEXHOLT_PHASE_WARP_ARGS) /* quadratic */                  \
  X(PhaseWarp14, void, VEXHOLT_PHASE_WARP_PARAMS, VEXHOLT_PHASE_WARP_ARGS) /* quadratic, taper */           \
  X(PhaseWarp15, void, VEXHOLT_PHASE_WARP_PARAMS, VEXHOLT_PHASE_WARP_ARGS) /* quadratic, Hann */            \
  X(PhaseWarp16, void, VEXHOLT_PHASE_WARP_PARAMS, VEXHOLT_PHASE_WARP_ARGS) /* S-curve */                    \
  X(PhaseWarp17, void, VEXHOLT_PHASE_WARP_PARAMS, VEXHOLT_PHASE_WARP_ARGS) /* phase offset */               \
  X(PhaseWarp18, void, VEXHOLT_PHASE_WARP_PARAMS, VEXHOLT_PHASE_WARP_ARGS) /* two passes */                 \
  X(PhaseWarp19, void, VEXHOLT_PHASE_WARP_PARAMS, VEXHOLT_PHASE_WARP_ARGS) /* mirrored bend */              \
  X(PhaseWarp20, void, VEXHOLT_PHASE_WARP_PARAMS, VEXHOLT_PHASE_WARP_ARGS) /* mirrored power curve */       \
  X(PhaseWarp21, void, VEXHOLT_PHASE_WARP_PARAMS, VEXHOLT_PHASE_WARP_ARGS) /* reverse after a */            \
  X(PhaseWarp22, void, VEXHOLT_PHASE_WARP_PARAMS, VEXHOLT_PHASE_WARP_ARGS) /* crossfade to reversed */      \
  X(PhaseWarp23, void, VEXHOLT_PHASE_WARP_PARAMS, VEXHOLT_PHASE_WARP_ARGS) /* sign flip after a */          \
  X(PhaseWarp24, void, VEXHOLT_PHASE_WARP_PARAMS, VEXHOLT_PHASE_WARP_ARGS) /* fold above 2a - 1 */          \
  X(PhaseWarp25, void, VEXHOLT_PHASE_WARP_PARAMS, VEXHOLT_PHASE_WARP_ARGS) /* floor at 2a - 1 */            \
  X(PhaseWarp26, void, VEXHOLT_PHASE_WARP_PARAMS, VEXHOLT_PHASE_WARP_ARGS) /* gate below a */               \
  X(PhaseWarp27, void, VEXHOLT_PHASE_WARP_PARAMS, VEXHOLT_PHASE_WARP_ARGS) /* signed power */               \
  X(PhaseWarp28, void, VEXHOLT_PHASE_WARP_PARAMS, VEXHOLT_PHASE_WARP_ARGS) /* phase quantiser */            \
  X(PhaseWarp29, void, VEXHOLT_PHASE_WARP_PARAMS, VEXHOLT_PHASE_WARP_ARGS) /* ring with offset copy */      \
  X(PhaseWarp30, void, VEXHOLT_PHASE_WARP_PARAMS, VEXHOLT_PHASE_WARP_ARGS) /* ring with reversed copy */    \
  X(PhaseWarp31, void, VEXHOLT_PHASE_WARP_PARAMS, VEXHOLT_PHASE_WARP_ARGS) /* one feedback read */          \
  X(PhaseWarp32, void, VEXHOLT_PHASE_WARP_PARAMS, VEXHOLT_PHASE_WARP_ARGS) /* two feedback reads */         \
  X(PhaseWarp33, void, VEXHOLT_PHASE_WARP_PARAMS, VEXHOLT_PHASE_WARP_ARGS) /* value as phase */             \
  X(PhaseWarp34, void, VEXHOLT_PHASE_WARP_PARAMS, VEXHOLT_PHASE_WARP_ARGS) /* value as phase, twice */
// clang-format on

VEXHOLT_KERNELS_PHASE_WARP(VEXHOLT_SIMD_DECLARE)
VEXHOLT_KERNELS_PHASE_WARP(VEXHOLT_SIMD_OWN_DISPATCHER)

// The pointer type shared by the warp kernels of slots 5 to 33.
using PhaseWarpKernel_Fn = PhaseWarp06_Fn;

// The slot of a warp type: type 0 (no warp) is slot 0, or slot 1 with the
// cubic flag; type t of 1 to 29 is slot t + 4. -1 for any other type.
int32_t PhaseWarpSlotForType(int32_t warpType, bool cubic) noexcept;

// The warp kernel of a type 1 to 29 from the table; nullptr otherwise.
PhaseWarpKernel_Fn PhaseWarpKernelForType(int32_t warpType) noexcept;

}  // namespace SimdKernels
