// Worked examples of the vector, curve and single-user kernels, each checked
// through the kernel slots at level 7 (the base build), level 8 (the AVX2
// build) and level 9 (the AVX-512 build) where this machine has them: the
// stated values hold in all.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

#include "dsp/simd/dispatch/SimdKernels.h"
#include "support/SimdTestSupport.h"

namespace {

using namespace SimdKernels;

struct Example {
    const char* name;
    std::function<void()> check;
};

const Example kExamples[] = {
    {"phase ramp and the accumulator's returned phase",
     [] {
         float out[4];
         EXPECT_EQ(FixedPointPhaseRamp(out, 0.0, 0.25, 4), 1.0);
         for (int i = 0; i < 4; ++i) EXPECT_EQ(out[i], 0.25f * static_cast<float>(i));
         static const simdtest::Wavetable table([](int) { return 0.0f; });
         EXPECT_EQ(WavetableOscillatorLinear(table.Ref(), out, 0.25, 0.01, 0), 0.24999999982537702);
     }},
    {"moving average of width 3 and of width 8",
     [] {
         const float in[7] = {1, 2, 4, 8, 16, 32, 64};
         float out[7];
         CentredMovingAverage(out, in, 7, 3, 0);
         const double three[7] = {1, 7.0 / 3, 14.0 / 3, 28.0 / 3, 56.0 / 3, 112.0 / 3, 32};
         for (int i = 0; i < 7; ++i) EXPECT_FLOAT_EQ(out[i], static_cast<float>(three[i])) << i;
         CentredMovingAverage(out, in, 7, 8, 0);
         const double eight[7] = {15, 31, 63, 127, 127, 126, 124};
         for (int i = 0; i < 7; ++i) EXPECT_FLOAT_EQ(out[i], static_cast<float>(eight[i] / 8)) << i;
         const float signs[2] = {-0.5f, 0.25f};
         CentredMovingAverage(out, signs, 2, 1, 1);
         EXPECT_EQ(out[0], 0.0f);
         EXPECT_EQ(out[1], 0.25f);
     }},
    {"channel power of three channels and its gain",
     [] {
         std::vector<float> a(40, 1.0f), b(40, 2.0f), c(40, 3.0f), out(40);
         const float* channels[3] = {a.data(), b.data(), c.data()};
         SumOfSquares(out.data(), channels, 3, 40);
         for (float v : out) EXPECT_EQ(v, 14.0f);
         ScaledSumOfSquares(out.data(), channels, 3, 40, 0.0f);
         for (float v : out) EXPECT_EQ(v, 0.0f);
         ScaledSumOfSquares(out.data(), channels, 2, 40, 0.5f);
         for (float v : out) EXPECT_EQ(v, 2.5f);
     }},
    {"unit pairs and quarter turns",
     [] {
         const double in[6] = {3, 4, 0, 0, 1e-6, 0};
         double out[6];
         NormalizePairsF64(out, in, 3);
         EXPECT_DOUBLE_EQ(out[0], 0.6);
         EXPECT_DOUBLE_EQ(out[1], 0.8);
         EXPECT_EQ(out[2], 0.0);
         EXPECT_EQ(out[3], 0.0);
         EXPECT_DOUBLE_EQ(out[4], 0.1);
         EXPECT_EQ(out[5], 0.0);
         const double pairs[4] = {1, 2, 0, 0};
         RotatePairsQuarterF64(out, pairs, 2);
         EXPECT_EQ(out[0], -2.0);
         EXPECT_EQ(out[1], 1.0);
         EXPECT_EQ(std::bit_cast<uint64_t>(out[2]), std::bit_cast<uint64_t>(-0.0));
         EXPECT_EQ(out[3], 0.0);
     }},
    {"slope gain of 3 dB per octave over 1024 bins at 48 kHz",
     [] {
         std::vector<float> in(1030, 1.0f), out(1030);
         DbGainRamp(out.data(), in.data(), 1024, 3.0, 48000.0);
         EXPECT_EQ(out[0], 1.0f);  // at and below 20 Hz the gain is 1
         EXPECT_NEAR(out[1], std::pow(1.171875, 3.0 * 0.16609640474436813), 2e-6);
         EXPECT_NEAR(out[1], 1.0823, 1e-4);
         EXPECT_NEAR(20.0 * std::log10(out[512]), 3.0 * std::log2(600.0), 1e-3);
         DbGainRamp(out.data(), in.data(), 1024, 0.0, 48000.0);
         for (int i = 0; i < 1024; ++i) ASSERT_EQ(out[i], 1.0f) << i;
         // A second chunk of six bins: four grouped, two by the scalar steps.
         DbGainRamp(out.data(), in.data(), 1030, 3.0, 48000.0);
         EXPECT_NEAR(out[1029], std::pow(1029.0 * 48000.0 / (40.0 * 1030), 3.0 * 0.16609640474436813), 2e-4);
     }},
    {"byte scrambler in pieces and back",
     [] {
         uint8_t whole[10], pieces[10], original[10];
         for (int i = 0; i < 10; ++i) whole[i] = pieces[i] = original[i] = static_cast<uint8_t>(i * 29 + 3);
         uint8_t s1 = 0x5A, s2 = 0x5A;
         ByteScrambler(whole, 10, &s1);
         ByteScrambler(pieces, 3, &s2);
         ByteScrambler(pieces + 3, 7, &s2);
         EXPECT_EQ(s1, s2);
         for (int i = 0; i < 10; ++i) EXPECT_EQ(whole[i], pieces[i]) << i;
         uint8_t s3 = 0x5A;
         ByteScrambler(whole, 10, &s3);
         for (int i = 0; i < 10; ++i) EXPECT_EQ(whole[i], original[i]) << i;
         uint8_t s4 = 0x11;
         ByteScrambler(whole, 0, &s4);
         EXPECT_EQ(s4, 0x11);
     }},
    {"ramps: whole numbers, a constant, and no drift in float",
     [] {
         std::vector<float> out(1000);
         EXPECT_EQ(FillRamp(out.data(), 40, 0.0, 1.0), 40.0);
         for (int i = 0; i < 40; ++i) EXPECT_EQ(out[i], static_cast<float>(i));
         EXPECT_EQ(FillRamp(out.data(), 0, 0.5, 1.0), 0.5);
         FillRamp(out.data(), 37, 0.3, 0.0);
         for (int i = 0; i < 37; ++i) EXPECT_EQ(out[i], 0.3f);
         FillRamp(out.data(), 1000, 1e6, 1e-3);
         for (int i = 0; i < 1000; ++i) {
             const float exact = static_cast<float>(1e6 + i * 1e-3);
             EXPECT_LE(std::fabs(out[i] - exact), 0.0625f) << i;  // one unit in the last place at 1e6
         }
         const float src[3] = {-1.0f, 2.0f, -3.0f};
         float powers[3];
         MultiplyByPowers(powers, src, 3, 0.0);
         EXPECT_EQ(powers[0], -1.0f);
         EXPECT_EQ(powers[1], 0.0f);
         EXPECT_EQ(std::bit_cast<uint32_t>(powers[2]), std::bit_cast<uint32_t>(-0.0f));
         const double segment[3] = {9.0, 0.75, 0.0};
         VectorF32_51(segment, out.data(), 3.0, 0.5, 33);
         for (int i = 0; i < 33; ++i) EXPECT_EQ(out[i], 0.75f);
     }},
    {"element-wise edge values",
     [] {
         float out[4];
         const float tiny[2] = {-1e-10f, -0.0f};
         FractionalPart(out, tiny, 2);
         EXPECT_EQ(out[0], 1.0f);
         EXPECT_EQ(std::bit_cast<uint32_t>(out[1]), std::bit_cast<uint32_t>(0.0f));
         const float values[3] = {0.0f, 5.0f, -5.0f};
         ClampBetween(out, values, 3, 2.0f, 1.0f);
         for (int i = 0; i < 3; ++i) EXPECT_EQ(out[i], 2.0f);
         float zero[1] = {0.0f};
         FlipSigns(zero, 1);
         EXPECT_EQ(std::bit_cast<uint32_t>(zero[0]), 0x80000000u);
         const float levels[3] = {0.5f, -0.25f, 0.75f};
         EXPECT_TRUE(AnyMagnitudeAtLeast(levels, 3, 0.75f));  // only the last, and equal
         EXPECT_FALSE(AnyMagnitudeAtLeast(levels, 3, 0.8f));
         EXPECT_FALSE(AnyMagnitudeAtLeast(levels, 0, 0.0f));
         const float nans[2] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::quiet_NaN()};
         EXPECT_FALSE(AnyMagnitudeAtLeast(nans, 2, 0.0f));
     }},
    {"modulation combining",
     [] {
         std::vector<float> target(33), ones(33, 1.0f), zeros(33, 0.0f);
         for (int i = 0; i < 33; ++i) target[i] = 0.125f * static_cast<float>(i);
         std::vector<float> keep = target;
         ModulateAddConstant(target.data(), 33, 2.0f, 0.5f);
         for (int i = 0; i < 33; ++i) EXPECT_EQ(target[i], keep[i] + 1.0f) << i;
         target = keep;
         ModulateMultiply(target.data(), ones.data(), 33, 0.7f);
         for (int i = 0; i < 33; ++i) EXPECT_EQ(target[i], keep[i]) << i;
         ModulateMaxConstant(target.data(), 33, -1.0f, 0.6f);
         for (int i = 0; i < 33; ++i) EXPECT_EQ(target[i], keep[i]) << i;
         ModulateMax(target.data(), zeros.data(), 33, 0.0f);
         for (int i = 0; i < 33; ++i) EXPECT_EQ(target[i], keep[i]) << i;
         ModulateMultiply(target.data(), zeros.data(), 33, 1.0f);
         for (int i = 0; i < 33; ++i) EXPECT_EQ(target[i], 0.0f) << i;
     }},
    {"panorama and width",
     [] {
         const float l[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9}, r[9] = {-1, 0.5f, 2, -3, 1, 0, 4, 2, -2};
         float a[9], b[9];
         Pan(a, b, l, r, 9, 1.0f, 0.0f, 0, nullptr);
         for (int i = 0; i < 9; ++i) EXPECT_TRUE(a[i] == l[i] && b[i] == r[i]) << i;
         Pan(a, b, l, r, 9, 1.0f, 1.0f, 0, nullptr);
         for (int i = 0; i < 9; ++i) EXPECT_TRUE(a[i] == 0.0f && b[i] == l[i] + r[i]) << i;
         Pan(a, b, l, r, 9, 1.0f, -1.0f, 0, nullptr);
         for (int i = 0; i < 9; ++i) EXPECT_TRUE(a[i] == l[i] + r[i] && b[i] == 0.0f) << i;
         StereoWidth(a, b, l, r, 9, 1.0f, 1);
         for (int i = 0; i < 9; ++i) EXPECT_TRUE(a[i] == l[i] && b[i] == r[i]) << i;
         StereoWidth(a, b, l, r, 9, 0.0f, 0);
         for (int i = 0; i < 9; ++i) EXPECT_TRUE(a[i] == 0.5f * (l[i] + r[i]) && b[i] == a[i]) << i;
         StereoWidth(a, b, l, r, 9, 0.0f, 1);
         for (int i = 0; i < 9; ++i) EXPECT_NEAR(a[i], std::sqrt(0.5) * (l[i] + r[i]), 1e-5) << i;
         StereoWidth(a, b, l, r, 9, -1.0f, 0);
         for (int i = 0; i < 9; ++i) EXPECT_TRUE(a[i] == r[i] && b[i] == l[i]) << i;
         WidthThenPan(a, b, l, r, 9, 0.8f, 0.0f, 1.0f, 0, nullptr);
         for (int i = 0; i < 9; ++i) EXPECT_NEAR(a[i], 0.8f * l[i], 1e-5) << i;
     }},
    {"curve segments at their ends and steps",
     [] {
         // power: o = -1, s = 0.5 (x from 1 to 3), y0 = 2, r = 4, e = 2, ie = 0.5
         const double power[6] = {-1.0, 0.5, 2.0, 4.0, 2.0, 0.5};
         float at[13], out[13];
         for (int i = 0; i < 13; ++i) at[i] = 1.0f + static_cast<float>(i) / 6.0f;
         SegmentPowerAt(power, out, at, 13);
         EXPECT_EQ(out[0], 2.0f);
         EXPECT_EQ(out[12], 6.0f);
         // steps from x0 = 1: y0 = 0.5, width 0.25 (k = 4), height 2
         const double steps[6] = {3.0, 1.0, 0.5, 0.25, 4.0, 2.0};
         const float xs[5] = {1.0f, 1.2499f, 1.25f, 0.9f, 1.76f};
         SegmentStaircaseAt(steps, out, xs, 5);
         EXPECT_EQ(out[0], 0.5f);
         EXPECT_EQ(out[1], 0.5f);
         EXPECT_EQ(out[2], 2.5f);
         EXPECT_EQ(out[3], 0.5f);  // less than a step below the start: truncation toward zero
         EXPECT_EQ(out[4], 6.5f);
         // sawtooth from x0 = 1: base -1, amplitude 2, 0.5 cycles per unit
         const double saw[5] = {9.0, 1.0, -1.0, 2.0, 0.5};
         const double sx[3] = {1.0, 3.0, 5.0};
         double sy[3];
         SegmentSawtoothAt(saw, sy, sx, 3);
         for (double v : sy) EXPECT_EQ(v, -1.0);
         // sine from its minimum, 13 points of a grid: blocks and the library's tail
         const double sine[6] = {9.0, 0.0, 1.0, 0.5, 0.0, 1.0};
         SegmentSineRamp(sine, out, 0.0, 0.25, 13);
         for (int i = 0; i < 13; ++i) EXPECT_NEAR(out[i], 1.0 + 0.5 * std::sin(0.25 * i - M_PI / 2), 1e-6) << i;
     }},
    {"cubic read from the second sample",
     [] {
         std::vector<float> src(20), out(24);
         for (int i = 0; i < 20; ++i) src[i] = static_cast<float>(i * i) * 0.1f;
         // Positions 1 to 17 are used (each next one stays at or below the
         // limit 18); the last reads src[19].
         VariableRateCubicRead(out.data(), 24, src.data(), 18, 1.0, 1.0);
         for (int i = 0; i < 17; ++i) EXPECT_EQ(out[i], src[i + 1]) << i;  // fraction 0 gives the sample
         for (int i = 17; i < 24; ++i) EXPECT_EQ(out[i], 0.0f) << i;
         VariableRateCubicRead(out.data(), 8, src.data(), 18, 30.0, 1.0);
         for (int i = 0; i < 8; ++i) EXPECT_EQ(out[i], 0.0f) << i;  // the start past the limit
         // Quadratic data is reproduced between the samples too (within rounding).
         VariableRateCubicRead(out.data(), 15, src.data(), 18, 2.5, 1.0);
         for (int i = 0; i < 15; ++i) EXPECT_NEAR(out[i], 0.1 * (2.5 + i) * (2.5 + i), 2e-3) << i;
     }},
};

