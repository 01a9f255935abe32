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
// The warp kernels (slots 5 to 33, warp types 1 to 29) take the amount of sample i as
// amount[i >> (shift & 31)]: shift 0 gives one amount per sample, shift 30
// one amount for the whole block. Their out must not overlap phase or amount.
// A count of 0 or less writes nothing and reads neither the table reference
// nor the arrays (they may be null then). The base build computes groups of
// four samples in single precision and the last count mod 4 in double. No
// kernel allocates, locks or calls the system: all may run on the audio
// thread.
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

// clang-format off
#define VEXHOLT_PHASE_WARP_ARGS (table, out, phase, amount, shift, count, cubic)
#define VEXHOLT_PHASE_WARP_PARAMS \
  (const WavetableReference* table, float* out, const float* phase, const float* amount, int32_t shift, \
   int32_t count, uint8_t cubic)

#define VEXHOLT_KERNELS_PHASE_WARP(X)                                                                       \
  X(PhaseWarp01, void, (const WavetableReference* table, float* out, const float* phase, int32_t count),   \
    (table, out, phase, count))                                                                             \
  X(PhaseWarp02, void, (const WavetableReference* table, float* out, const float* phase, int32_t count),   \
    (table, out, phase, count))                                                                             \
  X(PhaseWarp03, double, (float* out, double start, double increment, int32_t count),                      \
    (out, start, increment, count))                                                                         \
  X(PhaseWarp04, double, (const WavetableReference* table, float* out, double start, double increment,     \
    int32_t count), (table, out, start, increment, count))                                                  \
  X(PhaseWarp05, double, (const WavetableReference* table, float* out, double start, double increment,     \
    int32_t count), (table, out, start, increment, count))                                                  \
  X(PhaseWarp06, void, VEXHOLT_PHASE_WARP_PARAMS, VEXHOLT_PHASE_WARP_ARGS) \
  X(PhaseWarp07, void, VEXHOLT_PHASE_WARP_PARAMS, VEXHOLT_PHASE_WARP_ARGS) \
  X(PhaseWarp08, void, VEXHOLT_PHASE_WARP_PARAMS, VEXHOLT_PHASE_WARP_ARGS) \
  X(PhaseWarp09, void, VEXHOLT_PHASE_WARP_PARAMS, VEXHOLT_PHASE_WARP_ARGS) \
  X(PhaseWarp10, void, VEXHOLT_PHASE_WARP_PARAMS, VEXHOLT_PHASE_WARP_ARGS) \
  X(PhaseWarp11, void, VEXHOLT_PHASE_WARP_PARAMS, VEXHOLT_PHASE_WARP_ARGS) \
  X(PhaseWarp12, void, VEXHOLT_PHASE_WARP_PARAMS, VEXHOLT_PHASE_WARP_ARGS) \
  X(PhaseWarp13, void, VEXHOLT_PHASE_WARP_PARAMS, VEXHOLT_PHASE_WARP_ARGS) \
  X(PhaseWarp14, void, VEXHOLT_PHASE_WARP_PARAMS, VEXHOLT_PHASE_WARP_ARGS) \
  X(PhaseWarp15, void, VEXHOLT_PHASE_WARP_PARAMS, VEXHOLT_PHASE_WARP_ARGS) \
  X(PhaseWarp16, void, VEXHOLT_PHASE_WARP_PARAMS, VEXHOLT_PHASE_WARP_ARGS) \
  X(PhaseWarp17, void, VEXHOLT_PHASE_WARP_PARAMS, VEXHOLT_PHASE_WARP_ARGS) \
  X(PhaseWarp18, void, VEXHOLT_PHASE_WARP_PARAMS, VEXHOLT_PHASE_WARP_ARGS) \
  X(PhaseWarp19, void, VEXHOLT_PHASE_WARP_PARAMS, VEXHOLT_PHASE_WARP_ARGS) \
  X(PhaseWarp20, void, VEXHOLT_PHASE_WARP_PARAMS, VEXHOLT_PHASE_WARP_ARGS) \
  X(PhaseWarp21, void, VEXHOLT_PHASE_WARP_PARAMS, VEXHOLT_PHASE_WARP_ARGS) \
  X(PhaseWarp22, void, VEXHOLT_PHASE_WARP_PARAMS, VEXHOLT_PHASE_WARP_ARGS) \
  X(PhaseWarp23, void, VEXHOLT_PHASE_WARP_PARAMS, VEXHOLT_PHASE_WARP_ARGS) \
  X(PhaseWarp24, void, VEXHOLT_PHASE_WARP_PARAMS, VEXHOLT_PHASE_WARP_ARGS) \
  X(PhaseWarp25, void, VEXHOLT_PHASE_WARP_PARAMS, VEXHOLT_PHASE_WARP_ARGS) \
  X(PhaseWarp26, void, VEXHOLT_PHASE_WARP_PARAMS, VEXHOLT_PHASE_WARP_ARGS) \
  X(PhaseWarp27, void, VEXHOLT_PHASE_WARP_PARAMS, VEXHOLT_PHASE_WARP_ARGS) \
  X(PhaseWarp28, void, VEXHOLT_PHASE_WARP_PARAMS, VEXHOLT_PHASE_WARP_ARGS) \
  X(PhaseWarp29, void, VEXHOLT_PHASE_WARP_PARAMS, VEXHOLT_PHASE_WARP_ARGS) \
  X(PhaseWarp30, void, VEXHOLT_PHASE_WARP_PARAMS, VEXHOLT_PHASE_WARP_ARGS) \
  X(PhaseWarp31, void, VEXHOLT_PHASE_WARP_PARAMS, VEXHOLT_PHASE_WARP_ARGS) \
  X(PhaseWarp32, void, VEXHOLT_PHASE_WARP_PARAMS, VEXHOLT_PHASE_WARP_ARGS) \
  X(PhaseWarp33, void, VEXHOLT_PHASE_WARP_PARAMS, VEXHOLT_PHASE_WARP_ARGS) \
  X(PhaseWarp34, void, VEXHOLT_PHASE_WARP_PARAMS, VEXHOLT_PHASE_WARP_ARGS)
