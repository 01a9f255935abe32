// AVX-512 build of the single-user kernels, compiled with the AVX-512 flags.
// Until it is written, its entry points run the base build. The position
// fill and the byte scrambler have no AVX-512 build.
#include "dsp/simd/vector/SampleBuilds.h"

namespace SimdKernels {

VEXHOLT_KERNELS_SAMPLE_WIDE(VEXHOLT_SIMD_STAND_IN_AVX512)

}  // namespace SimdKernels
