// AVX2 build of the float vector kernels, compiled with the AVX2 flags. The
// element-wise kernels compile their base loops again (VectorF32LoopBodies.h);
// the others run the base build, as distinct functions so that the dispatch
// can be observed.
#include "dsp/simd/vector/VectorF32Builds.h"
#include "dsp/simd/vector/VectorF32LoopBodies.h"

namespace SimdKernels {

namespace {
struct Avx2Build {};
}  // namespace

void VectorF32_06_Avx2(float* output, const float* input, int32_t count, float lower, float upper) {
    loops::Clamp<Avx2Build>(output, input, count, lower, upper);
}

void VectorF32_11_Avx2(float* output, const float* input, int32_t count, float gain) {
    loops::MultiplyAddConstant<Avx2Build>(output, input, count, gain);
}

void VectorF32_15_Avx2(float* output, const float* input, int32_t count, float factor, float addend) {
    loops::ScaleThenOffset<Avx2Build>(output, input, count, factor, addend);
}

void VectorF32_28_Avx2(float* output, const float* const* channels, int32_t channelCount, int32_t count, float gain) {
    if (count > 0 && loops::ScaledPowerOfOneOrTwo<Avx2Build>(output, channels, channelCount, count, gain)) return;
    VectorF32_28_Sse(output, channels, channelCount, count, gain);
}

VEXHOLT_KERNELS_VECTOR_F32_OTHERS(VEXHOLT_SIMD_STAND_IN_AVX2)

}  // namespace SimdKernels
