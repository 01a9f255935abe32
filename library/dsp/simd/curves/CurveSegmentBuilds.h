#pragma once
// The builds and dispatchers of the curve-segment kernels. Private to the
// kernel library: only the build files, the kernel table and the tests of
// the builds include it; callers use CurveSegmentKernels.h.
//
// Where the AVX2 build differs (CurveSegmentAvx2.cpp): it fuses the
// formulas' multiply-adds, forms grid x as fma(step, i, start) in lanes of
// its own, and evaluates the power and sine kinds with the inline
// approximations except for the last count mod 4 (float) or mod 2 (double)
// elements; its staircase truncates through a 32-bit integer in its vector
// blocks. So it may differ in the last bits (the approximations: a few units
// in the last place).
#include "dsp/simd/curves/CurveSegmentKernels.h"

namespace SimdKernels {
VEXHOLT_KERNELS_CURVE_SEGMENT_F32(VEXHOLT_SIMD_DECLARE_BUILDS)
VEXHOLT_KERNELS_CURVE_SEGMENT_F64(VEXHOLT_SIMD_DECLARE_BUILDS)

namespace detail {
// Above level 8 a segment keeps the build of level 8 where it has no
// AVX-512 build of its own or that build does not beat it (LevelEightAboveIt).
template <typename Fn>
constexpr Fn CurveBuildAboveAvx2(int32_t slot, Fn avx2, Fn avx512) {
    return LevelEightAboveIt(slot) ? avx2 : avx512;
}
}  // namespace detail

// Level 8 runs the AVX2 build, or the base build where it is the faster
// (BaseAtLevelEight); the segments without an AVX-512 build keep that choice
// above.
#define VEXHOLT_CURVE_LEVEL_EIGHT(Name) \
    (::SimdKernels::BaseAtLevelEight(::SimdKernels::SimdSlot::Name) ? &Name##_Sse : &Name##_Avx2)
#define VEXHOLT_CURVE_DISPATCHER(Name, Ret, Params, Args)                                                      \
    inline constexpr Name##_Fn Name##_Dispatch = &::SimdKernels::SimdDispatcher<Name##_Fn>::template Run<      \
        ::SimdKernels::SimdSlot::Name, &Name##_Sse, VEXHOLT_CURVE_LEVEL_EIGHT(Name),                           \
        detail::CurveBuildAboveAvx2<Name##_Fn>(::SimdKernels::SimdSlot::Name, VEXHOLT_CURVE_LEVEL_EIGHT(Name), \
                                               &Name##_Avx512)>;
VEXHOLT_KERNELS_CURVE_SEGMENT_F32(VEXHOLT_CURVE_DISPATCHER)
VEXHOLT_KERNELS_CURVE_SEGMENT_F64(VEXHOLT_CURVE_DISPATCHER)
#undef VEXHOLT_CURVE_DISPATCHER
#undef VEXHOLT_CURVE_LEVEL_EIGHT

namespace detail {
// The slot calls of the AVX2 build, compiled for the base instruction set:
// a wide build file must not compile the inline slot callers itself.
void CallFillRamp(float* output, int32_t count, double start, double step);
void CallFillRamp(double* output, int32_t count, double start, double step);
void CallScaleThenOffset(float* output, const float* input, int32_t count, float factor, float addend);
void CallScaleThenOffset(double* output, const double* input, int32_t count, double factor, double addend);
}  // namespace detail
}  // namespace SimdKernels
