#include "dsp/saturation/KHarmonicGenerator.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// The generator's sum in double from the explicit Chebyshev polynomials.
double Reference(const KHarmonicRecord& r, float sample) {
    const double d = static_cast<double>(sample) * r.Drive;
    const double x = std::fmax(-1.0, std::fmin(1.0, d));
    const double x2 = x * x;
    return d * r.H1 + r.H2 * 2.0 * x2 + r.H3 * (4.0 * x2 * x - 3.0 * x) + r.H4 * (8.0 * x2 * x2 - 8.0 * x2) +
           r.H5 * (16.0 * x2 * x2 * x - 20.0 * x2 * x + 5.0 * x);
}

std::vector<float> Signal(int n) {
    std::vector<float> x(n);
    for (int i = 0; i < n; ++i) x[i] = 1.6f * std::sin(0.013f * i) * std::cos(0.0007f * i);
    return x;
}

}  // namespace

TEST(KHarmonicGenerator, NoAmountGivesSilence) {
    std::vector<float> x = {0.5f, -0.25f, 1.0f};
    KHarmonicRecord r;
    r.H1 = 0.0;
    r.H3 = 5e-9;  // not present
    KHarmonicGenerator(r, x.data(), 3);
    EXPECT_EQ(x, std::vector<float>(3, 0.0f));
}

TEST(KHarmonicGenerator, FundamentalOnlyScales) {
    std::vector<float> x = {0.5f, -0.25f, 3.0f};
    const std::vector<float> copy = x;
    KHarmonicRecord r;
    r.Drive = 2.0;
    r.H1 = 0.5;
    KHarmonicGenerator(r, x.data(), 3);
    EXPECT_EQ(x, copy);
}

TEST(KHarmonicGenerator, SecondHarmonicOfAFullScaleSine) {
    const int n = 64;
    std::vector<float> x(n), silent(n, 0.0f);
    for (int i = 0; i < n; ++i) x[i] = static_cast<float>(std::sin(2.0 * M_PI * i / n));
    KHarmonicRecord r;
    r.H1 = 0.0;
    r.H2 = 1.0;
    std::vector<float> y = x;
    KHarmonicGenerator(r, y.data(), n);
    for (int i = 0; i < n; ++i) EXPECT_NEAR(y[i], 1.0 - std::cos(4.0 * M_PI * i / n), 1e-6) << i;
    KHarmonicGenerator(r, silent.data(), n);
    EXPECT_EQ(silent, std::vector<float>(n, 0.0f));
}

TEST(KHarmonicGenerator, FundamentalIsUnclampedHarmonicsAreClamped) {
    float x[1] = {3.0f};
    KHarmonicRecord r;
    r.H3 = 1.0;
    KHarmonicGenerator(r, x, 1);
    EXPECT_FLOAT_EQ(x[0], 4.0f);  // 3.0 + T3(1)
}

TEST(KHarmonicGenerator, MatchesChebyshevSumOnStackAndPooledBlocks) {
    KHarmonicRecord r;
    r.Drive = 1.3;
    r.H1 = 0.8;
    r.H2 = 0.3;
    r.H3 = -0.2;
    r.H4 = 0.15;
    r.H5 = 0.1;
    for (int n : {1, 7, 1024, 1025, 40000}) {
        const std::vector<float> in = Signal(n);
        std::vector<float> y = in;
        KHarmonicGenerator(r, y.data(), n);
        for (int i = 0; i < n; ++i) ASSERT_NEAR(y[i], Reference(r, in[i]), 2e-5) << "n " << n << " i " << i;
    }
    // Orders above the highest present one are not added: h4 only.
    KHarmonicRecord even;
    even.H1 = 0.0;
    even.H4 = 1.0;
    std::vector<float> y = Signal(100);
    const std::vector<float> in = y;
    KHarmonicGenerator(even, y.data(), 100);
    for (int i = 0; i < 100; ++i) ASSERT_NEAR(y[i], Reference(even, in[i]), 2e-5);
}

TEST(KHarmonicGenerator, NoHeapCallsOnceThePoolIsWarm) {
    KHarmonicRecord r;
    r.H2 = 0.5;
    r.H5 = 0.25;
    std::vector<float> small = Signal(512), large = Signal(5000);
    KHarmonicGenerator(r, large.data(), 5000);  // warms the pool
    testsupport::AllocationCounter counter;
    KHarmonicGenerator(r, small.data(), 512);
    KHarmonicGenerator(r, large.data(), 5000);
    EXPECT_EQ(counter.Allocations(), 0u);
}
