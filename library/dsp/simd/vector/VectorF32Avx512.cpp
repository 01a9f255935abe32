// AVX-512 build of the float vector kernels, compiled with the AVX-512 flags. Until
// it is written, its entry points run the base build; they are distinct
// functions so that the dispatch can be observed.
#include "dsp/simd/vector/VectorF32Builds.h"

namespace SimdKernels {
VEXHOLT_KERNELS_VECTOR_F32(VEXHOLT_SIMD_STAND_IN_AVX512)
}  // namespace SimdKernels
