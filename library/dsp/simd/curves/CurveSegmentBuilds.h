#pragma once
// The builds and dispatchers of the curve-segment kernels. Private to the
// kernel library: only the build files, the kernel table and the tests of
// the builds include it; callers use CurveSegmentKernels.h.
#include "dsp/simd/curves/CurveSegmentKernels.h"

namespace SimdKernels {
VEXHOLT_KERNELS_CURVE_SEGMENT_F32(VEXHOLT_SIMD_DECLARE_BUILDS)
VEXHOLT_KERNELS_CURVE_SEGMENT_F32(VEXHOLT_SIMD_OWN_DISPATCHER)
VEXHOLT_KERNELS_CURVE_SEGMENT_F64(VEXHOLT_SIMD_DECLARE_BUILDS)
VEXHOLT_KERNELS_CURVE_SEGMENT_F64(VEXHOLT_SIMD_OWN_DISPATCHER)
}  // namespace SimdKernels
