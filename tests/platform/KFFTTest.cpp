#include "platform/fft/KFFT.h"

#include "support/AllocationCounter.h"
#include "support/SignalTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <random>
#include <vector>

namespace {

// Bins (forward) or samples (inverse) checked against the direct sums: all of
// them for small sizes, a spread of them (ends included) for large ones, so
// the O(N^2) reference stays cheap.
std::vector<int> CheckedIndices(int count, unsigned seed) {
    std::vector<int> idx;
    if (count <= 2049) {
        for (int k = 0; k < count; ++k) { idx.push_back(k); }
        return idx;
    }
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> dist(0, count - 1);
    idx = {0, 1, 2, count / 2, count - 2, count - 1};
    for (int i = 0; i < 58; ++i) { idx.push_back(dist(rng)); }
    return idx;
}

// Direct DFT bin k of a real signal, X[k] = sum x[n] e^(-2 pi i k n / N).
std::complex<double> DirectBin(const std::vector<float>& x, int k) {
    const std::size_t n = x.size();
    double re = 0.0;
    double im = 0.0;
    for (std::size_t t = 0; t < n; ++t) {
        // k * t mod N keeps the angle argument small and exact.
        const double a = -2.0 * std::numbers::pi * static_cast<double>((static_cast<std::size_t>(k) * t) % n) / n;
        re += x[t] * std::cos(a);
        im += x[t] * std::sin(a);
    }
    return {re, im};
}

std::complex<double> PackedBin(const std::vector<float>& p, int k) {
    const int n = static_cast<int>(p.size());
    if (k == 0) { return {p[0], 0.0}; }
    if (k == n / 2) { return {p[1], 0.0}; }
    return {p[2 * k], p[2 * k + 1]};
}

class KFFTSizes : public ::testing::TestWithParam<int> {};

TEST_P(KFFTSizes, ForwardMatchesDirectDft) {
    const int n = GetParam();
    const std::vector<float> x = testsupport::UniformNoise(n, 11u + static_cast<unsigned>(n));
    std::vector<float> data = x;
    KFFT fft;
    ASSERT_TRUE(fft.SetSize(n));
    fft.Forward(data.data());

    double maxRef = 0.0;
    double maxErr = 0.0;
    for (int k : CheckedIndices(n / 2 + 1, 5u)) {
        const std::complex<double> ref = DirectBin(x, k);
        maxRef = std::max(maxRef, std::abs(ref));
        maxErr = std::max(maxErr, std::abs(ref - PackedBin(data, k)));
    }
    EXPECT_LE(maxErr, 1e-5 * maxRef) << "size " << n;
}

TEST_P(KFFTSizes, InverseMatchesDirectDftAndDividesByN) {
    const int n = GetParam();
    const int half = n / 2;
    // A random spectrum in the packed order.
    const std::vector<float> packed = testsupport::UniformNoise(n, 97u + static_cast<unsigned>(n));
    std::vector<float> data = packed;
    KFFT fft;
    ASSERT_TRUE(fft.SetSize(n));
    fft.Inverse(data.data());

    double maxRef = 0.0;
    double maxErr = 0.0;
    for (int t : CheckedIndices(n, 7u)) {
        // x[t] = (1/N) sum over all N bins of X[k] e^(+2 pi i k t / N), with the
        // upper half the conjugates of the lower.
        double sum = packed[0] + ((t % 2 == 0) ? packed[1] : -packed[1]);
        for (int k = 1; k < half; ++k) {
            const double a = 2.0 * std::numbers::pi * static_cast<double>((static_cast<long long>(k) * t) % n) / n;
            sum += 2.0 * (packed[2 * k] * std::cos(a) - packed[2 * k + 1] * std::sin(a));
        }
        const double ref = sum / n;
        maxRef = std::max(maxRef, std::abs(ref));
        maxErr = std::max(maxErr, std::abs(ref - data[static_cast<std::size_t>(t)]));
    }
    EXPECT_LE(maxErr, 1e-5 * maxRef) << "size " << n;
}

std::vector<int> PowersOfTwo() {
    std::vector<int> sizes;
    for (int n = 2; n <= 65536; n *= 2) { sizes.push_back(n); }
    return sizes;
}

INSTANTIATE_TEST_SUITE_P(PowersOfTwo, KFFTSizes, ::testing::ValuesIn(PowersOfTwo()));

TEST(KFFT, PackedOrderOfACosineAndASine) {
    // cos(2 pi 3 n / 16) puts N/2 into the real part of bin 3; sin puts -N/2
    // into its imaginary part; a constant goes to element 0, (-1)^n to element 1.
    const int n = 16;
    std::vector<float> data(n);
    for (int t = 0; t < n; ++t) {
        data[t] = static_cast<float>(std::cos(2.0 * std::numbers::pi * 3 * t / n) +
                                     2.0 * std::sin(2.0 * std::numbers::pi * 5 * t / n) + 0.5 +
                                     ((t % 2 == 0) ? 0.25 : -0.25));
    }
    KFFT fft;
    ASSERT_TRUE(fft.SetSize(n));
    fft.Forward(data.data());
    std::vector<float> expected(n, 0.0f);
    expected[0] = 0.5f * n;
    expected[1] = 0.25f * n;
    expected[2 * 3] = n / 2.0f;
    expected[2 * 5 + 1] = -2.0f * n / 2.0f;
    for (int i = 0; i < n; ++i) { EXPECT_NEAR(data[i], expected[i], 1e-4) << "element " << i; }
}

TEST(KFFT, RoundTripWithAndWithoutDivision) {
    const int n = 512;
    const std::vector<float> x = testsupport::UniformNoise(n, 3u);
    for (bool divide : {true, false}) {
        KFFT fft;
        fft.SetDivideFlag(divide);
        ASSERT_TRUE(fft.SetSize(n));
        std::vector<float> data = x;
        fft.Forward(data.data());
        fft.Inverse(data.data());
        const float factor = divide ? 1.0f : static_cast<float>(n);
        for (int i = 0; i < n; ++i) {
            ASSERT_NEAR(data[i], factor * x[i], 1e-5 * factor) << "divide " << divide << " i " << i;
        }
    }
}

TEST(KFFT, DivideFlagTakesEffectAtTheNextSizeChange) {
    KFFT fft;
    ASSERT_TRUE(fft.SetSize(8));
    fft.SetDivideFlag(false);
    std::vector<float> data(8, 0.0f);
    data[0] = 8.0f;  // spectrum of a unit impulse times 8: all bins 8
    data[1] = 8.0f;
    for (int k = 1; k < 4; ++k) { data[2 * k] = 8.0f; }
    fft.Inverse(data.data());
    EXPECT_NEAR(data[0], 8.0f, 1e-5);  // still divided: set up with the flag on
    ASSERT_TRUE(fft.SetSize(16));
    ASSERT_TRUE(fft.SetSize(8));
    std::fill(data.begin(), data.end(), 0.0f);
    data[0] = data[1] = 8.0f;
    for (int k = 1; k < 4; ++k) { data[2 * k] = 8.0f; }
    fft.Inverse(data.data());
    EXPECT_NEAR(data[0], 64.0f, 1e-4);
}

TEST(KFFT, InvalidSizesLeaveItUnsetAndTransformsDoNothing) {
    KFFT fft;
    ASSERT_TRUE(fft.SetSize(64));
    for (int bad : {3, 6, 100, -8, (1 << KFFT::kMaxOrder) * 2}) {
        EXPECT_FALSE(fft.SetSize(bad)) << bad;
        EXPECT_EQ(fft.GetSize(), 0u);
        EXPECT_EQ(fft.GetOrder(), 0u);
        EXPECT_EQ(fft.GetWorkSize(), 0);
    }
    std::vector<float> data = {1.0f, 2.0f, 3.0f};
    fft.Forward(data.data());
    fft.Inverse(data.data());
    EXPECT_EQ(data, (std::vector<float>{1.0f, 2.0f, 3.0f}));
    EXPECT_TRUE(fft.SetSize(0));
    EXPECT_EQ(fft.GetSize(), 0u);
}

TEST(KFFT, SizeOneIsTheIdentity) {
    KFFT fft;
    ASSERT_TRUE(fft.SetSize(1));
    EXPECT_EQ(fft.GetSize(), 1u);
    EXPECT_EQ(fft.GetOrder(), 0u);
    float v = 0.75f;
    fft.Forward(&v);
    fft.Inverse(&v);
    EXPECT_EQ(v, 0.75f);
}

TEST(KFFT, SizeQueriesAndOrder) {
    int setup = -1;
    int init = -1;
    int work = -1;
    EXPECT_FALSE(KFFT::QuerySizes(-1, setup, init, work));
    EXPECT_FALSE(KFFT::QuerySizes(KFFT::kMaxOrder + 1, setup, init, work));
    ASSERT_TRUE(KFFT::QuerySizes(10, setup, init, work));
    EXPECT_GT(setup, 0);
    EXPECT_GE(init, 0);
    EXPECT_GE(work, 4 * 1024);  // at least the N floats of the half spectrum
    KFFT fft;
    ASSERT_TRUE(fft.SetSize(1024));
    EXPECT_EQ(fft.GetOrder(), 10u);
    EXPECT_EQ(fft.GetWorkSize(), work);
    EXPECT_FALSE(fft.HasWorkBuffer());
    EXPECT_FLOAT_EQ(fft.GetScale(), 1.0f);
    EXPECT_TRUE(fft.GetDivideFlag());
}

TEST(KFFT, NoHeapCallsAfterTheFirstTransform) {
    KFFT fft;
    ASSERT_TRUE(fft.SetSize(4096));
    std::vector<float> data = testsupport::UniformNoise(4096, 1u);
    fft.Forward(data.data());
    EXPECT_TRUE(fft.HasWorkBuffer());
    testsupport::AllocationCounter counter;
    for (int i = 0; i < 4; ++i) {
        fft.Forward(data.data());
        fft.Inverse(data.data());
    }
    EXPECT_TRUE(fft.SetSize(4096));  // unchanged size: nothing to do
    EXPECT_EQ(counter.Allocations(), 0u);
}

}  // namespace
