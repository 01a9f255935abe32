// AVX2 and AVX-512 entry points of the curve-segment kernels; they run the
// base build until the wide builds are compiled with their own flags.
#include "dsp/simd/curves/CurveSegmentKernels.h"

namespace SimdKernels {
VEXHOLT_KERNELS_CURVE_SEGMENT_F32(VEXHOLT_SIMD_STAND_IN_WIDE)
VEXHOLT_KERNELS_CURVE_SEGMENT_F64(VEXHOLT_SIMD_STAND_IN_WIDE)
}  // namespace SimdKernels
