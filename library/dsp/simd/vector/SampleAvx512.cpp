// AVX-512 build of the single-user kernels, compiled with the AVX-512 flags.
// Until it is written, its entry points run the base build. The position
// fill and the byte scrambler have no AVX-512 build.
#include "dsp/simd/vector/SampleBuilds.h"

namespace SimdKernels {

void VariableRateCubicRead_Avx512(float* out, int32_t count, const float* source, int32_t limit, double startPosition,
                                  double rate) {
    VariableRateCubicRead_Sse(out, count, source, limit, startPosition, rate);
}
void DbGainRamp_Avx512(float* out, const float* in, int32_t n, double slope, double sampleRate) {
    DbGainRamp_Sse(out, in, n, slope, sampleRate);
}

}  // namespace SimdKernels
