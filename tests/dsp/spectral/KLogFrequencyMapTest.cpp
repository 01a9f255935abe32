// The log-frequency grid and the bin position of each point.
#include "dsp/spectral/KLogFrequencyMap.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(LogFrequencyMap, GridSpansTheRangeWithItsPointsPerDecade) {
    KLogFrequencyMap m;
    m.SetGrid(1024, 20.0, 20000.0);
    ASSERT_EQ(m.PointCount(), 1024);
    EXPECT_NEAR(m.PointsPerDecade(), 1024.0 / 3.0, 1e-9);
    EXPECT_FLOAT_EQ(m.Grid()[0], 20.0f);
    EXPECT_FLOAT_EQ(m.Grid()[1023], 20000.0f);
}

TEST(LogFrequencyMap, PositionsAreFractionalBinsBelowHalfTheRate) {
    struct Case {
        double rate;
        int32_t point;
        float position;
    };
    const Case cases[] = {{48000.0, 1023, 1706.667f}, {48000.0, 0, 1.70667f}, {32000.0, 1023, 2047.872f}};
    for (const Case& c : cases) {
        KLogFrequencyMap m;
        m.Setup(4096, 1024, c.rate, 20.0, 20000.0);
        EXPECT_NEAR(m.Positions()[static_cast<size_t>(c.point)], c.position, 2e-3f) << c.rate << " " << c.point;
        // Below the transition neighbours lie within a bin, from it on apart.
        const int32_t t = m.TransitionIndex();
        ASSERT_GT(t, 1);
        ASSERT_LT(t, 1024);
        EXPECT_GE(m.Positions()[static_cast<size_t>(t - 1)], m.Positions()[static_cast<size_t>(t - 2)] - 1.0f);
        EXPECT_LT(m.Positions()[static_cast<size_t>(t - 1)], m.Positions()[static_cast<size_t>(t)] - 1.0f);
        EXPECT_EQ(m.BinLimit(), static_cast<int32_t>(m.Positions()[static_cast<size_t>(t)]) + 2);
        EXPECT_EQ(static_cast<int32_t>(m.Work().size()), 2048);
    }
}

TEST(LogFrequencyMap, SameSetupTwiceLeavesTheArraysAlone) {
    KLogFrequencyMap m;
    m.Setup(4096, 1024, 48000.0, 20.0, 20000.0);
    const float* grid = m.Grid().data();
    const float* positions = m.Positions().data();
    m.Work()[5] = 7.0f;
    m.Setup(4096, 1024, 48000.0, 20.0, 20000.0);
    EXPECT_EQ(m.Grid().data(), grid);
    EXPECT_EQ(m.Positions().data(), positions);
    EXPECT_EQ(m.Work()[5], 7.0f);
    // A new rate moves the positions.
    m.Setup(4096, 1024, 44100.0, 20.0, 20000.0);
    EXPECT_NEAR(m.Positions()[1023], 20000.0 * 4096 / 44100.0, 2e-3);
}

TEST(LogFrequencyMap, UnusableGridsStayEmpty) {
    for (const double low : {0.0, -5.0, std::numeric_limits<double>::quiet_NaN()}) {
        KLogFrequencyMap m;
        EXPECT_EQ(m.Setup(4096, 1024, 48000.0, low, 20000.0), 0);
        EXPECT_EQ(m.PointCount(), 0);
        EXPECT_TRUE(m.Positions().empty());
    }
}

}  // namespace
