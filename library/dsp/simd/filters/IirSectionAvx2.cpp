// AVX2 build of the IIR section kernels, compiled with the AVX2 flags: the
// block forms of IirSectionWideBody.h in four-lane double vectors with fused
// multiply-adds, and the several-channel section four channels per vector
// (the rest two at a time, then one). Slot 151 builds the section's block
// matrix for this level and the AVX-512 level.
#include "dsp/simd/filters/IirSectionBuilds.h"
#include "dsp/simd/filters/IirSectionChannelsWideLanes.h"
#include "dsp/simd/filters/IirSectionWideBody.h"

namespace SimdKernels {

namespace {
struct Avx2Build {};
}  // namespace

VEXHOLT_IIR_WIDE_BUILDS(Avx2, Avx2Build)

void IirSection07_Avx2(KBiquadFilter* section) { iirblock::BuildSectionMatrix<Avx2Build>(section); }

namespace {
// Four channels or more, in a frame of their own: the groups of four save
// registers and realign the stack, which a stereo section, the EQs' usual
// call, then does not pay.
[[gnu::noinline]] void WideSection(KBiquadFilter* section, double* const* states, const float* const* input,
                                   float* const* output, int32_t channels, int32_t count) {
    iirwide::RunChannels<iirwide::Avx2Lanes<Avx2Build>>(section, states, input, output, channels, count);
}

// A stereo section, the usual call: one group of the two-lane type, which
// needs no register its caller keeps, so this frame saves none.
[[gnu::noinline]] void StereoSection(KBiquadFilter* section, double* const* states, const float* const* input,
                                     float* const* output, int32_t count) {
    if (count > 0) iirwide::RunGroup<iirwide::Sse2Lanes<Avx2Build>>(section->c, states, input, output, count);
}

// One or three channels: what the four-lane road gives them, its pairs and its one.
[[gnu::noinline]] void NarrowSection(KBiquadFilter* section, double* const* states, const float* const* input,
                                     float* const* output, int32_t channels, int32_t count) {
    iirwide::RunChannels<iirwide::Sse2Lanes<Avx2Build>>(section, states, input, output, channels, count);
}
}  // namespace

// Each road in a frame of its own, reached by a jump: the registers one
// road saves are not saved for another.
void IirSectionChannels_Avx2(KBiquadFilter* section, double* const* states, const float* const* input,
                             float* const* output, int32_t channels, int32_t count) {
    if (channels == 2) return StereoSection(section, states, input, output, count);
    if (channels >= 4) return WideSection(section, states, input, output, channels, count);
    NarrowSection(section, states, input, output, channels, count);
}

}  // namespace SimdKernels
