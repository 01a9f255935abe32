// AVX2 and AVX-512 entry points of the oscillator table reads and phase
// warps. Until the wide builds are compiled with their own target flags they
// run the base build; they are distinct functions so that the dispatch can
// be observed.
#include "dsp/simd/curves/PhaseWarpKernels.h"

namespace SimdKernels {
VEXHOLT_KERNELS_PHASE_WARP(VEXHOLT_SIMD_STAND_IN_WIDE)
}  // namespace SimdKernels
