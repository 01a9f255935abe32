// AVX-512 build of the double vector kernels, compiled with the AVX-512 flags. Until
// it is written, its entry points run the base build.
#include "dsp/simd/vector/VectorF64Builds.h"

namespace SimdKernels {
VEXHOLT_KERNELS_VECTOR_F64(VEXHOLT_SIMD_STAND_IN_AVX512)
}  // namespace SimdKernels
