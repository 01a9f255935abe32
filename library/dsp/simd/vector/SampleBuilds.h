#pragma once
// The builds and dispatchers of the single-user kernels. Private to the
// kernel library: only the build files, the kernel table and the tests of
// the builds include it; callers use SampleKernels.h.
//
// Where the AVX2 build differs (SampleAvx2.cpp): the cubic read's
// multiply-adds are fused and the slope's logarithm and exponential are the
// inline approximations (except the last elements of each 1024-bin chunk),
// so both may differ in the last bits.
#include "dsp/simd/vector/SampleKernels.h"

namespace SimdKernels {

// The position fill has only its base build, at every level.
int64_t Misc01_Sse(int64_t* positions, int32_t count, int64_t start, int64_t step, int64_t limit, int32_t* outCount);
VEXHOLT_SIMD_DISPATCHER(Misc01, Misc01_Sse, Misc01_Sse, Misc01_Sse)

VEXHOLT_KERNELS_SAMPLE_WIDE(VEXHOLT_SIMD_DECLARE_BUILDS)
VEXHOLT_KERNELS_SAMPLE_WIDE(VEXHOLT_SIMD_OWN_DISPATCHER)

int32_t ByteScrambler_Sse(uint8_t* buffer, int32_t length, uint8_t* state);
int32_t ByteScrambler_Avx2(uint8_t* buffer, int32_t length, uint8_t* state);
// No AVX-512 build: level 9 runs the base build, not the AVX2 one.
// Level 8 keeps the base build too: the AVX2 build does not beat it (about
// 0.9 of its speed at 64 and 1024 bytes).
VEXHOLT_SIMD_DISPATCHER(ByteScrambler, ByteScrambler_Sse, ByteScrambler_Sse, ByteScrambler_Sse)

}  // namespace SimdKernels
