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
//
// Where the AVX-512 build differs (PhaseWarpAvx512.cpp): every pass takes
// 16-lane steps, then one 8-lane and one 4-lane step where they fit, then
// single elements, which compute as the AVX2 build's scalar tails (the
// entry masked to the table there too, so no phase reads outside it). It
// fuses and divides as the AVX2 build (the 16-lane estimate has 14 bits)
// and takes the AVX2 build's inline approximations, a 16-lane step half by
// half. With one amount for the block (nonzero shift) the power bend and
// the sine product leave up to 15 elements to the scalar form, the other
// passes up to 3. The fixed-point ramp writes 64 phases per iteration and
// the accumulators with a table leave count mod 16. Its outputs must not
// overlap phase or amount either.
#include "dsp/simd/curves/PhaseWarpKernels.h"

namespace SimdKernels {
VEXHOLT_KERNELS_PHASE_WARP(VEXHOLT_SIMD_DECLARE_BUILDS)
VEXHOLT_KERNELS_PHASE_WARP(VEXHOLT_SIMD_OWN_DISPATCHER)
}  // namespace SimdKernels
