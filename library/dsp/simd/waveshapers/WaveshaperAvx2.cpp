// AVX2 build of the waveshaper selector, compiled with the AVX2 flags. Until
// the AVX2 kernels are written, it is a distinct entry point that returns the
// base build's kernels.
#include "dsp/simd/waveshapers/WaveshaperBuilds.h"

namespace SimdKernels {
VEXHOLT_KERNELS_WAVESHAPER(VEXHOLT_SIMD_STAND_IN_AVX2)
}  // namespace SimdKernels
