// AVX2 build of the single-user kernels, compiled with the AVX2 flags. Until
// it is written, its entry points run the base build. The position fill has
// no AVX2 build.
#include "dsp/simd/vector/SampleBuilds.h"

namespace SimdKernels {

VEXHOLT_KERNELS_SAMPLE_WIDE(VEXHOLT_SIMD_STAND_IN_AVX2)
int32_t ByteScrambler_Avx2(uint8_t* buffer, int32_t length, uint8_t* state) {
    return ByteScrambler_Sse(buffer, length, state);
}

}  // namespace SimdKernels
