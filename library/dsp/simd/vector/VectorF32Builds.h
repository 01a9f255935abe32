#pragma once
// The builds and dispatchers of the float vector kernels. Private to the
// kernel library: only the build files, the kernel table and the tests of
// the builds include it; callers use VectorF32Kernels.h.
#include "dsp/simd/vector/VectorF32Kernels.h"

namespace SimdKernels {

VEXHOLT_KERNELS_VECTOR_F32(VEXHOLT_SIMD_DECLARE_BUILDS)
VEXHOLT_KERNELS_VECTOR_F32(VEXHOLT_SIMD_OWN_DISPATCHER)

// Slot 80 has a base build of its own and the wide builds of slot 44.
void VectorF32_47_Sse(float* target, const float* source, int32_t count, float amount);
VEXHOLT_SIMD_DISPATCHER(VectorF32_47, VectorF32_47_Sse, VectorF32_11_Avx2, VectorF32_11_Avx512)

}  // namespace SimdKernels
