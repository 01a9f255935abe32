// AVX-512 build of the IIR section kernels, compiled with the AVX-512 flags.
// Until it is written, its entry points run the base build. Slot 151 has no
// AVX-512 build.
#include "dsp/simd/filters/IirSectionBuilds.h"

namespace SimdKernels {
VEXHOLT_KERNELS_IIR(VEXHOLT_SIMD_STAND_IN_AVX512)
}  // namespace SimdKernels
