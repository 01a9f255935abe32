#include "core/math/CurveSegmentFitting.h"

#include <cmath>
#include <cstring>

void FitCubicSegment(double* block, const KCurvePoint& start, double s0, const KCurvePoint& end, double s1) {
    const double x0 = start.x, y0 = start.y;
    const double w = end.x - x0;
    const double dy = end.y - y0;
    if (std::fabs(w) < 1e-300) {
        // Nothing to span: keep the start's tangent rather than dividing by 0.
        block[0] = 0.0;
        block[1] = 0.0;
        block[2] = s0;
        block[3] = y0 - s0 * x0;
        return;
    }
    const double w2 = w * w;
    const double d = (3.0 * dy - (2.0 * s0 + s1) * w) / w2;
    const double c = (dy - (d * w2 + s0 * w)) / (w2 * w);
    const double x02 = x0 * x0;
    block[0] = c;
    block[1] = d - 3.0 * c * x0;
    block[2] = 3.0 * c * x02 - 2.0 * d * x0 + s0;
    block[3] = d * x02 + y0 - (c * x02 + s0) * x0;
}

int32_t GetQuadraticBezierMode(const double* block) {
    int32_t mode;
    std::memcpy(&mode, &block[3], sizeof mode);
    return mode;
}

void SetQuadraticBezierMode(double* block, int32_t mode) {
    block[3] = 0.0;
    std::memcpy(&block[3], &mode, sizeof mode);
}

void FitQuadraticBezierSegment(double* block, const KCurvePoint& start, const KCurvePoint& control,
                               const KCurvePoint& end) {
    const double x0 = start.x, y0 = start.y;
    const double x1 = control.x, y1 = control.y;
    const double x2 = end.x, y2 = end.y;
    const double c2 = y0 - 2.0 * y1 + y2;
    const double c1 = 2.0 * (y1 - y0);
    const double g = x0 - 2.0 * x1 + x2;
    if (std::fabs(g) >= 1e-10) {
        block[0] = c2;
        block[1] = c1;
        block[2] = y0;
        SetQuadraticBezierMode(block, kQuadraticBezierParametric);
        block[5] = (x0 - x1) / g;
        block[6] = x1 * x1 - x2 * x0;
        block[7] = g;
        block[8] = 1.0 / g;
        return;
    }
    const double f = 1.0 / (x2 - x0);
    const double lead = -x0 * f * f * c2;
    block[0] = f * f * c2;
    block[1] = 2.0 * lead + f * c1;
    block[2] = y0 - (lead + f * c1) * x0;
    SetQuadraticBezierMode(block, kQuadraticBezierDirect);
}

void FitQuarticShapeSegment(double* block, KCurvePoint& start, KCurvePoint& end) {
    block[0] = -start.x;
    end.x -= start.x;
    start.x = 0.0;
    const double x = end.x > 1e-5 ? end.x : 1e-5;
    const double dy = end.y - start.y;
    const double x2 = x * x;
    block[1] = block[1] * dy / (x2 * x2);
    block[2] = block[2] * dy / (x2 * x);
    block[3] = block[3] * dy / x2;
    block[4] = block[4] * dy / x;
    block[5] = block[5] * dy + start.y;
}
