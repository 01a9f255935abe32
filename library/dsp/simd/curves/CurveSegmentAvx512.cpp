// AVX-512 build of the curve-segment kernels, compiled with the AVX-512 flags. Until
// it is written, its entry points run the base build.
#include "dsp/simd/curves/CurveSegmentBuilds.h"

namespace SimdKernels {
VEXHOLT_KERNELS_CURVE_SEGMENT_F32(VEXHOLT_SIMD_STAND_IN_AVX512)
VEXHOLT_KERNELS_CURVE_SEGMENT_F64(VEXHOLT_SIMD_STAND_IN_AVX512)
}  // namespace SimdKernels
