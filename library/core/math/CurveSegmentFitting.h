#pragma once
// Coefficients of three segment kinds from their end points: a cubic with
// given end slopes, a quadratic Bezier segment and a quartic shape stretched
// over a segment. Each writes into a segment's coefficient block (a run of
// doubles that the segment class owns); evaluating belongs to the segments.
#include <cstdint>

struct KCurvePoint {
    double x;
    double y;
};

// block: a3, a2, a1, a0 of y as a cubic in absolute x, from start with
// slope s0 to end with slope s1. A segment of no width gets the start's
// tangent line.
void FitCubicSegment(double* block, const KCurvePoint& start, double s0, const KCurvePoint& end, double s1);

// block: c2, c1, c0, the mode (a signed 32-bit integer in the low bytes of the
// fourth word: 0 parametric, 1 direct), a word left alone, then h, k, g, 1/g.
// Parametric: x(t) = g t^2 + 2 (x1 - x0) t + x0, y(t) = c2 t^2 + c1 t + c0,
// and t = h + sqrt(k + g x) / g. Direct (x linear in t): c2, c1, c0 are y as
// a quadratic in x and the solver words are not written.
void FitQuadraticBezierSegment(double* block, const KCurvePoint& start, const KCurvePoint& control,
                               const KCurvePoint& end);

// block: x offset, then q4 .. q0. On entry q4 .. q0 hold a shape p(u) on
// u in 0..1; on return y = q4 t^4 + ... + q0 with t = x + offset equals
// y0 + (y1 - y0) p(t / X), X = max(x1 - x0, 1e-5). The points are moved so
// that the start lies at x 0 and the end at x1 - x0.
void FitQuarticShapeSegment(double* block, KCurvePoint& start, KCurvePoint& end);

// The mode word of a quadratic Bezier block: its two values.
inline constexpr int32_t kQuadraticBezierParametric = 0;
inline constexpr int32_t kQuadraticBezierDirect = 1;
int32_t GetQuadraticBezierMode(const double* block);
void SetQuadraticBezierMode(double* block, int32_t mode);
