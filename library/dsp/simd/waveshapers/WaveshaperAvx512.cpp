// AVX-512 build of the waveshaper selector, compiled with the AVX-512 flags. Until
// the AVX-512 kernels are written, it is a distinct entry point that returns the
// base build's kernels.
#include "dsp/simd/waveshapers/WaveshaperBuilds.h"

namespace SimdKernels {
VEXHOLT_KERNELS_WAVESHAPER(VEXHOLT_SIMD_STAND_IN_AVX512)
}  // namespace SimdKernels
