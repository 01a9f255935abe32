#include <gtest/gtest.h>

#include "core/math/CurveSegmentFitting.h"

#include <cmath>

namespace {

TEST(CurveSegmentFitting, CubicMeetsBothEndsWithTheirSlopes) {
    double b[4];
    FitCubicSegment(b, {0.0, 0.0}, 2.0, {1.0, 1.0}, 3.0);
    EXPECT_DOUBLE_EQ(b[0], 3.0);
    EXPECT_DOUBLE_EQ(b[1], -4.0);
    EXPECT_DOUBLE_EQ(b[2], 2.0);
    EXPECT_DOUBLE_EQ(b[3], 0.0);

    // Away from the origin the power form is still exact at both ends.
    FitCubicSegment(b, {2.0, 1.0}, -0.5, {3.0, 4.0}, 1.5);
    const auto y = [&](double x) { return ((b[0] * x + b[1]) * x + b[2]) * x + b[3]; };
    const auto dy = [&](double x) { return (3.0 * b[0] * x + 2.0 * b[1]) * x + b[2]; };
    EXPECT_NEAR(y(2.0), 1.0, 1e-12);
    EXPECT_NEAR(y(3.0), 4.0, 1e-12);
    EXPECT_NEAR(dy(2.0), -0.5, 1e-12);
    EXPECT_NEAR(dy(3.0), 1.5, 1e-12);

    // No width: the start's tangent, finite.
    FitCubicSegment(b, {1.0, 2.0}, 0.5, {1.0, 3.0}, 1.0);
    EXPECT_EQ(b[0], 0.0);
    EXPECT_DOUBLE_EQ(b[2] * 1.0 + b[3], 2.0);
}

TEST(CurveSegmentFitting, QuadraticBezierPicksItsForm) {
    double b[9] = {};
    // A control point halfway in x makes x linear in t: the direct form.
    FitQuadraticBezierSegment(b, {0.0, 0.0}, {0.5, 1.0}, {1.0, 0.0});
    EXPECT_EQ(GetQuadraticBezierMode(b), kQuadraticBezierDirect);
    const auto direct = [&](double x) { return (b[0] * x + b[1]) * x + b[2]; };
    EXPECT_DOUBLE_EQ(direct(0.5), 0.5);  // the Bezier's top: y(t = 0.5)
    EXPECT_DOUBLE_EQ(direct(1.0), 0.0);

    FitQuadraticBezierSegment(b, {0.0, 0.0}, {0.75, 1.0}, {1.0, 1.0});
    EXPECT_EQ(GetQuadraticBezierMode(b), kQuadraticBezierParametric);
    // t = h + sqrt(k + g x) / g meets the ends.
    const auto t = [&](double x) { return b[5] + std::sqrt(b[6] + b[7] * x) * b[8]; };
    EXPECT_NEAR(t(0.0), 0.0, 1e-12);
    EXPECT_NEAR(t(1.0), 1.0, 1e-12);
}

TEST(CurveSegmentFitting, QuarticShapeStretchesOverTheSegment) {
    double b[6] = {0.0, 1.0, 0.0, 0.0, 0.0, 0.0};  // p(u) = u^4
    KCurvePoint start{2.0, 1.0}, end{4.0, 3.0};
    FitQuarticShapeSegment(b, start, end);
    EXPECT_EQ(b[0], -2.0);
    EXPECT_EQ(start.x, 0.0);
    EXPECT_EQ(end.x, 2.0);
    EXPECT_DOUBLE_EQ(b[1], 2.0 / 16.0);
    EXPECT_DOUBLE_EQ(b[5], 1.0);
    // No width divides by 1e-5 instead of 0.
    double z[6] = {0.0, 0.0, 0.0, 0.0, 1.0, 0.0};
    KCurvePoint a{1.0, 0.0}, c{1.0, 1.0};
    FitQuarticShapeSegment(z, a, c);
    EXPECT_DOUBLE_EQ(z[4], 1.0 / 1e-5);
}

}  // namespace
