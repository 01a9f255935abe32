// AVX2 and AVX-512 entry points of the double vector kernels; they run the
// base build until the wide builds are compiled with their own flags.
#include "dsp/simd/vector/VectorF64Kernels.h"

namespace SimdKernels {
VEXHOLT_KERNELS_VECTOR_F64(VEXHOLT_SIMD_STAND_IN_WIDE)
}  // namespace SimdKernels
