#pragma once
// Block renderer of a warped waveform: the entry point of the waveform
// preview. Type 0 reads the table along the phase ramp; types 1 to 29 write
// the ramp, fill the amounts and run the warp kernel of slot type + 4.
#include <cstdint>

#include "dsp/simd/curves/PhaseWarpKernels.h"

namespace SimdKernels {

// Renders count samples into out (count <= 0 renders nothing) from the
// phase startPhase on, increment per sample, with the amount startAmount +
// i * amountStep. Amounts are clamped to 0 ... 1 whether they move during the
// block or not, so no warp ever sees a negative amount. Scratch of more than
// 1024 samples comes from the pooled buffers. Returns the phase after the
// block. Throws KException (code 2) for a warp type outside 0 ... 29; out is
// then zeroed first.
double RenderPhaseWarp(const WavetableReference* table, int32_t warpType, float* out, double startPhase,
                       double increment, double startAmount, double amountStep, int32_t count, bool cubic);

}  // namespace SimdKernels
