#pragma once
// The builds and dispatchers of the table reads and phase warps. Private to
// the kernel library: only the build files, the kernel table and the tests of
// the builds include it; callers use PhaseWarpKernels.h.
#include "dsp/simd/curves/PhaseWarpKernels.h"

namespace SimdKernels {
VEXHOLT_KERNELS_PHASE_WARP(VEXHOLT_SIMD_DECLARE_BUILDS)
VEXHOLT_KERNELS_PHASE_WARP(VEXHOLT_SIMD_OWN_DISPATCHER)
}  // namespace SimdKernels
