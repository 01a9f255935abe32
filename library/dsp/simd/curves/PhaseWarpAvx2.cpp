// AVX2 build of the table reads and phase warps, compiled with the AVX2 flags.
// Until it is written, its entry points run the base build; they are
// distinct functions so that the dispatch can be observed.
#include "dsp/simd/curves/PhaseWarpBuilds.h"

namespace SimdKernels {
VEXHOLT_KERNELS_PHASE_WARP(VEXHOLT_SIMD_STAND_IN_AVX2)
}  // namespace SimdKernels
