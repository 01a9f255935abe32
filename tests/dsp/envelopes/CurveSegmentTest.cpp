#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "dsp/envelopes/CountSegments.h"
#include "dsp/envelopes/CurveSegmentBuilders.h"
#include "dsp/envelopes/CurvedSegments.h"
#include "dsp/envelopes/KEnvelopePoint.h"
#include "dsp/simd/vector/VectorF32Kernels.h"
#include "dsp/simd/vector/VectorF64Kernels.h"

namespace {

KEnvelopePoint Shaped(double x, double y, int32_t type, double c, double h = 0.0) {
    KEnvelopePoint p(x, y, c);
    p.type = type;
    p.horizontalCurvature = h;
    return p;
}

CurveSegment Curved(int32_t type, double c, double h = 0.0) {
    return MakeCurvedSegment(Shaped(0.0, 0.0, type, c, h), KEnvelopePoint(1.0, 1.0, 0.0));
}

CurveSegment Counted(int32_t type, double c) {
    return MakeCountSegment(Shaped(0.0, 0.0, type, c), KEnvelopePoint(1.0, 1.0, 0.0));
}

TEST(CurveSegment, CurvedTypesFromZeroToOne) {
    const struct {
        int32_t type;
        double c, x, y;
    } cases[] = {
        {0, 1.0, 0.5, 0.25}, {0, -1.0, 0.5, 0.75}, {1, 1.0, 0.5, 0.0625}, {1, -1.0, 0.5, 0.9375}, {2, 0.0, 0.3, 0.3},
        {4, 0.0, 0.7, 0.7},  {5, 0.0, 0.3, 0.3},   {4, 1.0, 0.5, 0.5},    {5, 0.6, 0.5, 0.5},
    };
    for (const auto& k : cases) {
        const CurveSegment s = Curved(k.type, k.c);
        EXPECT_NEAR(s.Value(k.x), k.y, 1e-12) << k.type << " " << k.c;
        EXPECT_NEAR(s.Value(0.0), 0.0, 1e-12) << k.type;
        EXPECT_NEAR(s.Value(1.0), 1.0, 1e-12) << k.type;
        EXPECT_EQ(s.End(), 1.0);
    }
    // Type 3 with both curvatures 0 puts the control in the middle: a line in x.
    const CurveSegment line = Curved(3, 0.0, 0.0);
    ASSERT_EQ(line.Kind(), CurveSegmentKind::ParametricQuadratic);
    EXPECT_EQ(static_cast<const CurveSegmentParametricQuadratic&>(line).Mode(), 1);
    EXPECT_NEAR(line.Value(0.4), 0.4, 1e-12);
    // With curvature it is a Bezier through both ends.
    const CurveSegment bent = Curved(3, 0.5, 0.5);
    EXPECT_NEAR(bent.Value(0.0), 0.0, 1e-12);
    EXPECT_NEAR(bent.Value(1.0), 1.0, 1e-12);
    // The type 5 halves meet at the middle; its first half passes (1+c)/2 at
    // the fraction (1-c)/2 of its height.
    const CurveSegment split = Curved(5, 0.6);
    EXPECT_NEAR(split.Value(0.5 * 0.8), 0.5 * 0.2, 1e-9);
}

TEST(CurveSegment, CountTypes) {
    EXPECT_EQ(Counted(8, 0.125).Kind(), CurveSegmentKind::Constant);  // one step
    const CurveSegment stairs = Counted(8, 0.25);
    const double stairX[] = {0.0, 0.24, 0.25, 0.5, 0.8, 0.999};
    const double stairY[] = {0.0, 0.0, 0.25, 0.5, 0.75, 0.75};
    for (int i = 0; i < 6; ++i) EXPECT_DOUBLE_EQ(stairs.Value(stairX[i]), stairY[i]) << stairX[i];

    const CurveSegment pulse = Counted(9, 0.25);
    EXPECT_EQ(pulse.Value(0.0), 1.0);
    EXPECT_EQ(pulse.Value(0.1), 1.0);
    EXPECT_EQ(pulse.Value(0.2), 0.0);
    EXPECT_EQ(pulse.Value(0.3), 1.0);
    EXPECT_EQ(Counted(9, -0.25).Value(0.1), 0.0);

    const CurveSegment sine = Counted(12, 0.125);
    EXPECT_NEAR(sine.Value(0.0), 0.0, 1e-12);
    EXPECT_NEAR(sine.Value(0.5), 0.5, 1e-12);
    EXPECT_NEAR(sine.Value(1.0), 1.0, 1e-12);

    const CurveSegment saw = Counted(10, 0.25);  // 4 teeth
    EXPECT_NEAR(saw.Value(0.125), 0.5, 1e-12);
    EXPECT_NEAR(Counted(10, -0.25).Value(0.125), 0.5, 1e-12);
    const CurveSegment tri = Counted(11, 0.25);  // 3.5 periods, ends at the top
    EXPECT_NEAR(tri.Value(0.0), 0.0, 1e-12);
    EXPECT_NEAR(tri.Value(1.0), 1.0, 1e-12);
}

TEST(CurveSegment, SlopesOfFlatAndSteppedSegmentsAreZero) {
    const CurveSegment segments[] = {CurveSegmentConstant(1.0, 3.0), Counted(8, 0.25), Counted(9, 0.25)};
    for (const CurveSegment& s : segments)
        for (double x : {0.0, 0.25, 0.5, 0.7})
            EXPECT_EQ(s.SlopeLeft(x) + s.SlopeRight(x), 0.0) << static_cast<int>(s.Kind()) << " " << x;
    const CurveSegment cubic = CurveSegmentCubic(0.0, 0.0, 2.0, 1.0, 1.0, 3.0);
    EXPECT_DOUBLE_EQ(cubic.SlopeLeft(1.0), 3.0);
    EXPECT_DOUBLE_EQ(cubic.SlopeRight(0.0), 2.0);
    EXPECT_NEAR(Curved(2, 0.0).SlopeLeft(0.5), 1.0, 1e-5);  // by differences
}

// How far value lies outside what s gives within 16 units in the last place
// of x: a ramp kernel and the fill kernel each accumulate their positions in
// lanes of their build's width, so they may stand several ulps apart (8 at
// the midpoint on the AVX2 build), which a curve of unbounded slope (the
// split power at its midpoint) turns into 1e-8.
double DistanceNear(const CurveSegment& s, double value, double x) {
    double low = s.Value(x), high = low;
    double below = x, above = x;
    for (int k = 0; k < 16; ++k) {
        below = std::nextafter(below, -INFINITY);
        above = std::nextafter(above, INFINITY);
        for (double v : {s.Value(below), s.Value(above)}) {
            low = std::min(low, v);
            high = std::max(high, v);
        }
    }
    return std::max({0.0, low - value, value - high});
}

// Block forms: every class renders what Value gives, in floats and doubles.
TEST(CurveSegment, BlocksFollowTheValues) {
    std::vector<CurveSegment> segments;
    for (int32_t type = 0; type <= 5; ++type) segments.push_back(Curved(type, 0.4, -0.3));
    for (int32_t type = 8; type <= 12; ++type) segments.push_back(Counted(type, 0.3));
    segments.push_back(CurveSegmentConstant(1.0, 0.25));
    segments.push_back(CurveSegmentLinear(1.0, 2.0, -0.5));
    segments.push_back(CurveSegmentCubic(0.0, 0.0, 1.0, 1.0, 1.0, -1.0));
    segments.push_back(CurveSegmentParametricQuadratic(0.0, 0.0, 0.2, 0.9, 1.0, 1.0));
    const int32_t n = 301;
    const double step = 1.0 / 300.0;
    for (const CurveSegment& s : segments) {
        std::vector<double> d(n), xd(n);
        std::vector<float> f(n), xf(n), af(n);
        s.RenderRampF64(d.data(), 0.0, step, n);
        s.RenderRampF32(f.data(), 0.0, step, n);
        for (int32_t i = 0; i < n; ++i) {
            xd[i] = i * step;
            xf[i] = static_cast<float>(xd[i]);
        }
        s.RenderAtF32(af.data(), xf.data(), n);
        std::vector<double> ad(n);
        s.RenderAtF64(ad.data(), xd.data(), n);
        // The ramp forms' own positions: accumulated in lanes, so a few units
        // in the last place from i * step, which shows where a curve is steep
        // (the power curve at its end). They are checked at those positions.
        std::vector<double> xr(n);
        std::vector<float> xrf(n);
        SimdKernels::FillRampF64(xr.data(), n, 0.0, step);
        SimdKernels::FillRamp(xrf.data(), n, 0.0, step);
        const bool stepped = s.Kind() == CurveSegmentKind::Staircase || s.Kind() == CurveSegmentKind::Pulse ||
                             s.Kind() == CurveSegmentKind::Sawtooth;
        for (int32_t i = 0; i < n; ++i) {
            const double v = s.Value(xd[i]);
            // On a step edge the ramp's x may lie on either side of it.
            if (stepped && std::fabs(s.Value(xd[i] - 1e-6) - s.Value(xd[i] + 1e-6)) > 1e-3) continue;
            ASSERT_LE(DistanceNear(s, d[i], xr[i]), 1e-9) << static_cast<int>(s.Kind()) << " " << i;
            ASSERT_NEAR(ad[i], v, 1e-9) << static_cast<int>(s.Kind()) << " " << i;
            ASSERT_NEAR(f[i], s.Value(xrf[i]), 1e-5) << static_cast<int>(s.Kind()) << " " << i;
            ASSERT_NEAR(af[i], v, 1e-5) << static_cast<int>(s.Kind()) << " " << i;
        }
    }
}

TEST(CurveSegment, SplitRampsChangeHalvesAtTheSplit) {
    // An S from (0, 0) to (1, 1): the halves meet at 0.5.
    const CurveSegment s = Curved(4, 0.8);
    double out[8];
    s.RenderRampF64(out, 0.125, 0.125, 8);  // 0.125 .. 1.0, crossing 0.5
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(out[i], s.Value(0.125 * (i + 1)), 1e-12) << i;
    s.RenderRampF64(out, 0.5, 0.125, 4);  // from the split: the second half only
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(out[i], s.Value(0.5 + 0.125 * i), 1e-12) << i;
}

TEST(CurveSegment, SplitRampWithAVanishingStepStaysInTheHalfOfItsX) {
    const CurveSegment shapes[] = {Curved(4, 0.8), Curved(5, 0.8)};
    for (const CurveSegment& s : shapes) {
        for (double x : {0.25, 0.75}) {
            float f[16];
            double d[16];
            s.RenderRampF32(f, x, 0.0, 16);
            s.RenderRampF64(d, x, 0.0, 16);
            for (int i = 0; i < 16; ++i) {
                EXPECT_NEAR(d[i], s.Value(x), 1e-12) << x;
                EXPECT_NEAR(f[i], s.Value(x), 1e-6) << x;
            }
            // A negative step from below the split also stays in the first half.
            s.RenderRampF64(d, x, -0.01, 16);
            for (int i = 0; i < 16; ++i) EXPECT_TRUE(std::isfinite(d[i]));
            if (x < 0.5) { EXPECT_NEAR(d[15], s.Value(x - 0.15), 1e-9); }
        }
    }
}

TEST(CurveSegment, RecordsAreFifteenPlainWords) {
    const CurveSegment a = Curved(1, 0.5);
    CurveSegment b;
    EXPECT_TRUE(b.IsPlaceholder());
    std::memcpy(static_cast<void*>(&b), &a, sizeof a);
    EXPECT_EQ(b.Value(0.3), a.Value(0.3));
    EXPECT_EQ(b.Kind(), CurveSegmentKind::Quartic);
}

}  // namespace
