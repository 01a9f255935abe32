#pragma once
// Double vector kernels, slots 108 to 115 (VectorF64_01 ... VectorF64_08).
// Arrays need no alignment; a count of 0 or less touches nothing; every kernel
// may run in place (output == input).
#include <cstdint>

#include "dsp/simd/dispatch/SimdKernelTable.h"

// clang-format off
#define VEXHOLT_KERNELS_VECTOR_F64(X)                                                                         \
  /* array[i] = start + i*step; returns start + count*step */                                                  \
  X(VectorF64_01, double, (double* array, int32_t count, double start, double step), (array, count, start, step)) \
  /* output = max(min(x, upper), lower): NaN gives upper, lower > upper gives lower */                          \
  X(VectorF64_02, void, (double* output, const double* input, int32_t count, double lower, double upper),      \
    (output, input, count, lower, upper))                                                                      \
  /* output = (x + offset) * scale */                                                                          \
  X(VectorF64_03, void, (double* output, const double* input, int32_t count, double offset, double scale),     \
    (output, input, count, offset, scale))                                                                     \
  /* output = x * factor + addend */                                                                           \
  X(VectorF64_04, void, (double* output, const double* input, int32_t count, double factor, double addend),    \
    (output, input, count, factor, addend))                                                                    \
  /* count (x, y) pairs: (x, y) * 1/sqrt(max(x*x + y*y, 1e-10)) */                                             \
  X(VectorF64_05, void, (double* output, const double* input, int32_t count), (output, input, count))          \
  /* count (x, y) pairs: (x, y) -> (-y, x), the sign by flipping its bit */                                    \
  X(VectorF64_06, void, (double* output, const double* input, int32_t count), (output, input, count))          \
  /* output = (x * x) * x */                                                                                   \
  X(VectorF64_07, void, (double* output, const double* input, int32_t count), (output, input, count))          \
  /* output = (x * x) * (x * x) */                                                                             \
  X(VectorF64_08, void, (double* output, const double* input, int32_t count), (output, input, count))
// clang-format on

namespace SimdKernels {
VEXHOLT_KERNELS_VECTOR_F64(VEXHOLT_SIMD_DECLARE)
VEXHOLT_KERNELS_VECTOR_F64(VEXHOLT_SIMD_OWN_DISPATCHER)
}  // namespace SimdKernels
