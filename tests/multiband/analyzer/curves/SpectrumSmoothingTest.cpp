// The analyzer's smoothing kernels, the kernel bank and the deharmonizing.
#include "multiband/analyzer/curves/KSmoothingKernel.h"
#include "multiband/analyzer/curves/KSpectrumSmoother.h"
#include "multiband/analyzer/engine/SpectrumDeharmonize.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

TEST(SmoothingKernelTest, WidthTwoAndAHalf) {
    KSmoothingKernel k;
    k.SetWidth(2.5, 0.0);
    ASSERT_EQ(k.HalfWidth(), 3);
    const std::vector<float>& t = k.Taps();
    ASSERT_EQ(t.size(), 7u);
    EXPECT_NEAR(std::accumulate(t.begin(), t.end(), 0.0), 1.0, 1e-6);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(t[i], t[6 - i]);
    EXPECT_NEAR(t[2] / t[3], std::exp(-0.64), 1e-6);
    EXPECT_NEAR(t[4] / t[3], std::exp(-0.64), 1e-6);
}

TEST(SmoothingKernelTest, ConstructedAndFlat) {
    KSmoothingKernel k;
    ASSERT_EQ(k.Taps().size(), 3u);
    const double e4 = std::exp(-4.0);
    EXPECT_NEAR(k.Taps()[0], e4 / (1 + 2 * e4), 1e-7);
    k.SetWidth(4.0, 1.0);  // shape 1: every tap alike
    for (float tap : k.Taps()) EXPECT_NEAR(tap, 1.0 / 9.0, 1e-7);
}

TEST(SpectrumSmootherTest, Ranges) {
    struct Case {
        double a;
        double b;
        std::vector<double> widths;
    };
    const Case cases[] = {
        {51.2, 51.2, {51.2}},
        {12.8, 51.2, {12.8, 22.4, 51.2}},
        {0.2, 0.5, {}},
    };
    for (const Case& c : cases) {
        KSpectrumSmoother s;
        s.SetRange(c.a, c.b);
        ASSERT_EQ(s.KernelCount(), static_cast<int32_t>(c.widths.size())) << c.a;
        for (size_t i = 0; i < c.widths.size(); ++i)
            EXPECT_NEAR(s.Kernel(static_cast<int32_t>(i)).Width(), c.widths[i], 1e-9);
    }
    KSpectrumSmoother wide;
    wide.SetRange(1, 1024);
    ASSERT_EQ(wide.KernelCount(), 11);
    EXPECT_DOUBLE_EQ(wide.Kernel(0).Width(), 1.0);
    EXPECT_DOUBLE_EQ(wide.Kernel(10).Width(), 1024.0);
    const int32_t changes = wide.RangeChanges();
    wide.SetRange(1, 1024);
    EXPECT_EQ(wide.RangeChanges(), changes);
}

TEST(SpectrumSmootherTest, RangeFromSettings) {
    KSpectrumSmoother s;
    s.SetRangeFromSettings(0.05, 0.25);
    EXPECT_NEAR(s.MinimumWidth(), 12.8, 1e-9);
    EXPECT_NEAR(s.MaximumWidth(), 51.2, 1e-9);
    EXPECT_EQ(s.KernelCount(), 3);
}

TEST(DeharmonizeTest, BlendAndPeak) {
    EXPECT_EQ(spectrum::DeharmonizeBlend(0.5), 1.52587890625e-05);
    std::vector<float> x(64);
    for (size_t i = 0; i < x.size(); ++i) x[i] = 0.1f + 0.01f * static_cast<float>(i % 7);
    x[5] = 1.0f;
    std::vector<float> y = x;
    spectrum::Deharmonize(y.data(), static_cast<int32_t>(y.size()), 0.5);
    EXPECT_NEAR(*std::max_element(y.begin(), y.end()), 1.0f, 1e-6);
    EXPECT_NE(y, x);
    std::vector<float> z = x;
    spectrum::Deharmonize(z.data(), static_cast<int32_t>(z.size()), 1e-11);
    EXPECT_EQ(z, x);
}

TEST(DeharmonizeTest, LongSpectraAllocateNothingAfterWarmUp) {
    std::vector<float> x(8192, 0.5f);
    spectrum::Deharmonize(x.data(), 8192, 1.0);
    std::fill(x.begin(), x.end(), 0.5f);
    testsupport::AllocationCounter counter;
    spectrum::Deharmonize(x.data(), 8192, 1.0);
    EXPECT_EQ(counter.Allocations() + counter.Frees(), 0u);
}
