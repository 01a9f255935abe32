#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

#include "dsp/simd/curves/CurveSegmentKernels.h"

namespace {

using namespace SimdKernels;

using RampF32 = void (*)(const double*, float*, double, double, int32_t);
using AtF32 = void (*)(const double*, float*, const float*, int32_t);
using RampF64 = void (*)(const double*, double*, double, double, int32_t);
using AtF64 = void (*)(const double*, double*, const double*, int32_t);

// One value of a kernel pair at x, through the double given-x kernel.
double At64(AtF64 kernel, const std::vector<double>& record, double x) {
    double out = -99.0;
    kernel(record.data(), &out, &x, 1);
    return out;
}

float At32(AtF32 kernel, const std::vector<double>& record, float x) {
    float out = -99.0f;
    kernel(record.data(), &out, &x, 1);
    return out;
}

TEST(CurveSegmentKernels, LinearRampAndGivenX) {
    const std::vector<double> r = {9.0, 1.0, 2.0};  // end x, intercept, slope
    float f[4] = {-1, -1, -1, -1};
    VectorF32_51(r.data(), f, 0.0, 0.5, 3);
    EXPECT_EQ(f[0], 1.0f);
    EXPECT_EQ(f[1], 2.0f);
    EXPECT_EQ(f[2], 3.0f);
    EXPECT_EQ(f[3], -1.0f);
    double d[3];
    CurveSegmentF64_01(r.data(), d, 0.0, 0.5, 3);
    EXPECT_EQ(d[2], 3.0);
    EXPECT_EQ(At32(CurveSegmentF32_01, r, 10.0f), 21.0f);
    EXPECT_EQ(At64(CurveSegmentF64_02, r, 10.0), 21.0);
}

TEST(CurveSegmentKernels, PolynomialsAtGivenX) {
    EXPECT_EQ(At64(CurveSegmentF64_04, {1.0, 0.0, 0.0}, 3.0), 9.0);
    EXPECT_EQ(At32(CurveSegmentF32_03, {1.0, 0.0, 0.0}, 3.0f), 9.0f);
    EXPECT_EQ(At64(CurveSegmentF64_08, {1.0, 0.0, 0.0, 0.0}, -2.0), -8.0);
    EXPECT_EQ(At32(CurveSegmentF32_07, {1.0, 0.0, 0.0, 0.0}, -2.0f), -8.0f);
    const std::vector<double> quartic = {-1.0, 1.0, 0.0, 0.0, 0.0, 0.0};
    EXPECT_EQ(At64(CurveSegmentF64_10, quartic, 3.0), 16.0);
    double out[2];
    CurveSegmentF64_09(quartic.data(), out, 2.0, 1.0, 2);  // the ramp runs from start + shift
    EXPECT_EQ(out[0], 1.0);
    EXPECT_EQ(out[1], 16.0);
}

TEST(CurveSegmentKernels, ParametricQuadraticTreatsANegativeRadicandAsZero) {
    // a2 1, a1 0, a0 0, mode, unused, t0 0.5, d -1, e 0, k 1: t = t0 = 0.5.
    const std::vector<double> r = {1.0, 0.0, 0.0, 0.0, 0.0, 0.5, -1.0, 0.0, 1.0};
    EXPECT_EQ(At64(CurveSegmentF64_06, r, 0.3), 0.25);
    EXPECT_EQ(At32(CurveSegmentF32_05, r, 0.3f), 0.25f);
}

TEST(CurveSegmentKernels, SplitPiecesChangeAtTheSplit) {
    std::vector<double> r(13, 0.0);
    r[5] = 1.0;   // first piece: constant 1
    r[11] = 2.0;  // second piece: constant 2
    r[12] = 0.5;
    EXPECT_EQ(At64(CurveSegmentF64_11, r, 0.5), 2.0);
    EXPECT_EQ(At64(CurveSegmentF64_11, r, 0.49), 1.0);
    EXPECT_EQ(At32(CurveSegmentF32_10, r, 0.49f), 1.0f);
    // The split power curve: first piece height 0 base 1, second base 2.
    std::vector<double> p = {0, 1, 1, 0, 1, 1, 0, 1, 2, 0, 1, 1, 0.5};
    EXPECT_EQ(At64(CurveSegmentF64_14, p, 0.5), 2.0);
    EXPECT_EQ(At32(CurveSegmentF32_13, p, 0.25f), 1.0f);
}

TEST(CurveSegmentKernels, PowerCurve) {
    const std::vector<double> line = {0.0, 1.0, 0.0, 1.0, 1.0, 1.0};
    for (double u : {0.0, 0.25, 0.5, 1.0}) EXPECT_NEAR(At64(CurveSegmentF64_13, line, u), u, 1e-15);
    const std::vector<double> circle = {0.0, 1.0, 0.0, 1.0, 2.0, 0.5};
    EXPECT_NEAR(At64(CurveSegmentF64_13, circle, 0.6), 0.2, 1e-12);
    EXPECT_NEAR(At32(CurveSegmentF32_12, circle, 0.6f), 0.2f, 1e-6f);
    // A negative u with a fractional p is NaN inside: the clamp gives base + height.
    EXPECT_EQ(At64(CurveSegmentF64_13, {0.0, 1.0, 0.0, 1.0, 0.5, 2.0}, -1.0), 1.0);
    // A vanishing step writes the start for every element.
    float f[5];
    CurveSegmentF32_11(circle.data(), f, 0.6, 1e-12, 5);
    for (float v : f) EXPECT_EQ(v, f[0]);
    EXPECT_NEAR(f[0], 0.2f, 1e-6f);
    double d[5];
    CurveSegmentF64_12(circle.data(), d, 0.6, 1e-12, 5);
    for (double v : d) EXPECT_NEAR(v, 0.2, 1e-12);
}

TEST(CurveSegmentKernels, CountTypes) {
    // Staircase: end, x0 0, start value 0, step width, 4 steps per unit, height 0.25.
    const std::vector<double> stairs = {1.0, 0.0, 0.0, 0.25, 4.0, 0.25};
    const struct { double x, y; } steps[] = {{0.0, 0.0}, {0.2, 0.0}, {0.25, 0.25}, {0.49, 0.25}, {-0.2, 0.0}};
    for (const auto& s : steps) {
        EXPECT_EQ(At64(CurveSegmentF64_16, stairs, s.x), s.y) << s.x;
        EXPECT_EQ(At32(CurveSegmentF32_15, stairs, static_cast<float>(s.x)), static_cast<float>(s.y)) << s.x;
    }
    // Pulse: x0 0, levels 5 and 7, rate 2.
    const std::vector<double> pulse = {1.0, 0.0, 5.0, 7.0, 0.5, 2.0};
    EXPECT_EQ(At64(CurveSegmentF64_18, pulse, 0.2), 5.0);
    EXPECT_EQ(At64(CurveSegmentF64_18, pulse, 0.7), 7.0);
    EXPECT_EQ(At32(CurveSegmentF32_17, pulse, 0.7f), 7.0f);
    // Sawtooth: x0 0, base 0, height 2, rate 1.
    EXPECT_EQ(At64(CurveSegmentF64_20, {1.0, 0.0, 0.0, 2.0, 1.0}, 1.5), 1.0);
    EXPECT_EQ(At32(CurveSegmentF32_19, {1.0, 0.0, 0.0, 2.0, 1.0}, 1.5f), 1.0f);
    // Triangle: x0 0, base 0, height 1, rate 1 in [5].
    const std::vector<double> tri = {1.0, 0.0, 0.0, 1.0, 0.0, 1.0};
    EXPECT_EQ(At64(CurveSegmentF64_22, tri, 0.0), 0.0);
    EXPECT_EQ(At64(CurveSegmentF64_22, tri, 0.5), 1.0);
    EXPECT_EQ(At64(CurveSegmentF64_22, tri, 0.75), 0.5);
    EXPECT_EQ(At32(CurveSegmentF32_21, tri, 0.75f), 0.5f);
    // Sine: x0 2, middle 0, amplitude 1, angular rate 2 pi: starts at its minimum.
    const std::vector<double> sine = {9.0, 2.0, 0.0, 1.0, 0.0, 2.0 * std::numbers::pi};
    EXPECT_NEAR(At64(CurveSegmentF64_24, sine, 2.0), -1.0, 1e-12);
    EXPECT_NEAR(At64(CurveSegmentF64_24, sine, 2.25), 0.0, 1e-12);
    EXPECT_NEAR(At64(CurveSegmentF64_24, sine, 2.5), 1.0, 1e-12);
    EXPECT_NEAR(At32(CurveSegmentF32_23, sine, 2.5f), 1.0f, 1e-5f);
}

// Every ramp kernel gives what its given-x twin gives at the ramp's x, over
// a count that crosses the kernels' chunks and lane blocks.
struct Pair {
    const char* name;
    std::vector<double> record;
    RampF32 rampF32;
    AtF32 atF32;
    RampF64 rampF64;
    AtF64 atF64;
};

TEST(CurveSegmentKernels, RampsMatchTheirGivenXKernels) {
    const Pair pairs[] = {
        {"linear", {2.0, 0.25, -0.5}, VectorF32_51, CurveSegmentF32_01, CurveSegmentF64_01, CurveSegmentF64_02},
        {"quadratic",
         {0.5, -0.25, 0.125},
         CurveSegmentF32_02,
         CurveSegmentF32_03,
         CurveSegmentF64_03,
         CurveSegmentF64_04},
        {"parametric",
         {1.0, 0.5, 0.1, 0.0, 0.0, -0.25, 0.0625, 0.5, 2.0},
         CurveSegmentF32_04,
         CurveSegmentF32_05,
         CurveSegmentF64_05,
         CurveSegmentF64_06},
        {"cubic",
         {0.5, -1.0, 0.25, 0.125},
         CurveSegmentF32_06,
         CurveSegmentF32_07,
         CurveSegmentF64_07,
         CurveSegmentF64_08},
        {"quartic",
         {-0.5, 0.2, -0.3, 0.4, 0.5, 0.6},
         CurveSegmentF32_08,
         CurveSegmentF32_09,
         CurveSegmentF64_09,
         CurveSegmentF64_10},
        {"power",
         {0.0, 0.5, 0.1, 0.8, 2.5, 0.4},
         CurveSegmentF32_11,
         CurveSegmentF32_12,
         CurveSegmentF64_12,
         CurveSegmentF64_13},
        {"staircase",
         {2.0, 0.0, 0.1, 0.1, 5.0, 0.2},
         CurveSegmentF32_14,
         CurveSegmentF32_15,
         CurveSegmentF64_15,
         CurveSegmentF64_16},
        {"pulse",
         {2.0, 0.0, 0.3, 0.7, 0.125, 8.0},
         CurveSegmentF32_16,
         CurveSegmentF32_17,
         CurveSegmentF64_17,
         CurveSegmentF64_18},
        {"sawtooth",
         {2.0, 0.0, 0.1, 0.5, 3.0},
         CurveSegmentF32_18,
         CurveSegmentF32_19,
         CurveSegmentF64_19,
         CurveSegmentF64_20},
        {"triangle",
         {2.0, 0.0, 0.1, 0.5, 0.0, 3.5},
         CurveSegmentF32_20,
         CurveSegmentF32_21,
         CurveSegmentF64_21,
         CurveSegmentF64_22},
        {"sine",
         {2.0, 0.0, 0.5, 0.4, 0.0, 9.0},
         CurveSegmentF32_22,
         CurveSegmentF32_23,
         CurveSegmentF64_23,
         CurveSegmentF64_24},
    };
    const int32_t n = 613;
    const double start = 0.0078125, step = 1.0 / 512.0;  // exact x values
    for (const Pair& p : pairs) {
        std::vector<double> x64(n), ramp64(n + 1, -7.0), at64(n);
        std::vector<float> x32(n), ramp32(n + 1, -7.0f), at32(n);
        for (int32_t i = 0; i < n; ++i) {
            x64[i] = start + i * step;
            x32[i] = static_cast<float>(x64[i]);
        }
        p.rampF64(p.record.data(), ramp64.data(), start, step, n);
        p.atF64(p.record.data(), at64.data(), x64.data(), n);
        p.rampF32(p.record.data(), ramp32.data(), start, step, n);
        p.atF32(p.record.data(), at32.data(), x32.data(), n);
        for (int32_t i = 0; i < n; ++i) {
            ASSERT_NEAR(ramp64[i], at64[i], 1e-12) << p.name << " " << i;
            ASSERT_NEAR(ramp32[i], at32[i], 2e-6) << p.name << " " << i;
        }
        EXPECT_EQ(ramp64[n], -7.0) << p.name;
        EXPECT_EQ(ramp32[n], -7.0f) << p.name;
        // Counts of 0 or less write nothing; the given-x kernels run in place.
        p.rampF32(p.record.data(), ramp32.data(), start, step, 0);
        p.rampF64(p.record.data(), ramp64.data(), start, step, -3);
        EXPECT_EQ(ramp32[0], at32[0]) << p.name;
        EXPECT_EQ(ramp64[0], at64[0]) << p.name;
        std::vector<float> inPlace = x32;
        p.atF32(p.record.data(), inPlace.data(), inPlace.data(), n);
        EXPECT_EQ(inPlace, at32) << p.name;
    }
}

TEST(CurveSegmentKernels, FloatPrecisionTypesRoundTheirCoefficients) {
    // A quadratic of float precision: 0.1 is used as fl(0.1).
    const std::vector<double> r = {0.0, 0.0, 0.1};
    EXPECT_EQ(At32(CurveSegmentF32_03, r, 1.0f), 0.1f);
    // The cubic is of double precision: only the result is rounded.
    const std::vector<double> c = {0.0, 0.0, 1.0, 1e-9};
    EXPECT_EQ(At32(CurveSegmentF32_07, c, 1.0f), static_cast<float>(1.0 + 1e-9));
}

}  // namespace
