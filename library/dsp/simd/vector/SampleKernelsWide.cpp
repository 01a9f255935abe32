// AVX2 and AVX-512 entry points of the single-user kernels; they run the
// base build until the wide builds are compiled with their own flags.
// Misc01 has only its base build; ByteScrambler has no AVX-512 build.
#include "dsp/simd/vector/SampleKernels.h"

namespace SimdKernels {

void VariableRateCubicRead_Avx2(float* out, int32_t count, const float* source, int32_t limit, double startPosition,
                                double rate) {
    VariableRateCubicRead_Sse(out, count, source, limit, startPosition, rate);
}
void VariableRateCubicRead_Avx512(float* out, int32_t count, const float* source, int32_t limit, double startPosition,
                                  double rate) {
    VariableRateCubicRead_Sse(out, count, source, limit, startPosition, rate);
}
void DbGainRamp_Avx2(float* out, const float* in, int32_t n, double slope, double sampleRate) {
    DbGainRamp_Sse(out, in, n, slope, sampleRate);
}
void DbGainRamp_Avx512(float* out, const float* in, int32_t n, double slope, double sampleRate) {
    DbGainRamp_Sse(out, in, n, slope, sampleRate);
}
int32_t ByteScrambler_Avx2(uint8_t* buffer, int32_t length, uint8_t* state) {
    return ByteScrambler_Sse(buffer, length, state);
}

}  // namespace SimdKernels
