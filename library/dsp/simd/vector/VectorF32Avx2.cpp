// AVX2 build of the float vector kernels, compiled with the AVX2 flags. The
// element-wise kernels compile their base loops again (VectorF32LoopBodies.h);
// the others run the base build, as distinct functions so that the dispatch
// can be observed.
#include "dsp/simd/vector/VectorF32Builds.h"
#include "dsp/simd/vector/VectorF32LoopBodies.h"

namespace SimdKernels {

namespace {
struct Tag {};
}  // namespace

VEXHOLT_VECTOR_F32_LOOP_BUILD(Avx2)

VEXHOLT_KERNELS_VECTOR_F32_OTHERS(VEXHOLT_SIMD_STAND_IN_AVX2)

}  // namespace SimdKernels
