// Worked examples of the float and double vector kernels, the curve
// segments, the cubic read and the slope gain, checked through the kernel
// slots at every level from 7 to 9 that this machine has (level 9 runs the
// AVX-512 builds, and says so where the machine cannot): the stated values
// hold in every build. Counts are chosen so that the values pass through the
// vector steps as well as the one-at-a-time tails.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

#include "dsp/simd/dispatch/SimdKernels.h"
#include "support/AllocationCounter.h"
#include "support/SimdTestSupport.h"

namespace {

using namespace SimdKernels;

struct LevelExample {
    const char* name;
    std::function<void()> check;
};

// positions repeated to count elements: pattern element i % size at i.
template <typename T>
std::vector<T> RepeatedPattern(std::initializer_list<double> pattern, int count) {
    std::vector<T> v(static_cast<size_t>(count));
    const std::vector<double> p(pattern);
    for (int i = 0; i < count; ++i) v[static_cast<size_t>(i)] = static_cast<T>(p[static_cast<size_t>(i) % p.size()]);
    return v;
}

// A segment kernel at given positions, float and double output, against the
// expected values of the pattern (exactly, or within tolerance).
template <typename RunF, typename RunD>
void CheckSegmentAt(RunF runF, RunD runD, std::initializer_list<double> x, std::initializer_list<double> y,
                    double tolerance) {
    const std::vector<double> want(y);
    for (int count : {static_cast<int>(x.size()), 40, 77}) {
        std::vector<float> xf = RepeatedPattern<float>(x, count), of(xf.size());
        std::vector<double> xd = RepeatedPattern<double>(x, count), od(xd.size());
        runF(of.data(), xf.data(), count);
        runD(od.data(), xd.data(), count);
        for (int i = 0; i < count; ++i) {
            const double w = want[static_cast<size_t>(i) % want.size()];
            EXPECT_NEAR(of[static_cast<size_t>(i)], w, tolerance) << "float, count " << count << ", " << i;
            EXPECT_NEAR(od[static_cast<size_t>(i)], w, tolerance) << "double, count " << count << ", " << i;
        }
    }
}

const LevelExample kLevelExamples[] = {
    {"fractional part of -1e-9 rounds up to exactly 1",
     [] {
         std::vector<float> in(71, -1e-9f), out(71);
         FractionalPart(out.data(), in.data(), 71);
         for (float v : out) EXPECT_EQ(v, 1.0f);
     }},
    {"sign flip twice restores every bit, +0 becomes -0",
     [] {
         std::vector<float> v(72);
         for (size_t i = 0; i < v.size(); ++i) v[i] = static_cast<float>(i) * 0.37f - 9.0f;
         v[0] = 0.0f;
         v[65] = std::numeric_limits<float>::quiet_NaN();
         v[70] = std::numeric_limits<float>::infinity();
         const std::vector<float> before = v;
         FlipSigns(v.data(), 72);
         EXPECT_EQ(std::bit_cast<uint32_t>(v[0]), 0x80000000u);
         FlipSigns(v.data(), 72);
         for (size_t i = 0; i < v.size(); ++i)
             EXPECT_EQ(std::bit_cast<uint32_t>(v[i]), std::bit_cast<uint32_t>(before[i]));
     }},
    {"silence test at 1e-8: -1e-8 anywhere counts, NaN and denormals never do",
     [] {
         std::vector<float> v(100, 0.0f);
         for (size_t i = 0; i < v.size(); i += 3) v[i] = std::numeric_limits<float>::denorm_min() * 7.0f;
         v[50] = std::numeric_limits<float>::quiet_NaN();
         EXPECT_EQ(AnyMagnitudeAtLeast(v.data(), 100, 1e-8f), 0);
         EXPECT_EQ(AnyMagnitudeAtLeast(v.data(), 0, 1e-8f), 0);
         for (int at : {0, 7, 63, 64, 99}) {
             std::vector<float> w = v;
             w[static_cast<size_t>(at)] = -1e-8f;
             EXPECT_EQ(AnyMagnitudeAtLeast(w.data(), 100, 1e-8f), 1) << at;
         }
     }},
    {"ramp 0 .. 99 exactly, returning 100; no count returns the start",
     [] {
         std::vector<float> v(100, -1.0f);
         EXPECT_EQ(FillRamp(v.data(), 100, 0.0, 1.0), 100.0);
         for (int i = 0; i < 100; ++i) EXPECT_EQ(v[static_cast<size_t>(i)], static_cast<float>(i));
         EXPECT_EQ(FillRamp(v.data(), 0, 3.5, 1.0), 3.5);
         EXPECT_EQ(FillRamp(v.data(), -4, 3.5, 1.0), 3.5);
         EXPECT_EQ(v[0], 0.0f);
     }},
    {"mid/side of 1 and 0.5, halved and not",
     [] {
         std::vector<float> l(40, 1.0f), r(40, 0.5f), a(40), b(40);
         HalfSumDifference(a.data(), b.data(), l.data(), r.data(), 40);
         for (int i = 0; i < 40; ++i)
             EXPECT_TRUE(a[static_cast<size_t>(i)] == 0.75f && b[static_cast<size_t>(i)] == 0.25f) << i;
         SumDifference(a.data(), b.data(), l.data(), r.data(), 40);
         for (int i = 0; i < 40; ++i)
             EXPECT_TRUE(a[static_cast<size_t>(i)] == 1.5f && b[static_cast<size_t>(i)] == 0.5f) << i;
     }},
    {"pan 0.25 at gain 1 keeps 0.75 of the left and moves 0.25 of it right",
     [] {
         std::vector<float> l(41), r(41), a(41), b(41);
         for (int i = 0; i < 41; ++i) {
             l[static_cast<size_t>(i)] = 0.5f + 0.25f * static_cast<float>(i % 5);
             r[static_cast<size_t>(i)] = -1.0f + 0.5f * static_cast<float>(i % 3);
         }
         Pan(a.data(), b.data(), l.data(), r.data(), 41, 1.0f, 0.25f, 0, nullptr);
         for (size_t i = 0; i < 41; ++i) {
             EXPECT_EQ(a[i], 0.75f * l[i]) << i;
             EXPECT_EQ(b[i], r[i] + 0.25f * l[i]) << i;
         }
     }},
    {"moving average: edges divided by the whole window",
     [] {
         const float ones[4] = {1, 1, 1, 1};
         float out[4];
         CentredMovingAverage(out, ones, 4, 3, 0);
         const float want[4] = {2.0f / 3.0f, 1.0f, 1.0f, 2.0f / 3.0f};
         for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(out[i], want[i]) << i;
         const float src[3] = {3, 0, 0};
         CentredMovingAverage(out, src, 3, 5, 1);
         for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(out[i], 0.6f) << i;
     }},
    {"staircase x0 = 0, 4 steps of 0.25 per unit",
     [] {
         const double r[6] = {0, 0.0, 0.0, 0, 4.0, 0.25};
         CheckSegmentAt([&](float* o, const float* x, int n) { SegmentStaircaseAt(r, o, x, n); },
                        [&](double* o, const double* x, int n) { SegmentStaircaseAt(r, o, x, n); },
                        {0, 0.24, 0.25, 0.99, 1.0}, {0, 0, 0.25, 0.75, 1.0}, 0.0);
     }},
    {"square wave x0 = 0, two half periods per unit, levels -1 and 1",
     [] {
         const double r[6] = {0, 0.0, -1.0, 1.0, 0, 2.0};
         CheckSegmentAt([&](float* o, const float* x, int n) { SegmentPulseAt(r, o, x, n); },
                        [&](double* o, const double* x, int n) { SegmentPulseAt(r, o, x, n); },
                        {0.1, 0.6, 1.1, -0.3, -0.6}, {-1, 1, -1, -1, 1}, 0.0);
     }},
    {"sawtooth and triangle of period 1 on both sides of the origin",
     [] {
         const double saw[6] = {0, 0.0, 0.0, 1.0, 1.0, 0};
         CheckSegmentAt([&](float* o, const float* x, int n) { SegmentSawtoothAt(saw, o, x, n); },
                        [&](double* o, const double* x, int n) { SegmentSawtoothAt(saw, o, x, n); },
                        {0.25, 0.999, 1.0, -0.25}, {0.25, 0.999, 0, 0.75}, 1e-6);
         const double tri[6] = {0, 0.0, 0.0, 1.0, 0, 1.0};
         CheckSegmentAt([&](float* o, const float* x, int n) { SegmentTriangleAt(tri, o, x, n); },
                        [&](double* o, const double* x, int n) { SegmentTriangleAt(tri, o, x, n); },
                        {0, 0.25, 0.5, 0.75, 1.0, -0.25}, {0, 0.5, 1, 0.5, 0, 0.5}, 0.0);
     }},
    {"unit pairs: (3, 4), a tiny pair scaled by 1e5, the zero pair kept; (1, -0) turned to (+0, 1)",
     [] {
         std::vector<double> v, turned(2 * 20);
         for (int k = 0; k < 20; ++k) {
             const double pairs[3][2] = {{3, 4}, {1e-6, 0}, {0, 0}};
             v.push_back(pairs[k % 3][0]);
             v.push_back(pairs[k % 3][1]);
         }
         std::vector<double> out(v.size());
         NormalizePairsF64(out.data(), v.data(), 20);
         const double want[3][2] = {{0.6, 0.8}, {0.1, 0}, {0, 0}};
         for (int k = 0; k < 20; ++k) {
             EXPECT_NEAR(out[2 * static_cast<size_t>(k)], want[k % 3][0], 1e-15) << k;
             EXPECT_NEAR(out[2 * static_cast<size_t>(k) + 1], want[k % 3][1], 1e-15) << k;
         }
         std::vector<double> ones(2 * 20);
         for (int k = 0; k < 20; ++k) {
             ones[2 * static_cast<size_t>(k)] = 1.0;
             ones[2 * static_cast<size_t>(k) + 1] = -0.0;
         }
         RotatePairsQuarterF64(turned.data(), ones.data(), 20);
         for (int k = 0; k < 20; ++k) {
             EXPECT_EQ(std::bit_cast<uint64_t>(turned[2 * static_cast<size_t>(k)]), 0u) << k;
             EXPECT_EQ(turned[2 * static_cast<size_t>(k) + 1], 1.0) << k;
         }
     }},
    {"slope of 6 dB per doubling: x1.9953 at t = 2, x3.981 at t = 4, unity at t <= 1",
     [] {
         // t_i = i * scale / (40 n) = i with n = 100 and scale 4000.
         std::vector<float> v(100, 1.0f);
         DbGainRamp(v.data(), v.data(), 100, 6.0, 4000.0);
         EXPECT_EQ(v[0], 1.0f);
         EXPECT_EQ(v[1], 1.0f);
         EXPECT_NEAR(v[2], 1.9953f, 1e-4f);
         EXPECT_NEAR(v[4], 3.981f, 1e-3f);
     }},
    {"a 3000-sample slope runs on across its blocks of 1024",
     [] {
         std::vector<float> v(3000, 1.0f);
         DbGainRamp(v.data(), v.data(), 3000, 3.0, 48000.0);
         const double b = static_cast<float>(3.0 * 0.16609640474436813);
         for (int i : {1, 1022, 1023, 1024, 1025, 2047, 2048, 2049, 2999}) {
             const double t = std::max(static_cast<double>(i) * 48000.0 / (40.0 * 3000.0), 1.0);
             EXPECT_NEAR(v[static_cast<size_t>(i)], std::pow(t, b), 2e-5 * std::pow(t, b)) << i;
         }
     }},
    {"cubic read at fraction 0.5 between 0, 0, 1, 1",
     [] {
         std::vector<float> src(40, 1.0f);
         src[0] = src[1] = 0.0f;
         std::vector<float> out(12);
         // Position 1.5: taps 0, 0, 1, 1; every output at a half position
         // further on reads a flat 1.
         VariableRateCubicRead(out.data(), 12, src.data(), 38, 1.5, 1.0);
         EXPECT_EQ(out[0], 0.5f);
         for (size_t i = 2; i < out.size(); ++i) EXPECT_EQ(out[i], 1.0f) << i;
     }},
    {"cubic read at position 0 reads no sample before the buffer",
     [] {
         // A NaN just before the source: a read of it would make the spline NaN.
         std::vector<float> storage(48, 0.0f);
         storage[0] = std::numeric_limits<float>::quiet_NaN();
         float* src = storage.data() + 1;
         for (int i = 0; i < 47; ++i) src[i] = 0.25f * static_cast<float>(i);
         for (double rate : {1.0, 0.5, 0.9}) {
             std::vector<float> out(20, -1.0f);
             VariableRateCubicRead(out.data(), 20, src, 45, 0.0, rate);
             EXPECT_EQ(out[0], src[0]) << rate;
             for (float v : out) EXPECT_FALSE(std::isnan(v)) << rate;
         }
     }},
    {"1025 outputs: stack chunks that continue one fill, no allocation",
     [] {
         std::vector<float> src(2100);
         for (size_t i = 0; i < src.size(); ++i) src[i] = std::sin(0.01f * static_cast<float>(i));
         std::vector<float> whole(1025), parts(1025);
         {
             testsupport::AllocationCounter counter;
             VariableRateCubicRead(whole.data(), 1025, src.data(), 2098, 2.25, 1.5);
             EXPECT_EQ(counter.Allocations(), 0u);
         }
         VariableRateCubicRead(parts.data(), 1024, src.data(), 2098, 2.25, 1.5);
         VariableRateCubicRead(parts.data() + 1024, 1, src.data(), 2098, 2.25 + 1.5 * 1024, 1.5);
         EXPECT_EQ(whole, parts);
     }},
};

class SimdLevelExamples : public simdtest::FreshTable {};

TEST_F(SimdLevelExamples, HoldInEveryBuild) {
    AtEveryLevel([](int) {
        for (const LevelExample& e : kLevelExamples) {
            SCOPED_TRACE(e.name);
            e.check();
        }
    });
}

// 40 n no longer fits 32 bits above 53687091 bins: the slope's positions are
// formed from 40 n in 64 bits, so the last bin of such a spectrum still gets
// its gain (a wrapped product made every gain 1 or garbage).
TEST_F(SimdLevelExamples, SlopeOfAVeryLongSpectrumKeepsItsPositions) {
    constexpr int32_t n = 53687092;
    std::vector<float> v(static_cast<size_t>(n));
    AtEveryLevel([&](int) {
        std::fill(v.begin(), v.end(), 1.0f);
        DbGainRamp(v.data(), v.data(), n, 6.0, 4000.0);
        const double b = static_cast<float>(6.0 * 0.16609640474436813);
        for (int32_t i : {n / 2, n - 1}) {
            const double t = static_cast<double>(i) * 4000.0 / (40.0 * n);
            EXPECT_NEAR(v[static_cast<size_t>(i)], std::pow(t, b), 1e-4 * std::pow(t, b)) << i;
        }
    });
}

}  // namespace
