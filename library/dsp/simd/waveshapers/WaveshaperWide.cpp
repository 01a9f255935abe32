// The wide builds of the waveshaper selector, until they are written: distinct
// entry points that return the base build's kernels.
#include "dsp/simd/waveshapers/Waveshaper.h"

namespace SimdKernels {

VEXHOLT_KERNELS_WAVESHAPER(VEXHOLT_SIMD_STAND_IN_WIDE)

}  // namespace SimdKernels
