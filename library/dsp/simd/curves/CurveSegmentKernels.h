#pragma once
// Curve-segment kernels: slot 84 (VectorF32_51) and slots 85 to 107
// (CurveSegmentF32_01 ... _23) render one segment into float output, slots
// 116 to 139 (CurveSegmentF64_01 ... _24) into double output.
//
// Every kernel receives the address of a segment's coefficient record (a run
// of doubles; see CurveSegment.h for which word of the segment that is) and
// never the segment's bounds: callers hand each segment only the x values
// inside it. Ramp kernels evaluate at x = start + i*step, the x walked in
// double lanes as the vector ramps walk theirs; given-x kernels read x from
// an input of the output's type (output and input may be the same buffer).
// A count of 0 or less writes nothing. The kernels check nothing and never
// allocate.
#include <cstdint>

#include "dsp/simd/dispatch/SimdKernelTable.h"

#define VEXHOLT_CURVE_RAMP_F32(X, Name)                                                            \
    X(Name, void, (const double* record, float* output, double start, double step, int32_t count), \
      (record, output, start, step, count))
#define VEXHOLT_CURVE_AT_F32(X, Name)                                                       \
    X(Name, void, (const double* record, float* output, const float* input, int32_t count), \
      (record, output, input, count))
#define VEXHOLT_CURVE_RAMP_F64(X, Name)                                                             \
    X(Name, void, (const double* record, double* output, double start, double step, int32_t count), \
      (record, output, start, step, count))
#define VEXHOLT_CURVE_AT_F64(X, Name)                                                         \
    X(Name, void, (const double* record, double* output, const double* input, int32_t count), \
      (record, output, input, count))

// clang-format off
#define VEXHOLT_KERNELS_CURVE_SEGMENT_F32(X) \
  /* linear over a ramp (double, rounded to float) */ \
  VEXHOLT_CURVE_RAMP_F32(X, VectorF32_51) \
  /* linear at given x */ \
  VEXHOLT_CURVE_AT_F32(X, CurveSegmentF32_01) \
  /* quadratic over a ramp */ \
  VEXHOLT_CURVE_RAMP_F32(X, CurveSegmentF32_02) \
  /* quadratic at given x */ \
  VEXHOLT_CURVE_AT_F32(X, CurveSegmentF32_03) \
  /* parametric quadratic over a ramp */ \
  VEXHOLT_CURVE_RAMP_F32(X, CurveSegmentF32_04) \
  /* parametric quadratic at given x */ \
  VEXHOLT_CURVE_AT_F32(X, CurveSegmentF32_05) \
  /* cubic over a ramp */ \
  VEXHOLT_CURVE_RAMP_F32(X, CurveSegmentF32_06) \
  /* cubic at given x */ \
  VEXHOLT_CURVE_AT_F32(X, CurveSegmentF32_07) \
  /* quartic over a ramp */ \
  VEXHOLT_CURVE_RAMP_F32(X, CurveSegmentF32_08) \
  /* quartic at given x */ \
  VEXHOLT_CURVE_AT_F32(X, CurveSegmentF32_09) \
  /* split quartic at given x */ \
  VEXHOLT_CURVE_AT_F32(X, CurveSegmentF32_10) \
  /* power curve over a ramp */ \
  VEXHOLT_CURVE_RAMP_F32(X, CurveSegmentF32_11) \
  /* power curve at given x */ \
  VEXHOLT_CURVE_AT_F32(X, CurveSegmentF32_12) \
  /* split power curve at given x */ \
  VEXHOLT_CURVE_AT_F32(X, CurveSegmentF32_13) \
  /* staircase over a ramp */ \
  VEXHOLT_CURVE_RAMP_F32(X, CurveSegmentF32_14) \
  /* staircase at given x */ \
  VEXHOLT_CURVE_AT_F32(X, CurveSegmentF32_15) \
  /* pulse over a ramp */ \
  VEXHOLT_CURVE_RAMP_F32(X, CurveSegmentF32_16) \
  /* pulse at given x */ \
  VEXHOLT_CURVE_AT_F32(X, CurveSegmentF32_17) \
  /* sawtooth over a ramp */ \
  VEXHOLT_CURVE_RAMP_F32(X, CurveSegmentF32_18) \
  /* sawtooth at given x */ \
  VEXHOLT_CURVE_AT_F32(X, CurveSegmentF32_19) \
  /* triangle over a ramp */ \
  VEXHOLT_CURVE_RAMP_F32(X, CurveSegmentF32_20) \
  /* triangle at given x */ \
  VEXHOLT_CURVE_AT_F32(X, CurveSegmentF32_21) \
  /* sine over a ramp */ \
  VEXHOLT_CURVE_RAMP_F32(X, CurveSegmentF32_22) \
  /* sine at given x */ \
  VEXHOLT_CURVE_AT_F32(X, CurveSegmentF32_23)

