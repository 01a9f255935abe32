#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <vector>

#include "dsp/simd/vector/SampleKernels.h"
#include "support/AllocationCounter.h"

namespace {

using namespace SimdKernels;

TEST(Misc01, StopsWhenTheNextPositionPassesTheLimit) {
    int64_t positions[5] = {-1, -1, -1, -1, -1};
    int32_t counted = -7;
    const int64_t half = int64_t{1} << 31;
    const int64_t next = Misc01(positions, 5, 0, half, int64_t{1} << 32, &counted);
    EXPECT_EQ(positions[0], 0);
    EXPECT_EQ(positions[1], half);
    EXPECT_EQ(positions[2], 2 * half);
    EXPECT_EQ(positions[3], -1);
    EXPECT_EQ(counted, 2);
    EXPECT_EQ(next, 3 * half);

    EXPECT_EQ(Misc01(positions, 3, 10, 1, 100, &counted), 13);
    EXPECT_EQ(counted, 3);
    EXPECT_EQ(Misc01(positions, -2, 10, 1, 100, &counted), 10);
    EXPECT_EQ(counted, -2);
    // A step that would overflow stops instead of wrapping to a small position.
    EXPECT_EQ(Misc01(positions, 3, INT64_MAX - 1, 5, INT64_MAX, &counted), INT64_MAX);
    EXPECT_EQ(counted, 0);
}

class CubicRead : public ::testing::Test {
protected:
    CubicRead() : source(64) {
        for (size_t i = 0; i < source.size(); ++i) source[i] = std::sin(0.3f * static_cast<float>(i)) + 0.1f * i;
    }
    int32_t Limit() const { return static_cast<int32_t>(source.size()) - 2; }
    std::vector<float> source;
};

TEST_F(CubicRead, RateOneReproducesTheSourceThenZeros) {
    std::vector<float> out(80, -5.0f);
    VariableRateCubicRead(out.data(), 80, source.data(), Limit(), 3.0, 1.0);
    // Positions 3 .. 61 count (the one after 61 is 62 = limit); the rest is 0.
    for (int i = 0; i <= 58; ++i) EXPECT_EQ(out[i], source[3 + i]) << i;
    for (int i = 59; i < 80; ++i) EXPECT_EQ(out[i], 0.0f) << i;
}

TEST_F(CubicRead, InterpolatesBetweenNeighbours) {
    // On a straight line Catmull-Rom is exact.
    std::vector<float> line(16);
    std::iota(line.begin(), line.end(), 0.0f);
    float out[6];
    VariableRateCubicRead(out, 6, line.data(), 14, 2.25, 0.5);
    for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(out[i], 2.25f + 0.5f * i);
}

TEST_F(CubicRead, LongBlocksEqualSeveralCallsOf1024) {
    std::vector<float> big(6000);
    for (size_t i = 0; i < big.size(); ++i) big[i] = std::cos(0.01f * static_cast<float>(i));
    const int32_t limit = static_cast<int32_t>(big.size()) - 2;
    std::vector<float> whole(3000), parts(3000);
    {
        testsupport::AllocationCounter counter;
        VariableRateCubicRead(whole.data(), 3000, big.data(), limit, 1.5, 1.75);
        EXPECT_EQ(counter.Allocations(), 0u);
    }
    for (int first = 0; first < 3000; first += 1024) {
        const int n = std::min(1024, 3000 - first);
        VariableRateCubicRead(parts.data() + first, n, big.data(), limit, 1.5 + 1.75 * first, 1.75);
    }
    EXPECT_EQ(whole, parts);
}

TEST_F(CubicRead, NeighboursAreClampedIntoTheSource) {
    // At position 0 the sample before index 0 is taken as source[0].
    float out[2];
    VariableRateCubicRead(out, 2, source.data(), Limit(), 0.0, 0.5);
    EXPECT_EQ(out[0], source[0]);
    const float y0 = source[0], y1 = source[1], y2 = source[2], t = 0.5f;
    const float c1 = 0.5f * (y1 - y0), c2 = y0 - 2.5f * y0 + 2.0f * y1 - 0.5f * y2,
                c3 = 0.5f * (y2 - y0) + 1.5f * (y0 - y1);
    EXPECT_FLOAT_EQ(out[1], ((c3 * t + c2) * t + c1) * t + y0);
    // Far below the start of the source: every read is clamped (ASan checks).
    std::vector<float> low(8);
    VariableRateCubicRead(low.data(), 8, source.data(), Limit(), -100.0, 1.0);
    for (float v : low) EXPECT_EQ(v, source[0]);
    // A one-sample source (limit -1).
    const float single = 4.0f;
    VariableRateCubicRead(low.data(), 4, &single, -1, -3.0, 1.0);
    EXPECT_EQ(low[0], 4.0f);
}

TEST_F(CubicRead, NonPositiveOrUnusableRatesAndPositionsWriteZeros) {
    for (double rate : {0.0, -1.0, std::nan(""), 1e300}) {
        std::vector<float> out(10, 3.0f);
        VariableRateCubicRead(out.data(), 10, source.data(), Limit(), 2.0, rate);
        for (float v : out) EXPECT_EQ(v, 0.0f) << rate;
    }
    std::vector<float> out(10, 3.0f);
    VariableRateCubicRead(out.data(), 10, source.data(), Limit(), std::nan(""), 1.0);
    for (float v : out) EXPECT_EQ(v, 0.0f);
    VariableRateCubicRead(out.data(), 10, source.data(), -2, 0.0, 1.0);  // empty source
    for (float v : out) EXPECT_EQ(v, 0.0f);
}

TEST(DbGainRamp, SixDecibelsPerOctaveAbove20Hz) {
    std::vector<float> bins(1000, 1.0f);
    DbGainRamp(bins.data(), bins.data(), 1000, 6.0, 48000.0);  // in place
    EXPECT_EQ(bins[0], 1.0f);
    EXPECT_NEAR(bins[1], 1.2f, 0.001f);  // 24 Hz: ratio 1.2, gain 1.2^0.9966
    EXPECT_NEAR(bins[250], std::pow(300.0, 6.0 * 0.16609640474436813), 0.01);
    EXPECT_NEAR(bins[250], 294.0, 0.5);
    EXPECT_GT(bins[999], bins[998]);
}

TEST(DbGainRamp, ZeroSlopeMultipliesByExactlyOne) {
    std::vector<float> in(3000), out(3000);
    for (size_t i = 0; i < in.size(); ++i) in[i] = 0.001f * static_cast<float>(i) - 1.3f;
    DbGainRamp(out.data(), in.data(), 3000, 0.0, 44100.0);
    EXPECT_EQ(out, in);
    DbGainRamp(out.data(), in.data(), 0, 6.0, 44100.0);
    EXPECT_EQ(out, in);
}

TEST(ByteScrambler, RunningTwiceRestoresAndSplitsAgree) {
    std::vector<uint8_t> data(300);
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 7);
    const std::vector<uint8_t> original = data;
    uint8_t state = 0x42;
    EXPECT_EQ(ByteScrambler(data.data(), 300, &state), 0);
    EXPECT_NE(data, original);
    const uint8_t afterOne = state;

    std::vector<uint8_t> split = original;
    uint8_t splitState = 0x42;
    ByteScrambler(split.data(), 100, &splitState);
    ByteScrambler(split.data() + 100, 200, &splitState);
    EXPECT_EQ(split, data);
    EXPECT_EQ(splitState, afterOne);

    uint8_t again = 0x42;
    ByteScrambler(data.data(), 300, &again);
    EXPECT_EQ(data, original);
    uint8_t unchanged = 9;
    ByteScrambler(data.data(), 0, &unchanged);
    EXPECT_EQ(unchanged, 9);
    EXPECT_EQ(data, original);
}

}  // namespace
