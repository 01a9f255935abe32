#pragma once
// The curved segment classes: constant and linear pieces, the curve types 0
// to 7 (quadratic, quartic, power, parametric quadratic, split quartic, split
// power, Hermite cubic) and the corner forms. Each only builds a record and
// names its operation table.
#include "dsp/envelopes/CurveSegment.h"

// Flat pieces: p1 value. Rendered by a fill.
class CurveSegmentConstant : public CurveSegment {
public:
    CurveSegmentConstant(double end, double value);
    static const CurveSegmentOps kOps;
};

// p1 intercept, p2 slope.
class CurveSegmentLinear : public CurveSegment {
public:
    CurveSegmentLinear(double end, double slope, double intercept);
    // The chord from (x0, y0) to (x1, y1), ending at x1.
    static CurveSegmentLinear Between(double x0, double y0, double x1, double y1);
    static const CurveSegmentOps kOps;
};

// Type 0: p1 a, p2 b, p3 c of (a x + b) x + c.
class CurveSegmentQuadratic : public CurveSegment {
public:
    CurveSegmentQuadratic(double x0, double y0, double x1, double y1, double curvature);
    static const CurveSegmentOps kOps;
};

// Type 1: p1 shift, p2 .. p6 the coefficients of u^4 .. 1, u = x + shift.
class CurveSegmentQuartic : public CurveSegment {
public:
    CurveSegmentQuartic(double x0, double y0, double x1, double y1, double curvature);
    // Writes the six words of the type 1 curve at block.
    static void Fit(double* block, double x0, double y0, double x1, double y1, double curvature);
    static const CurveSegmentOps kOps;
};

// Type 2: p1 shift, p2 scale, p3 base, p4 height, p5 p, p6 1/p;
// u = (x + shift) scale, value base + height (1 - max(0, 1 - u^p)^(1/p)).
class CurveSegmentPower : public CurveSegment {
public:
    CurveSegmentPower(double x0, double y0, double x1, double y1, double curvature);
    // Writes the six words of a power curve with exponent p at block.
    static void Fit(double* block, double x0, double y0, double x1, double y1, double p);
    static const CurveSegmentOps kOps;
};

// Type 3 and quadratic corners: a quadratic Bezier (p1 A, p2 B, p3 C, p4 the
// mode, p6 t0, p7 d, p8 e, p9 k); mode 1 is an ordinary quadratic in x.
class CurveSegmentParametricQuadratic : public CurveSegment {
public:
    // Through (x0, y0) over the control point (xc, yc) to (x1, y1), ending at x1.
    CurveSegmentParametricQuadratic(double x0, double y0, double xc, double yc, double x1, double y1);
    // Type 3: the control point from the curvatures.
    static CurveSegmentParametricQuadratic ForType3(double x0, double y0, double x1, double y1, double curvature,
                                                    double horizontalCurvature);
    int32_t Mode() const;
    static const CurveSegmentOps kOps;
};

// Type 4: two quartic halves joined at the chord's middle (p13), the second
// with the opposite curvature.
class CurveSegmentSplitQuartic : public CurveSegment {
public:
    CurveSegmentSplitQuartic(double x0, double y0, double x1, double y1, double curvature);
    static const CurveSegmentOps kOps;
};

// Type 5: two power-curve halves joined at the chord's middle (p13).
class CurveSegmentSplitPower : public CurveSegment {
public:
    CurveSegmentSplitPower(double x0, double y0, double x1, double y1, double curvature);
    static const CurveSegmentOps kOps;
};

// Types 6 and 7 and cubic corners: the Hermite cubic, p1 .. p4 the
// coefficients of x^3 .. 1 in absolute x.
class CurveSegmentCubic : public CurveSegment {
public:
    CurveSegmentCubic(double x0, double y0, double s0, double x1, double y1, double s1);
    static const CurveSegmentOps kOps;
};
