// Mapping FFT bins onto display points: interpolation of narrow points,
// aggregation of wide ones, and the end of the spectrum.
#include "multiband/analyzer/engine/KSpectrumBinMapper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// With 64 points at the rate 64, a frequency is its own bin position.
KSpectrumBinMapper MapperAt(const std::vector<double>& frequencies) {
    KSpectrumBinMapper m;
    m.SetupFrequencies(64, frequencies.data(), static_cast<int32_t>(frequencies.size()), 64.0);
    return m;
}

std::vector<float> MapOnce(const KSpectrumBinMapper& m, const std::vector<float>& bins, bool maximum) {
    std::vector<float> out(static_cast<size_t>(m.PointCount()), -1.0f);
    std::vector<float> work(bins.size());
    m.Map(bins.data(), out.data(), maximum, false, work.data());
    return out;
}

TEST(SpectrumBinMapper, WidePointsTakeTheMeanOrTheMaximumOfTheirBins) {
    const KSpectrumBinMapper m = MapperAt({0.5, 1.0, 4.0, 8.0});
    ASSERT_EQ(m.InterpolatedCount(), 2);
    std::vector<float> bins(32, 1.0f);
    bins[1] = 1.0f;
    bins[2] = 2.0f;
    bins[3] = 3.0f;
    EXPECT_FLOAT_EQ(MapOnce(m, bins, false)[2], 2.0f);
    EXPECT_FLOAT_EQ(MapOnce(m, bins, true)[2], 3.0f);
}

TEST(SpectrumBinMapper, PointsFromTheFirstEmptyRangeOnAreZero) {
    // 4.0 -> 4.5 spans no whole bin; the point after it would have bins again.
    const KSpectrumBinMapper m = MapperAt({0.5, 1.0, 4.0, 4.5, 10.0});
    const std::vector<float> out = MapOnce(m, std::vector<float>(32, 5.0f), true);
    EXPECT_FLOAT_EQ(out[2], 5.0f);
    EXPECT_EQ(out[3], 0.0f);
    EXPECT_EQ(out[4], 0.0f);
}

TEST(SpectrumBinMapper, MonotonicSpectrumInterpolatesWithoutOvershoot) {
    std::vector<double> f;
    for (int i = 0; i < 40; ++i) f.push_back(2.0 + 0.25 * i);
    const KSpectrumBinMapper m = MapperAt(f);
    std::vector<float> bins(32);
    for (size_t k = 0; k < bins.size(); ++k) bins[k] = std::exp(0.3f * static_cast<float>(k));
    const std::vector<float> out = MapOnce(m, bins, true);
    for (int32_t u = 0; u < m.InterpolatedCount(); ++u) {
        const auto c = static_cast<size_t>(m.Position(u));
        EXPECT_GE(out[static_cast<size_t>(u)], bins[c] * 0.9999f) << u;
        EXPECT_LE(out[static_cast<size_t>(u)], bins[c + 1] * 1.0001f) << u;
    }
}

TEST(SpectrumBinMapper, PeakBetweenBinsRisesAboveTheStraightLine) {
    std::vector<double> f;
    for (int i = 0; i < 41; ++i) f.push_back(6.0 + 0.05 * i);  // 6 ... 8
    const KSpectrumBinMapper m = MapperAt(f);
    std::vector<float> bins(32, 0.01f);
    bins[7] = 1.0f;
    bins[8] = 0.8f;
    const std::vector<float> out = MapOnce(m, bins, true);
    // Just after bin 7 the cubic keeps rising where a line would fall.
    EXPECT_GT(out[22], 1.0f);  // 7.1
    EXPECT_NEAR(out[20], 1.0f, 1e-5f);
    EXPECT_NEAR(out[40], 0.8f, 1e-5f);
}

TEST(SpectrumBinMapper, LogSpacedSetupSpansTheRange) {
    KSpectrumBinMapper m;
    m.Setup(4096, 1024, 48000.0, 20.0, 20000.0);
    ASSERT_EQ(m.PointCount(), 1024);
    EXPECT_NEAR(m.Frequencies().front(), 20.0, 1e-9);
    EXPECT_NEAR(m.Frequencies().back(), 20000.0, 1e-6);
    EXPECT_NEAR(m.Position(1023), 20000.0 * 4096 / 48000.0, 1e-3);
    EXPECT_LE(m.BinCount(), 2048);
    // Beyond the Nyquist frequency positions stay inside the spectrum.
    m.Setup(4096, 1024, 32000.0, 20.0, 20000.0);
    EXPECT_LE(m.BinCount(), 2048);
    EXPECT_LT(m.Position(1023), 2048.0f);
}

}  // namespace
