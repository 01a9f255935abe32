// AVX-512 build of the table reads and phase warps, compiled with the AVX-512 flags.
// Until it is written, its entry points run the base build; they are
// distinct functions so that the dispatch can be observed.
#include "dsp/simd/curves/PhaseWarpBuilds.h"

namespace SimdKernels {
VEXHOLT_KERNELS_PHASE_WARP(VEXHOLT_SIMD_STAND_IN_AVX512)
}  // namespace SimdKernels
