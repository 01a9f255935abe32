// AVX2 and AVX-512 entry points of the float vector kernels. Until the wide
// builds are compiled with their own target flags they run the base build;
// they are distinct functions so that the dispatch can be observed.
#include "dsp/simd/vector/VectorF32Kernels.h"

namespace SimdKernels {
VEXHOLT_KERNELS_VECTOR_F32(VEXHOLT_SIMD_STAND_IN_WIDE)
}  // namespace SimdKernels
