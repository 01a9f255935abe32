#pragma once
// The builds and dispatcher of the waveshaper selector. Private to the
// kernel library: only the build files, the kernel table and the tests of
// the builds include it; callers use Waveshaper.h.
#include "dsp/simd/waveshapers/Waveshaper.h"

namespace SimdKernels {

VEXHOLT_KERNELS_WAVESHAPER(VEXHOLT_SIMD_DECLARE_BUILDS)
VEXHOLT_KERNELS_WAVESHAPER(VEXHOLT_SIMD_OWN_DISPATCHER)

}  // namespace SimdKernels
