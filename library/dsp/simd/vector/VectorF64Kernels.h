#pragma once
// Double vector kernels, slots 108 to 115 (VectorF64_01 ... VectorF64_08).
//
// Conventions:
//  - Outputs come first, then inputs, the count, then scalars; x is input[i].
//  - Arrays need no alignment. A count of 0 or less touches nothing. Every
//    kernel may run in place (output == input).
//  - No kernel allocates, locks or calls the system: all may run on the
//    audio thread.
//  - Call a kernel by its name (below) or its slot identifier; both call
//    through the kernel table.
#include <cstdint>

#include "dsp/simd/dispatch/SimdKernelTable.h"

// Slot order and signatures, as the kernel table needs them.
// clang-format off
#define VEXHOLT_KERNELS_VECTOR_F64(X)                                                                         \
  X(VectorF64_01, double, (double* array, int32_t count, double start, double step), (array, count, start, step)) \
  X(VectorF64_02, void, (double* output, const double* input, int32_t count, double lower, double upper),      \
    (output, input, count, lower, upper))                                                                      \
  X(VectorF64_03, void, (double* output, const double* input, int32_t count, double offset, double scale),     \
    (output, input, count, offset, scale))                                                                     \
  X(VectorF64_04, void, (double* output, const double* input, int32_t count, double factor, double addend),    \
    (output, input, count, factor, addend))                                                                    \
  X(VectorF64_05, void, (double* output, const double* input, int32_t count), (output, input, count))          \
  X(VectorF64_06, void, (double* output, const double* input, int32_t count), (output, input, count))          \
  X(VectorF64_07, void, (double* output, const double* input, int32_t count), (output, input, count))          \
  X(VectorF64_08, void, (double* output, const double* input, int32_t count), (output, input, count))
// clang-format on

namespace SimdKernels {

VEXHOLT_KERNELS_VECTOR_F64(VEXHOLT_SIMD_DECLARE_CALLER)

// ---- what each kernel computes ----

// array[i] = start + i*step, walked in lanes of four (see SimdRamp.h);
// returns start + count*step.
inline constexpr auto& FillRampF64 = VectorF64_01;
// output = max(min(x, upper), lower): NaN gives upper at every level (as the
// float clamp), lower > upper gives lower.
inline constexpr auto& ClampBetweenF64 = VectorF64_02;
// output = (x + offset) * scale.
inline constexpr auto& OffsetThenScaleF64 = VectorF64_03;
// output = x * factor + addend.
inline constexpr auto& ScaleThenOffsetF64 = VectorF64_04;
// count (x, y) pairs made unit length: (x, y) * 1/sqrt(max(x*x + y*y, 1e-10)).
inline constexpr auto& NormalizePairsF64 = VectorF64_05;
// count (x, y) pairs turned a quarter: (x, y) -> (-y, x), the sign by flipping its bit.
inline constexpr auto& RotatePairsQuarterF64 = VectorF64_06;
// output = (x * x) * x.
inline constexpr auto& CubeF64 = VectorF64_07;
// output = (x * x) * (x * x).
inline constexpr auto& FourthPowerF64 = VectorF64_08;

}  // namespace SimdKernels
