#pragma once
// Single-user kernels, slots 140 to 143: the fixed-point position fill, the
// variable-rate cubic read, the spectral dB-per-octave slope and the byte
// scrambler. None allocates, locks or calls the system: all may run on the
// audio thread.
#include <cstdint>

#include "dsp/simd/dispatch/SimdKernelTable.h"

namespace SimdKernels {

// Fills positions with start, start + step, ... (32.32 fixed point) while the
// position after the stored one stays <= limit. Sets *outCount to the number
// of entries counted (the last stored entry is not counted at a stop) and
// returns the position after the last stored entry. count <= 0 stores
// nothing, sets *outCount to count and returns start. A position that would
// overflow 64 bits counts as beyond the limit.
VEXHOLT_SIMD_DECLARE_CALLER(Misc01, int64_t,
                            (int64_t * positions, int32_t count, int64_t start, int64_t step, int64_t limit,
                             int32_t* outCount),
                            (positions, count, start, step, limit, outCount))
inline constexpr auto& FixedPointPositions = Misc01;

// VariableRateCubicRead: reads source at start position, start + rate, ...
// with 4-point Catmull-Rom interpolation into out[0 .. count-1]. Positions
// count while the next one stays <= limit (pass the source length minus 2);
// the rest of out is 0.
// Neighbour indices are clamped into source[0 .. limit + 1], so a start below
// 1 (or below 0) reads the first sample in place of the missing ones. A rate
// that is not positive, or a start or rate too large for 32.32 fixed point,
// or a limit below -1, writes zeros.
//
// DbGainRamp: out[k] = in[k] * r^b with r = max(k * sampleRate / (40 n), 1)
// and b = fl(slope * log2(10) / 20): a tilt of slope dB per octave above
// 20 Hz over a spectrum of n bins from 0 to half the sample rate. out may
// equal in.
//
// Both have a build for every level.
// clang-format off
#define VEXHOLT_KERNELS_SAMPLE_WIDE(X)                                                                     \
  X(VariableRateCubicRead, void,                                                                          \
    (float* out, int32_t count, const float* source, int32_t limit, double startPosition, double rate),   \
    (out, count, source, limit, startPosition, rate))                                                     \
  X(DbGainRamp, void, (float* out, const float* in, int32_t n, double slope, double sampleRate),          \
    (out, in, n, slope, sampleRate))
// clang-format on

VEXHOLT_KERNELS_SAMPLE_WIDE(VEXHOLT_SIMD_DECLARE_CALLER)

// XORs every byte with a rolling 8-bit key that starts at *state and steps
// as key = (key + 0x6D) ^ 0xA5; stores the key that follows the last byte in
// *state. Running it again from the same state restores the bytes, and
// several calls passing the state on equal one call. Returns 0.
VEXHOLT_SIMD_DECLARE_CALLER(ByteScrambler, int32_t, (uint8_t * buffer, int32_t length, uint8_t* state),
                            (buffer, length, state))

}  // namespace SimdKernels
