// Base build of the several-channel section kernel: two channels per SSE2
// vector; an odd channel runs the one-channel kernel.
#include "dsp/simd/filters/IirSectionBuilds.h"
#include "dsp/simd/filters/IirSectionChannelsBody.h"

namespace SimdKernels {

namespace {

struct BaseBuild {};

}  // namespace

void IirSectionChannels_Sse(KBiquadFilter* section, double* const* states, const float* const* input,
                            float* const* output, int32_t channels, int32_t count) {
    iirwide::RunChannels<iirwide::Sse2Lanes<BaseBuild>>(section, states, input, output, channels, count);
}

}  // namespace SimdKernels
