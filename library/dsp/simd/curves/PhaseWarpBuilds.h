#pragma once
// The builds and dispatchers of the table reads and phase warps. Private to
// the kernel library: only the build files, the kernel table and the tests of
// the builds include it; callers use PhaseWarpKernels.h.
//
// Where the AVX2 build differs from the others (PhaseWarpAvx2.cpp): its
// vector blocks are eight lanes (then one block of four), its scalar tails
// compute in single precision with the table position in double; it fuses
// the reads' interpolation, the split points, the multiplied, quadratic and
// depth phases and the blends (the last bits may differ); it divides in its
// vector blocks by the reciprocal estimate refined by one Newton step; its
// vector blocks take powers, sines and cosines from the inline
// approximations (a few units in the last place; a subnormal base counts as
// 0). The power and S-curve warps with one amount for the block (nonzero
// shift) compute up to 7 elements in the scalar form; the sign flip, floor,
// gate, feedback crossfades and depth steps leave count mod 8 to it; the
// accumulators with a table leave count mod 8. Its warps write out before
// they read the phases again, so out must not be phase or amount (the base
// build happens to allow it). An infinite phase reads NaN in its scalar tail
// where the base build reads an infinity.
#include "dsp/simd/curves/PhaseWarpKernels.h"

namespace SimdKernels {
VEXHOLT_KERNELS_PHASE_WARP(VEXHOLT_SIMD_DECLARE_BUILDS)
VEXHOLT_KERNELS_PHASE_WARP(VEXHOLT_SIMD_OWN_DISPATCHER)
}  // namespace SimdKernels
