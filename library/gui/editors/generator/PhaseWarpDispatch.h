#pragma once
// The choice of the read or phase-warp kernel that renders a warp mode of
// the generator viewer's shape table. Mode 0 is the plain table read
// (linear, or cubic with the flag); modes 1 to 29 are the warp kernels of
// slots 5 to 33; any other mode writes nothing. Runs on any thread: it
// neither allocates nor locks.
#include "dsp/simd/curves/PhaseWarpKernels.h"

#include <cstdint>

// Renders count samples of table into out at the given phases (fractions of
// a period). The warp kernels read the amount of sample i as
// amounts[i >> shift] (shift 0: one amount a sample, 30: one for the block).
void DispatchPhaseWarp(const SimdKernels::WavetableReference* table, uint32_t mode, float* out, const float* phases,
                       const float* amounts, int32_t shift, int32_t count, uint8_t cubic);
