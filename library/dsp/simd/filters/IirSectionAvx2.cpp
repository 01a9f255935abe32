// AVX2 build of the IIR section kernels, compiled with the AVX2 flags: the
// block forms of IirSectionWideBody.h in four-lane double vectors with fused
// multiply-adds, and the float sections' quads (IirSectionChannelsBody.h) in
// one four-lane vector. Slot 151 builds the section's block matrix for this
// level and the AVX-512 level.
#include "dsp/simd/filters/IirSectionBuilds.h"
#include "dsp/simd/filters/IirSectionChannelsWideLanes.h"
#include "dsp/simd/filters/IirSectionWideBody.h"

namespace SimdKernels {

namespace {
struct Avx2Build {};
}  // namespace

VEXHOLT_IIR_WIDE_BUILDS(Avx2, Avx2Build)

void IirSection07_Avx2(KBiquadFilter* section) { iirblock::BuildSectionMatrix<Avx2Build>(section); }

// Each road in a frame of its own, reached by a jump: a stereo section, the
// usual call, saves no register the other road needs.
namespace {
[[gnu::noinline]] void StereoSection(KBiquadFilter* section, double* const* states, const float* const* input,
                                     float* const* output, int32_t count) {
    iirquad::RunTwo<iirquad::Avx2Quad<Avx2Build>>(section->c, states, input, output, count);
}
}  // namespace

void IirSectionChannels_Avx2(KBiquadFilter* section, double* const* states, const float* const* input,
                             float* const* output, int32_t channels, int32_t count) {
    if (channels == 2) return StereoSection(section, states, input, output, count);
    iirquad::RunChannels<iirquad::Avx2Quad<Avx2Build>>(section, states, input, output, channels, count);
}

}  // namespace SimdKernels
