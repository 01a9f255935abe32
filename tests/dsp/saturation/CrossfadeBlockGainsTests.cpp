#include "dsp/saturation/CrossfadeBlockGains.h"
#include "dsp/saturation/CrossfadeGains.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

constexpr std::array<double, 5> kPositions = {0.0, 0.25, 0.5, 0.75, 1.0};
// Float angles against double ones: a few float steps at most.
constexpr float kTolerance = 2e-6f;

void Scalar(uint32_t type, double x, float& first, float& last) { GetCrossfadeGains(&type, x, &first, &last); }

}  // namespace

// Both block forms give the single-value gains at the ends, the breakpoints
// and the middle, for every curve.
TEST(CrossfadeBlockGains, BothFormsMatchTheSingleValueForm) {
    for (uint32_t type = 0; type < 8; ++type) {
        std::array<float, 5> positions{};
        for (size_t i = 0; i < kPositions.size(); ++i) positions[i] = static_cast<float>(kPositions[i]);
        std::array<float, 5> rampFirst{}, rampLast{}, bufferFirst{}, bufferLast{};
        FillCrossfadeGainsRamp(&type, 0.0, 0.25, 5, rampFirst.data(), rampLast.data());
        FillCrossfadeGains(&type, positions.data(), 5, bufferFirst.data(), bufferLast.data());
        for (size_t i = 0; i < kPositions.size(); ++i) {
            float first = -1.0f, last = -1.0f;
            Scalar(type, kPositions[i], first, last);
            EXPECT_NEAR(rampFirst[i], first, kTolerance) << "ramp type " << type << " x " << kPositions[i];
            EXPECT_NEAR(rampLast[i], last, kTolerance) << "ramp type " << type << " x " << kPositions[i];
            EXPECT_NEAR(bufferFirst[i], first, kTolerance) << "buffer type " << type << " x " << kPositions[i];
            EXPECT_NEAR(bufferLast[i], last, kTolerance) << "buffer type " << type << " x " << kPositions[i];
        }
    }
}

// A dense sweep catches a curve that is right only at the sample points.
TEST(CrossfadeBlockGains, DenseRampMatchesTheSingleValueForm) {
    constexpr int32_t kCount = 1000;
    for (uint32_t type = 0; type < 8; ++type) {
        std::vector<float> first(kCount), last(kCount);
        FillCrossfadeGainsRamp(&type, 0.0, 1.0 / (kCount - 1), kCount, first.data(), last.data());
        for (int32_t t = 0; t < kCount; ++t) {
            float in = 0.0f, out = 0.0f;
            Scalar(type, static_cast<double>(t) / (kCount - 1), in, out);
            ASSERT_NEAR(first[t], in, 1e-5f) << "type " << type << " t " << t;
            ASSERT_NEAR(last[t], out, 1e-5f) << "type " << type << " t " << t;
        }
    }
}

TEST(CrossfadeBlockGains, MiddleValuesPerCurve) {
    struct Case {
        uint32_t type;
        float both;
    };
    const Case cases[] = {{0, 0.25f}, {1, 0.5f}, {2, 0.70710678f}, {3, 1.0f}, {7, 1.0f}};
    for (const Case& c : cases) {
        float first = 0.0f, last = 0.0f;
        FillCrossfadeGainsRamp(&c.type, 0.5, 0.0, 1, &first, &last);
        EXPECT_NEAR(first, c.both, 1e-6f) << "type " << c.type;
        EXPECT_NEAR(last, c.both, 1e-6f) << "type " << c.type;
    }
}

// The ratio module ramps from the old ratio with step (new - old) / count:
// the block stops one step short of the new ratio.
TEST(CrossfadeBlockGains, RampEndsOneStepShort) {
    const uint32_t linear = kCrossfadeLinear;
    constexpr int32_t kCount = 64;
    std::vector<float> first(kCount + 1, -7.0f), last(kCount + 1, -7.0f);
    FillCrossfadeGainsRamp(&linear, 0.0, 1.0 / kCount, kCount, first.data(), last.data());
    EXPECT_FLOAT_EQ(first[0], 0.0f);
    EXPECT_FLOAT_EQ(first[kCount - 1], static_cast<float>(kCount - 1) / kCount);
    EXPECT_FLOAT_EQ(first[kCount], -7.0f);
    EXPECT_FLOAT_EQ(last[kCount], -7.0f);
}

TEST(CrossfadeBlockGains, EmptyAndSingleCounts) {
    const uint32_t squared = kCrossfadeSquared;
    float first[2] = {-7.0f, -7.0f}, last[2] = {-7.0f, -7.0f};
    float positions[1] = {0.5f};
    FillCrossfadeGainsRamp(&squared, 0.5, 0.1, 0, first, last);
    FillCrossfadeGains(&squared, positions, -3, first, last);
    EXPECT_EQ(first[0], -7.0f);
    EXPECT_EQ(last[0], -7.0f);
    FillCrossfadeGainsRamp(&squared, 0.5, 0.1, 1, first, last);
    EXPECT_FLOAT_EQ(first[0], 0.25f);
    EXPECT_FLOAT_EQ(last[0], 0.25f);
    EXPECT_EQ(first[1], -7.0f);
}

TEST(CrossfadeBlockGains, ConstantPowerLeavesTheAnglesInThePositions) {
    const uint32_t power = kCrossfadeConstantPower;
    float positions[3] = {0.0f, 0.5f, 1.0f};
    float first[3] = {}, last[3] = {};
    FillCrossfadeGains(&power, positions, 3, first, last);
    EXPECT_FLOAT_EQ(positions[0], 0.0f);
    EXPECT_FLOAT_EQ(positions[1], 0.5f * 1.5707964f);
    EXPECT_FLOAT_EQ(positions[2], 1.5707964f);
}

// An unknown curve goes through the single-value form per sample, which
// leaves the outputs as they were.
TEST(CrossfadeBlockGains, UnknownCurveWritesWhatTheSingleValueFormWrites) {
    const uint32_t unknown = 8;
    float first[2] = {-7.0f, -7.0f}, last[2] = {-7.0f, -7.0f};
    float positions[2] = {0.25f, 0.75f};
    FillCrossfadeGainsRamp(&unknown, 0.0, 0.5, 2, first, last);
    FillCrossfadeGains(&unknown, positions, 2, first, last);
    EXPECT_EQ(first[1], -7.0f);
    EXPECT_EQ(last[0], -7.0f);
}
