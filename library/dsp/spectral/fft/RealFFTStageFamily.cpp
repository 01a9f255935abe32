#include "dsp/spectral/fft/RealFFTStageFamily.h"

#include "dsp/simd/dispatch/SimdBuildSets.h"

namespace RealFFTStages {
// Defined by the build files (RealFFTStagesAvx2.cpp, RealFFTStagesAvx512.cpp).
namespace avx2 {
void RunStages(const KRealFFTStage* stages, int32_t count, bool inverse, float* re, float* im, float* otherRe,
               float* otherIm);
}
namespace avx512 {
void RunStages(const KRealFFTStage* stages, int32_t count, bool inverse, float* re, float* im, float* otherRe,
               float* otherIm);
}

namespace {
constexpr KRealFFTStageBuild kAvx2 = {"avx2", avx2::RunStages};
constexpr KRealFFTStageBuild kAvx512 = {"avx512", avx512::RunStages};
const KRealFFTStageBuild* const kFamily[3] = {&kBaseRealFFTStageBuild, &kAvx2, &kAvx512};
}  // namespace

int32_t RunnableBuilds(const KRealFFTStageBuild** builds, int32_t capacity) {
    return SimdKernels::RunnableBuilds(kFamily, builds, capacity);
}
const KRealFFTStageBuild& CurrentBuild() { return SimdKernels::ChosenBuild<kFamily>(); }

}  // namespace RealFFTStages
