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
// allocate, lock or call the system: all may run on the audio thread.
#include <cstdint>

#include "dsp/simd/dispatch/SimdKernelTable.h"

// The two kernel shapes, for output type Out: over a ramp of x, and at x
// given in an input of the output's type.
#define VEXHOLT_CURVE_RAMP(X, Name, Out)                                                         \
    X(Name, void, (const double* record, Out* output, double start, double step, int32_t count), \
      (record, output, start, step, count))
#define VEXHOLT_CURVE_AT(X, Name, Out) \
    X(Name, void, (const double* record, Out* output, const Out* input, int32_t count), (record, output, input, count))

// clang-format off
// Every segment kind once, in slot order: P(X, shape, kind, float slot, double
// slot). The float and double slots of a kind compute the same formula; the
// float kernels of the quadratic, power, staircase, pulse, sawtooth, triangle
// and sine kinds compute in float (x and coefficients rounded first), all
// others in double with the result rounded. The pulse kinds, and the float
// staircase, truncate through a 32-bit integer (a value out of its range
// gives the integer indefinite). Record words are r[0], r[1], ...
#define VEXHOLT_CURVE_SEGMENT_KINDS(P, X) \
  /* linear: y = r[2] x + r[1] */ \
  P(X, RAMP, LinearRamp, VectorF32_51, CurveSegmentF64_01) \
  P(X, AT, LinearAt, CurveSegmentF32_01, CurveSegmentF64_02) \
  /* quadratic: y = (r[0] x + r[1]) x + r[2] */ \
  P(X, RAMP, QuadraticRamp, CurveSegmentF32_02, CurveSegmentF64_03) \
  P(X, AT, QuadraticAt, CurveSegmentF32_03, CurveSegmentF64_04) \
  /* parametric quadratic: t = sqrt(max(r[7] x + r[6], 0)) r[8] + r[5]; y = (r[0] t + r[1]) t + r[2] */ \
  P(X, RAMP, ParametricRamp, CurveSegmentF32_04, CurveSegmentF64_05) \
  P(X, AT, ParametricAt, CurveSegmentF32_05, CurveSegmentF64_06) \
  /* cubic: y = ((r[0] x + r[1]) x + r[2]) x + r[3] */ \
  P(X, RAMP, CubicRamp, CurveSegmentF32_06, CurveSegmentF64_07) \
  P(X, AT, CubicAt, CurveSegmentF32_07, CurveSegmentF64_08) \
  /* quartic: u = x + r[0]; y = (r[4] u + r[5]) + u^2 ((r[2] u + r[3]) + u^2 r[1]) */ \
  P(X, RAMP, QuarticRamp, CurveSegmentF32_08, CurveSegmentF64_09) \
  P(X, AT, QuarticAt, CurveSegmentF32_09, CurveSegmentF64_10) \
  /* split quartic: the quartic of r[0..5] below x = r[12], that of r[6..11] from there */ \
  P(X, AT, SplitQuarticAt, CurveSegmentF32_10, CurveSegmentF64_11) \
  /* power: u = (x + r[0]) r[1]; y = (1 - max(1 - u^r[4], 0)^r[5]) r[3] + r[2] */ \
  P(X, RAMP, PowerRamp, CurveSegmentF32_11, CurveSegmentF64_12) \
  P(X, AT, PowerAt, CurveSegmentF32_12, CurveSegmentF64_13) \
  /* split power: the power curve of r[0..5] below x = r[12], that of r[6..11] from there */ \
  P(X, AT, SplitPowerAt, CurveSegmentF32_13, CurveSegmentF64_14) \
  /* staircase: y = trunc((x - r[1]) r[4]) r[5] + r[2] */ \
  P(X, RAMP, StaircaseRamp, CurveSegmentF32_14, CurveSegmentF64_15) \
  P(X, AT, StaircaseAt, CurveSegmentF32_15, CurveSegmentF64_16) \
  /* pulse: y = r[3] if trunc((x - r[1]) r[5]) is odd, else r[2] */ \
  P(X, RAMP, PulseRamp, CurveSegmentF32_16, CurveSegmentF64_17) \
  P(X, AT, PulseAt, CurveSegmentF32_17, CurveSegmentF64_18) \
  /* sawtooth: u = (x - r[1]) r[4]; y = (u - floor(u)) r[3] + r[2] */ \
  P(X, RAMP, SawtoothRamp, CurveSegmentF32_18, CurveSegmentF64_19) \
  P(X, AT, SawtoothAt, CurveSegmentF32_19, CurveSegmentF64_20) \
  /* triangle: f = frac((x - r[1]) r[5]); y = (1 - |2f - 1|) r[3] + r[2] */ \
  P(X, RAMP, TriangleRamp, CurveSegmentF32_20, CurveSegmentF64_21) \
  P(X, AT, TriangleAt, CurveSegmentF32_21, CurveSegmentF64_22) \
  /* sine from its minimum: y = sin((x - r[1]) r[5] - pi/2) r[3] + r[2] */ \
  P(X, RAMP, SineRamp, CurveSegmentF32_22, CurveSegmentF64_23) \
  P(X, AT, SineAt, CurveSegmentF32_23, CurveSegmentF64_24)

#define VEXHOLT_CURVE_F32_OF(X, Shape, Kind, NameF32, NameF64) VEXHOLT_CURVE_##Shape(X, NameF32, float)
#define VEXHOLT_CURVE_F64_OF(X, Shape, Kind, NameF32, NameF64) VEXHOLT_CURVE_##Shape(X, NameF64, double)

// The two families as kernel lists X(Name, Ret, (params...), (args...)).
#define VEXHOLT_KERNELS_CURVE_SEGMENT_F32(X) VEXHOLT_CURVE_SEGMENT_KINDS(VEXHOLT_CURVE_F32_OF, X)
#define VEXHOLT_KERNELS_CURVE_SEGMENT_F64(X) VEXHOLT_CURVE_SEGMENT_KINDS(VEXHOLT_CURVE_F64_OF, X)
// clang-format on

namespace SimdKernels {

VEXHOLT_KERNELS_CURVE_SEGMENT_F32(VEXHOLT_SIMD_DECLARE_CALLER)
VEXHOLT_KERNELS_CURVE_SEGMENT_F64(VEXHOLT_SIMD_DECLARE_CALLER)

// The kernels by name: Segment<kind> (SegmentQuadraticRamp, SegmentSineAt,
// ...), one overload per output type, each calling its slot of the kinds
// list above.
#define VEXHOLT_CURVE_NAMED_RAMP(Kind, Name, Out)                                                            \
    inline void Segment##Kind(const double* record, Out* output, double start, double step, int32_t count) { \
        Name(record, output, start, step, count);                                                            \
    }
#define VEXHOLT_CURVE_NAMED_AT(Kind, Name, Out)                                                     \
    inline void Segment##Kind(const double* record, Out* output, const Out* input, int32_t count) { \
        Name(record, output, input, count);                                                         \
    }
#define VEXHOLT_CURVE_NAMED(Unused, Shape, Kind, NameF32, NameF64) \
    VEXHOLT_CURVE_NAMED_##Shape(Kind, NameF32, float) VEXHOLT_CURVE_NAMED_##Shape(Kind, NameF64, double)

VEXHOLT_CURVE_SEGMENT_KINDS(VEXHOLT_CURVE_NAMED, )

#undef VEXHOLT_CURVE_NAMED
#undef VEXHOLT_CURVE_NAMED_AT
#undef VEXHOLT_CURVE_NAMED_RAMP

}  // namespace SimdKernels