#define VEXHOLT_KERNELS_CURVE_SEGMENT_F64(X) \
  /* linear over a ramp */ \
  VEXHOLT_CURVE_RAMP_F64(X, CurveSegmentF64_01) \
  /* linear at given x */ \
  VEXHOLT_CURVE_AT_F64(X, CurveSegmentF64_02) \
  /* quadratic over a ramp */ \
  VEXHOLT_CURVE_RAMP_F64(X, CurveSegmentF64_03) \
  /* quadratic at given x */ \
  VEXHOLT_CURVE_AT_F64(X, CurveSegmentF64_04) \
  /* parametric quadratic over a ramp */ \
  VEXHOLT_CURVE_RAMP_F64(X, CurveSegmentF64_05) \
  /* parametric quadratic at given x */ \
  VEXHOLT_CURVE_AT_F64(X, CurveSegmentF64_06) \
  /* cubic over a ramp */ \
  VEXHOLT_CURVE_RAMP_F64(X, CurveSegmentF64_07) \
  /* cubic at given x */ \
  VEXHOLT_CURVE_AT_F64(X, CurveSegmentF64_08) \
  /* quartic over a ramp */ \
  VEXHOLT_CURVE_RAMP_F64(X, CurveSegmentF64_09) \
  /* quartic at given x */ \
  VEXHOLT_CURVE_AT_F64(X, CurveSegmentF64_10) \
  /* split quartic at given x */ \
  VEXHOLT_CURVE_AT_F64(X, CurveSegmentF64_11) \
  /* power curve over a ramp */ \
  VEXHOLT_CURVE_RAMP_F64(X, CurveSegmentF64_12) \
  /* power curve at given x */ \
  VEXHOLT_CURVE_AT_F64(X, CurveSegmentF64_13) \
  /* split power curve at given x */ \
  VEXHOLT_CURVE_AT_F64(X, CurveSegmentF64_14) \
  /* staircase over a ramp */ \
  VEXHOLT_CURVE_RAMP_F64(X, CurveSegmentF64_15) \
  /* staircase at given x */ \
  VEXHOLT_CURVE_AT_F64(X, CurveSegmentF64_16) \
  /* pulse over a ramp */ \
  VEXHOLT_CURVE_RAMP_F64(X, CurveSegmentF64_17) \
  /* pulse at given x */ \
  VEXHOLT_CURVE_AT_F64(X, CurveSegmentF64_18) \
  /* sawtooth over a ramp */ \
  VEXHOLT_CURVE_RAMP_F64(X, CurveSegmentF64_19) \
  /* sawtooth at given x */ \
  VEXHOLT_CURVE_AT_F64(X, CurveSegmentF64_20) \
  /* triangle over a ramp */ \
  VEXHOLT_CURVE_RAMP_F64(X, CurveSegmentF64_21) \
  /* triangle at given x */ \
  VEXHOLT_CURVE_AT_F64(X, CurveSegmentF64_22) \
  /* sine over a ramp */ \
  VEXHOLT_CURVE_RAMP_F64(X, CurveSegmentF64_23) \
  /* sine at given x */ \
  VEXHOLT_CURVE_AT_F64(X, CurveSegmentF64_24)
// clang-format on

namespace SimdKernels {

VEXHOLT_KERNELS_CURVE_SEGMENT_F32(VEXHOLT_SIMD_DECLARE)
VEXHOLT_KERNELS_CURVE_SEGMENT_F32(VEXHOLT_SIMD_OWN_DISPATCHER)
VEXHOLT_KERNELS_CURVE_SEGMENT_F64(VEXHOLT_SIMD_DECLARE)
VEXHOLT_KERNELS_CURVE_SEGMENT_F64(VEXHOLT_SIMD_OWN_DISPATCHER)

}  // namespace SimdKernels
