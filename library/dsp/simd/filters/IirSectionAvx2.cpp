// AVX2 build of the IIR section kernels, compiled with the AVX2 flags. Until
// it is written, its entry points run the base build, which already limits
// the fourth-order stages as the wide builds do.
#include "dsp/simd/filters/IirSectionBuilds.h"

namespace SimdKernels {
VEXHOLT_KERNELS_IIR(VEXHOLT_SIMD_STAND_IN_AVX2)
void IirSection07_Avx2(KBiquadFilter* section) { IirSection07_Sse(section); }
}  // namespace SimdKernels
