#include "dsp/spectral/fft/RealFFTFamily.h"

#include "dsp/simd/dispatch/SimdBuildSets.h"

namespace RealFFTBuilds {
// Defined by the build files (RealFFTAvx2.cpp, RealFFTAvx512.cpp).
#define VEXHOLT_REAL_FFT_DECLARE(build)                                                                        \
    namespace build {                                                                                          \
    void Forward(const KRealFFTPlan& plan, const float* x, uint32_t count, float* packed, float* work);        \
    void Inverse(const KRealFFTPlan& plan, const float* packed, float* x, float factor, float* work);          \
    void MultiplyPacked(const float* spectrum, float* data, uint32_t n);                                       \
    void ConvolveBlock(const KRealFFTPlan& forward, const KRealFFTPlan& inverse, const float* spectrum,        \
                       const float* x, float factor, float scale, float* tail, float* out, float* work);       \
    void ConvolveStuffedBlock(const KRealFFTPlan& shortForward, const KRealFFTPlan& longInverse,               \
                              const float* spectrum, const float* x, uint32_t step, float factor, float scale, \
                              float* tail, float* out, float* work);                                           \
    void ConvolveDecimatedBlock(const KRealFFTPlan& longForward, const KRealFFTPlan& shortInverse,             \
                                const float* spectrum, const float* x, float factor, float scale, float* tail, \
                                float* out, float* work);                                                      \
    }
VEXHOLT_REAL_FFT_DECLARE(avx2)
VEXHOLT_REAL_FFT_DECLARE(avx512)
#undef VEXHOLT_REAL_FFT_DECLARE

namespace {
constexpr KRealFFTBuild kAvx2 = {"avx2",
                                 avx2::Forward,
                                 avx2::Inverse,
                                 avx2::MultiplyPacked,
                                 avx2::ConvolveBlock,
                                 avx2::ConvolveStuffedBlock,
                                 avx2::ConvolveDecimatedBlock};
constexpr KRealFFTBuild kAvx512 = {"avx512",
                                   avx512::Forward,
                                   avx512::Inverse,
                                   avx512::MultiplyPacked,
                                   avx512::ConvolveBlock,
                                   avx512::ConvolveStuffedBlock,
                                   avx512::ConvolveDecimatedBlock};
const KRealFFTBuild* const kFamily[3] = {&kBaseRealFFTBuild, &kAvx2, &kAvx512};
}  // namespace

int32_t RunnableBuilds(const KRealFFTBuild** builds, int32_t capacity) {
    return SimdKernels::RunnableBuilds(kFamily, builds, capacity);
}
const KRealFFTBuild& CurrentBuild() { return SimdKernels::ChosenBuild<kFamily>(); }

}  // namespace RealFFTBuilds
