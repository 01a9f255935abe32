// AVX2 build of the single-user kernels, compiled with the AVX2 flags. Until
// it is written, its entry points run the base build. The position fill has
// no AVX2 build.
#include "dsp/simd/vector/SampleBuilds.h"

namespace SimdKernels {

void VariableRateCubicRead_Avx2(float* out, int32_t count, const float* source, int32_t limit, double startPosition,
                                double rate) {
    VariableRateCubicRead_Sse(out, count, source, limit, startPosition, rate);
}
void DbGainRamp_Avx2(float* out, const float* in, int32_t n, double slope, double sampleRate) {
    DbGainRamp_Sse(out, in, n, slope, sampleRate);
}
int32_t ByteScrambler_Avx2(uint8_t* buffer, int32_t length, uint8_t* state) {
    return ByteScrambler_Sse(buffer, length, state);
}

}  // namespace SimdKernels