class SimdExamples : public simdtest::FreshTable {};

TEST_F(SimdExamples, HoldInEveryBuild) {
    const SimdLevel machine = simdtest::MachineLevel();
    for (int level : {7, 8, 9}) {
        if (level > machine || !simdtest::ChecksLevel(level)) continue;
        UseLevel(level);
        for (const Example& e : kExamples) {
            SCOPED_TRACE(testing::Message() << e.name << " at level " << level);
            e.check();
        }
    }
}

// The kernels the wide builds fuse round a product and a sum once there and
// twice in the base build: with x = g = 1 + 2^-12, x g - 1 is 2^-11 + 2^-24
// fused and 2^-11 apart. Every element, in turns and in the tail.
TEST_F(SimdExamples, FusedInTheWideBuilds) {
    const float x = 1.0f + std::ldexp(1.0f, -12);
    const float fused = std::ldexp(1.0f, -11) + std::ldexp(1.0f, -24), apart = std::ldexp(1.0f, -11);
    constexpr int kCount = 40;
    struct Row {
        const char* name;
        std::function<void(float* out, const float* in)> run;  // out[i] = x x - 1, or its negation
        float sign;
    };
    const Row rows[] = {
        {"MultiplyAddConstant", [x](float* o, const float* in) { MultiplyAddConstant(o, in, kCount, x); }, 1.0f},
        {"ScaleThenOffset", [x](float* o, const float* in) { ScaleThenOffset(o, in, kCount, x, -1.0f); }, 1.0f},
        {"ModulateSubtract",
         [x](float* o, const float* in) {
             for (int i = 0; i < kCount; ++i) o[i] = 1.0f;
             ModulateSubtract(o, in, kCount, x);
         },
         -1.0f},
        {"MultiplyAddScaled", [](float* o, const float* in) { MultiplyAddScaled(o, in, in, kCount, 1.0f); }, 1.0f},
        {"BlendInto", [x](float* o, const float* in) { BlendInto(o, in, kCount, 1.0f, x); }, 1.0f},
    };
    const SimdLevel machine = simdtest::MachineLevel();
    for (int level : {7, 8, 9}) {
        if (level > machine || !simdtest::ChecksLevel(level)) continue;
        UseLevel(level);
        for (const Row& row : rows) {
            std::vector<float> in(kCount, x), out(kCount, -1.0f);
            row.run(out.data(), in.data());
            const float want = row.sign * (level >= 8 ? fused : apart);
            for (int i = 0; i < kCount; ++i) EXPECT_EQ(out[i], want) << row.name << " at level " << level << ", " << i;
        }
        const double y = 1.0 + std::ldexp(1.0, -30);
        std::vector<double> in(kCount, y), out(kCount);
        ScaleThenOffsetF64(out.data(), in.data(), kCount, y, -1.0);
        const double want = std::ldexp(1.0, -29) + (level >= 8 ? std::ldexp(1.0, -60) : 0.0);
        for (int i = 0; i < kCount; ++i) EXPECT_EQ(out[i], want) << "ScaleThenOffsetF64 at level " << level;
    }
}

