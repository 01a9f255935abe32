// Base build of the several-channel section kernel: each channel's four
// outputs at a time in two SSE2 vectors, two channels side by side.
#include "dsp/simd/filters/IirSectionBuilds.h"
#include "dsp/simd/filters/IirSectionChannelsBody.h"

namespace SimdKernels {

namespace {

struct BaseBuild {};

}  // namespace

void IirSectionChannels_Sse(KBiquadFilter* section, double* const* states, const float* const* input,
                            float* const* output, int32_t channels, int32_t count) {
    iirquad::RunChannels<iirquad::Sse2Quad<BaseBuild>>(section, states, input, output, channels, count);
}

}  // namespace SimdKernels
