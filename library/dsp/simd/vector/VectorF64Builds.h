#pragma once
// The builds and dispatchers of the double vector kernels. Private to the
// kernel library: only the build files, the kernel table and the tests of
// the builds include it; callers use VectorF64Kernels.h.
//
// Where the AVX2 build differs (VectorF64Avx2.cpp): the scale and offset and
// the squared length of the pair normalisation are fused (the last bit), the
// ramp walks other lanes (the last bits).
#include "dsp/simd/vector/VectorF64Kernels.h"

namespace SimdKernels {
VEXHOLT_KERNELS_VECTOR_F64(VEXHOLT_SIMD_DECLARE_BUILDS)
VEXHOLT_KERNELS_VECTOR_F64(VEXHOLT_SIMD_OWN_DISPATCHER)
}  // namespace SimdKernels