// The float sine segments for arguments from 1e7 to 2e9, an amplitude-1 sine
// about 0: every value lies within [-1, 1] (a float's spacing there is a
// radian or more, so its sine is otherwise open), and below 1.3e7, where the
// octant count still fits a float, near the true sine. The vector steps, the
// part-vector steps and the scalar tail all see such arguments.
TEST_F(SimdExamples, FloatSineOfLargeArgumentsStaysASine) {
    const double record[6] = {0.0, 0.0, 0.0, 1.0, 0.0, 1.0};  // x0 0, centre 0, amplitude 1, rate 1
    std::vector<float> x;
    for (double v = 1e7; v <= 2e9; v *= 1.0173) x.push_back(static_cast<float>(v));
    for (float v : {3.3e7f, 8.3174e7f, 1.7e9f, 16777216.0f, 13176794.0f, 13176796.0f}) x.push_back(v);
    for (size_t i = 0, n = x.size(); i < n; ++i) x.push_back(-x[i]);
    const SimdLevel machine = simdtest::MachineLevel();
    for (int level : {7, 8, 9}) {
        if (level > machine || !simdtest::ChecksLevel(level)) continue;
        UseLevel(level);
        for (int count : {static_cast<int>(x.size()), 13, 7, 3}) {
            std::vector<float> y(x.size(), 99.0f);
            SegmentSineAt(record, y.data(), x.data(), count);
            for (int i = 0; i < count; ++i) {
                const float w = x[static_cast<size_t>(i)] - 1.5707964f;
                ASSERT_LE(std::fabs(y[static_cast<size_t>(i)]), 1.0f + 1e-6f)
                    << "sin(" << w << ") at level " << level << ": " << y[static_cast<size_t>(i)];
                if (std::fabs(w) < 1.3e7f) {
                    EXPECT_NEAR(y[static_cast<size_t>(i)], std::sin(static_cast<double>(w)), 2e-3)
                        << "sin(" << w << ") at level " << level;
                }
            }
        }
    }
}