// clang-format on

VEXHOLT_KERNELS_PHASE_WARP(VEXHOLT_SIMD_DECLARE_CALLER)

// ---- what each kernel computes ----
// R(p) is the table read at phase p (linear, or cubic with the cubic flag);
// phi = phase[i], a = the sample's amount.

// out[i] = linear read at phase[i]; may run in place.
inline constexpr auto& WavetableReadLinear = PhaseWarp01;
// out[i] = cubic read at phase[i]; may run in place.
inline constexpr auto& WavetableReadCubic = PhaseWarp02;
// out[i] = the phase frac(start) + i frac(increment) in 32-bit fixed point
// (2^32 - 1 steps a cycle); returns the phase after the block (single precision).
inline constexpr auto& FixedPointPhaseRamp = PhaseWarp03;
// out[i] = linear read along that fixed-point phase; returns the phase after the block.
inline constexpr auto& WavetableOscillatorLinear = PhaseWarp04;
// out[i] = cubic read along that fixed-point phase; returns the phase after the block.
inline constexpr auto& WavetableOscillatorCubic = PhaseWarp05;
// Bend (type 1), g = 0.01 + 0.98 a: R(phi/(2g)) up to g, R(0.5 + (phi - g)/(2(1 - g))) after.
inline constexpr auto& WarpBend = PhaseWarp06;
// Power curve (2): R(phi^e), e = 2^(6a - 3), for a >= 0.5; R(1 - (1 - phi)^(1/e)) below.
inline constexpr auto& WarpPower = PhaseWarp07;
// Squeeze, then hold (3), g = 0.01 + 0.99 a: R(phi/g) up to g, R(0) after.
inline constexpr auto& WarpSqueezeHold = PhaseWarp08;
// Repeats (4): R(phi (1 + 15a)), 1 to 16 cycles.
inline constexpr auto& WarpRepeat = PhaseWarp09;
// Repeats with a taper (5): R(phi (1 + 15a)) times a raised cosine over the outer quarters.
inline constexpr auto& WarpRepeatTaper = PhaseWarp10;
// Repeats with a Hann window (6): R(phi (1 + 15a)) (0.5 - 0.5 cos(2 pi phi)).
inline constexpr auto& WarpRepeatHann = PhaseWarp11;
// Sine ring (7): R(phi) sin(2 pi phi (1 + 15a)).
inline constexpr auto& WarpSineRing = PhaseWarp12;
// Quadratic (8): R(phi + 15 a phi^2).
inline constexpr auto& WarpQuadratic = PhaseWarp13;
// Quadratic with a taper (9).
inline constexpr auto& WarpQuadraticTaper = PhaseWarp14;
// Quadratic with a Hann window (10).
inline constexpr auto& WarpQuadraticHann = PhaseWarp15;
// S-curve (11), e = exp(8a - 4): R(0.5 (2 phi)^e) up to 0.5, R(1 - 0.5 (2 - 2 phi)^e) after.
inline constexpr auto& WarpSCurve = PhaseWarp16;
// Phase offset (12): R(phi + a).
inline constexpr auto& WarpPhaseOffset = PhaseWarp17;
// Two passes (13), g = 0.01 + 0.98 a: R(phi/g) below g, R(1 + (phi - 1)/(1 - g)) from there.
inline constexpr auto& WarpTwoPasses = PhaseWarp18;
// Mirrored bend (14): the bend of |2 phi - 1|.
inline constexpr auto& WarpMirroredBend = PhaseWarp19;
// Mirrored power curve (15): the power curve of |2 phi - 1|, at most 1.
inline constexpr auto& WarpMirroredPower = PhaseWarp20;
// Reverse after a (16): R(phi) below a, R(max(1 - phi, 0)) from there.
inline constexpr auto& WarpReverseAfter = PhaseWarp21;
// Crossfade to reversed (17): R(phi) + (R(max(1 - phi, 0)) - R(phi)) a.
inline constexpr auto& WarpCrossfadeReversed = PhaseWarp22;
// Sign flip after a (18): R(phi) up to a, -R(phi) after.
inline constexpr auto& WarpSignFlipAfter = PhaseWarp23;
// Fold above 2a - 1 (19): v = R(phi); v below 2a - 1, else 2a - v.
inline constexpr auto& WarpFoldAbove = PhaseWarp24;
// Floor at 2a - 1 (20): max(R(phi), 2a - 1).
inline constexpr auto& WarpFloorAt = PhaseWarp25;
// Gate below a (21): R(phi) where |R(phi)| >= a, else 0.
inline constexpr auto& WarpGateBelow = PhaseWarp26;
// Signed power (22): sign(v) |v|^e, v = R(phi), e = 2^(log2(20) (2a - 1)).
inline constexpr auto& WarpSignedPower = PhaseWarp27;
// Phase quantiser (23), b = 100 a^2 + 2: R(floor(phi b) / b).
inline constexpr auto& WarpQuantise = PhaseWarp28;
// Ring with an offset copy (24): R(phi) R(phi + a).
inline constexpr auto& WarpRingOffsetCopy = PhaseWarp29;
// Ring with the reversed copy (25): A + (A B - A) a, A = R(phi), B = R(max(1 - phi, 0)).
inline constexpr auto& WarpRingReversedCopy = PhaseWarp30;
// One feedback read (26): A + (B - A) a, A = R(phi), B = R(clamp(A/2 + 1/2, 0, 1)).
inline constexpr auto& WarpFeedback = PhaseWarp31;
// Two feedback reads (27): the same with B read once more through itself.
inline constexpr auto& WarpFeedbackTwice = PhaseWarp32;
// Value as phase (28): R((clamp(R(phi), -1, 1) + 1) (8 a^2 + 0.5)).
inline constexpr auto& WarpValueAsPhase = PhaseWarp33;
// Value as phase, twice (29), d = 2 a^2 + 0.5: the read of (clamp(v, -1, 1) + 1) d applied twice.
inline constexpr auto& WarpValueAsPhaseTwice = PhaseWarp34;

// The pointer type shared by the warp kernels of slots 5 to 33.
using PhaseWarpKernel_Fn = PhaseWarp06_Fn;

// The slot of a warp type: type 0 (no warp) is slot 0, or slot 1 with the
// cubic flag; type t of 1 to 29 is slot t + 4. -1 for any other type.
int32_t PhaseWarpSlotForType(int32_t warpType, bool cubic) noexcept;

// The warp kernel of a type 1 to 29 from the table; nullptr otherwise.
PhaseWarpKernel_Fn PhaseWarpKernelForType(int32_t warpType) noexcept;

}  // namespace SimdKernels
