// AVX2 and AVX-512 entry points of the IIR section kernels; they run the base
// build until the wide builds are compiled with their own flags. The base
// build already limits the fourth-order stages as the wide builds do.
#include "dsp/simd/filters/IirSectionKernels.h"

namespace SimdKernels {
VEXHOLT_KERNELS_IIR(VEXHOLT_SIMD_STAND_IN_WIDE)
void IirSection07_Avx2(KBiquadFilter* section) { IirSection07_Sse(section); }
}  // namespace SimdKernels
