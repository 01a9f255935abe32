#pragma once
// The builds and dispatchers of the float vector kernels. Private to the
// kernel library: only the build files, the kernel table and the tests of
// the builds include it; callers use VectorF32Kernels.h.
//
// Where the AVX2 build differs from the others (VectorF32Avx2.cpp): it fuses
// the multiply-add pairs of the multiply-adds of a constant and of a ramp,
// the scale and offset, the scaled multiply-add, the weighted sums and
// blends (ramped too), the conjugate product, the two-channel power, the
// modulation blends and the panorama and width kernels (one rounding, so
// the last bit may differ); it walks ramps in other double lanes (the last
// bits); and it normalises the constant width with the reciprocal square
// root estimate refined by one Newton step (about 22 bits). NaN rules are
// those of the base build.
#include "dsp/simd/vector/VectorF32Kernels.h"

namespace SimdKernels {

VEXHOLT_KERNELS_VECTOR_F32(VEXHOLT_SIMD_DECLARE_BUILDS)
VEXHOLT_KERNELS_VECTOR_F32(VEXHOLT_SIMD_OWN_DISPATCHER)

// Slot 80 has a base build of its own and the wide builds of slot 44.
void VectorF32_47_Sse(float* target, const float* source, int32_t count, float amount);
VEXHOLT_SIMD_DISPATCHER(VectorF32_47, VectorF32_47_Sse, VectorF32_11_Avx2, VectorF32_11_Avx512)

}  // namespace SimdKernels
