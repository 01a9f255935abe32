// The two period resamplers of the sample analysis: the linear stretch in
// place (growing, shrinking, the small counts) and the cyclic cubic read.
#include "modulation/generator/PeriodResampling.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr int32_t kPeriodLength = 8192;

TEST(PeriodResampling, LinearStretchTakesPositionIOfTheInput) {
    struct Case {
        int32_t n;
        double tolerance;
    };
    for (const Case c : {Case{2, 1e-6}, Case{100, 1e-4}, Case{8191, 1e-3}, Case{16384, 2e-3}}) {
        std::vector<float> b(static_cast<size_t>(std::max(c.n, kPeriodLength)), -5.0f);
        for (int32_t k = 0; k < c.n; ++k) b[static_cast<size_t>(k)] = static_cast<float>(k) / static_cast<float>(c.n);
        StretchPeriodLinear(b.data(), c.n);
        for (int32_t i : {0, 1, 2, 1000, 4095, 8190, 8191}) {
            const double want = (i * (c.n - 1.0) / (kPeriodLength - 1)) / c.n;
            EXPECT_NEAR(b[static_cast<size_t>(i)], want, c.tolerance) << "n " << c.n << " i " << i;
        }
    }
}

TEST(PeriodResampling, LinearStretchOfTheSmallAndTheExactCounts) {
    std::vector<float> b(kPeriodLength, 0.25f);
    b[0] = 0.5f;
    StretchPeriodLinear(b.data(), 1);
    EXPECT_EQ(b, std::vector<float>(kPeriodLength, 0.5f));
    for (int32_t n : {0, kPeriodLength, -3}) {
        std::vector<float> same(kPeriodLength);
        for (int32_t i = 0; i < kPeriodLength; ++i) same[static_cast<size_t>(i)] = static_cast<float>(i % 7);
        const std::vector<float> before = same;
        StretchPeriodLinear(same.data(), n);
        EXPECT_EQ(same, before) << n;
    }
}

TEST(PeriodResampling, CubicReadFollowsAPeriodAndWraps) {
    constexpr int32_t n = 100;
    std::vector<float> y(n);
    for (int32_t k = 0; k < n; ++k)
        y[static_cast<size_t>(k)] = static_cast<float>(std::sin(2.0 * std::numbers::pi * k / n));
    std::vector<float> d(kPeriodLength);
    ResamplePeriodCubic(y.data(), n, d.data(), static_cast<double>(n) / kPeriodLength);
    for (int32_t i = 0; i < kPeriodLength; i += 97)
        EXPECT_NEAR(d[static_cast<size_t>(i)], std::sin(2.0 * std::numbers::pi * i / kPeriodLength), 2e-4) << i;
    // Twice the step reads two periods: the second half repeats the first.
    ResamplePeriodCubic(y.data(), n, d.data(), 2.0 * n / kPeriodLength);
    for (int32_t i = 0; i < kPeriodLength / 2; i += 101)
        EXPECT_NEAR(d[static_cast<size_t>(i + kPeriodLength / 2)], d[static_cast<size_t>(i)], 1e-5) << i;
}

TEST(PeriodResampling, CubicReadIsExactOnAStraightLineInside) {
    std::vector<float> y(10);
    for (int32_t k = 0; k < 10; ++k) y[static_cast<size_t>(k)] = static_cast<float>(k);
    std::vector<float> d(kPeriodLength);
    ResamplePeriodCubic(y.data(), 10, d.data(), 0.0009);
    for (int32_t i = 1200; i < kPeriodLength; i += 331) EXPECT_NEAR(d[static_cast<size_t>(i)], i * 0.0009, 1e-4) << i;
    ResamplePeriodCubic(y.data(), 0, d.data(), 1.0);
    EXPECT_EQ(d, std::vector<float>(kPeriodLength, 0.0f));
}

}  // namespace
