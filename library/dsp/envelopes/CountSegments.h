#pragma once
// The count segment classes (types 8 to 12): staircase, pulse, sawtooth,
// triangle and sine, each repeating a shape a counted number of times between
// two points.
#include "dsp/envelopes/CurveSegment.h"

// Type 8: p1 start x, p2 start value, p3 step width, p4 steps per x unit,
// p5 step height.
class CurveSegmentStaircase : public CurveSegment {
public:
    CurveSegmentStaircase(double x0, double y0, double x1, double y1, double count);
    static const CurveSegmentOps kOps;
};

// Type 9: p1 start x, p2 first level, p3 second level, p4 half period, p5 its
// reciprocal.
class CurveSegmentPulse : public CurveSegment {
public:
    CurveSegmentPulse(double x0, double y0, double x1, double y1, double count, double curvature);
    static const CurveSegmentOps kOps;
};

// Type 10: p1 start x, p2 base, p3 height, p4 teeth per x unit.
class CurveSegmentSawtooth : public CurveSegment {
public:
    CurveSegmentSawtooth(double x0, double y0, double x1, double y1, double count, double curvature);
    static const CurveSegmentOps kOps;
};

// Type 11: p1 start x, p2 base, p3 height, p5 periods per x unit.
class CurveSegmentTriangle : public CurveSegment {
public:
    CurveSegmentTriangle(double x0, double y0, double x1, double y1, double count, double curvature);
    static const CurveSegmentOps kOps;
};

// Type 12: p1 start x, p2 middle, p3 amplitude, p5 angular rate; starts at
// its minimum.
class CurveSegmentSine : public CurveSegment {
public:
    CurveSegmentSine(double x0, double y0, double x1, double y1, double count, double curvature);
    static const CurveSegmentOps kOps;
};
