// AVX2 build of the IIR section kernels, compiled with the AVX2 flags. The
// several-channel section runs four channels per vector (the rest two at a
// time, then one); the other entry points run the base build, which
// already limits the fourth-order stages as the wide builds do.
#include "dsp/simd/filters/IirSectionBuilds.h"
#include "dsp/simd/filters/IirSectionChannelsWideLanes.h"

namespace SimdKernels {

namespace {
struct Avx2Build {};
}  // namespace

VEXHOLT_KERNELS_IIR(VEXHOLT_SIMD_STAND_IN_AVX2)
void IirSection07_Avx2(KBiquadFilter* section) { IirSection07_Sse(section); }

void IirSectionChannels_Avx2(KBiquadFilter* section, double* const* states, const float* const* input,
                             float* const* output, int32_t channels, int32_t count) {
    iirwide::RunChannels<iirwide::Avx2Lanes<Avx2Build>>(section, states, input, output, channels, count);
}

}  // namespace SimdKernels