// One rule at every level: the accumulating two-output kernels with one array
// as both outputs add the product twice; the clamps turn a NaN element into
// upper (lower when lower is above upper). Counts reach every step: whole
// blocks, part-vectors and single elements.
TEST_F(SimdExamples, AliasedOutputsAndNanClampsFollowOneRule) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const SimdLevel machine = simdtest::MachineLevel();
    for (int level : {7, 8, 9}) {
        if (level > machine || !simdtest::ChecksLevel(level)) continue;
        UseLevel(level);
        for (int n : {1, 7, 8, 16, 33, 71}) {
            SCOPED_TRACE(testing::Message() << "level " << level << ", count " << n);
            const std::vector<float> src(static_cast<size_t>(n), 1.5f), other(static_cast<size_t>(n), 2.0f);
            std::vector<float> both(static_cast<size_t>(n), 1.0f);
            MultiplyAddConstantToBoth(both.data(), both.data(), src.data(), n, 0.5f);
            for (float v : both) EXPECT_EQ(v, 2.5f);  // 1 + 0.75 + 0.75
            both.assign(static_cast<size_t>(n), 1.0f);
            MultiplyAddToBoth(both.data(), both.data(), src.data(), other.data(), n);
            for (float v : both) EXPECT_EQ(v, 7.0f);  // 1 + 3 + 3
            std::vector<float> x(static_cast<size_t>(n), 0.5f), out(static_cast<size_t>(n));
            x.front() = nan;
            x.back() = nan;
            ClampBetween(out.data(), x.data(), n, -1.0f, 1.0f);
            EXPECT_EQ(out.front(), 1.0f);
            EXPECT_EQ(out.back(), 1.0f);
            OffsetScaleClamp(out.data(), x.data(), n, 0.0f, 1.0f, -1.0f, 0.75f);
            EXPECT_EQ(out.front(), 0.75f);
            EXPECT_EQ(out.back(), 0.75f);
            OffsetScaleClamp(out.data(), x.data(), n, 0.0f, 1.0f, 1.0f, -1.0f);
            EXPECT_EQ(out.front(), 1.0f);
            std::vector<double> xd(static_cast<size_t>(n), 0.5), od(static_cast<size_t>(n));
            xd.front() = std::numeric_limits<double>::quiet_NaN();
            xd.back() = xd.front();
            ClampBetweenF64(od.data(), xd.data(), n, -1.0, 0.25);
            EXPECT_EQ(od.front(), 0.25);
            EXPECT_EQ(od.back(), 0.25);
        }
    }
}

}  // namespace
