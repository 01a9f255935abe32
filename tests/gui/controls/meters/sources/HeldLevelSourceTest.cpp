#include "gui/controls/meters/sources/KHeldLevelMeterSource.h"
#include "gui/controls/meters/sources/KMeterSourceOwner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

struct HeldLevelOwner final : KMeterSourceOwner {
    int32_t GetSamplesPerColumn() const override { return 4; }
    bool IsStaticHistory() const override { return false; }
    void SetHistoryPosition(int32_t) override {}
    double GetDecibelRange() const override { return -80.0; }
};

}  // namespace

TEST(KDecibelLevelSource, EightyDecibelsSpanTheMeter) {
    HeldLevelOwner owner;
    KDecibelLevelSource source(owner, 0.0f);
    struct Case {
        double level, position;
    };
    for (const Case& c : {Case{1.0, 1.0}, Case{0.1, 0.75}, Case{0.0001, 0.0}, Case{0.0, -4.0}, Case{-1.0, -4.0}})
        EXPECT_NEAR(source.ToScale(c.level), c.position, 1e-12) << c.level;
    KLinearLevelSource linear(owner, 0.0f);
    EXPECT_EQ(linear.ToScale(0.3), 0.3);
}

TEST(KLinearLevelSource, PeaksAreHeldUntilTheHoldLengthPassesAndLevelsFallByTheDecay) {
    HeldLevelOwner owner;
    KLinearLevelSource source(owner, 0.0f);
    source.SetChannels(1, 8.0);  // decay exp(-10/8) per sample, hold 16 samples
    const KMeterChannelState& s = *source.ChannelState(0);
    ASSERT_EQ(s.holdLength, 16);
    const std::vector<float> loud(4, 0.5f), quiet(4, 0.2f);
    source.Process(0, loud.data(), 4);
    EXPECT_DOUBLE_EQ(s.peak, 0.5);
    const double decay4 = std::pow(s.decay, 4);
    source.Process(0, quiet.data(), 4);
    EXPECT_DOUBLE_EQ(s.peak, 0.5);  // quieter, within the hold
    EXPECT_EQ(s.holdCounter, 4);
    const double q = 0.2f;
    EXPECT_NEAR(s.meanSquare, std::max(q * q, 0.25 * decay4), 1e-15);
    for (int k = 0; k < 3; ++k) source.Process(0, quiet.data(), 4);
    EXPECT_FLOAT_EQ(static_cast<float>(s.peak), 0.2f);  // the hold ran out at 16
    EXPECT_EQ(s.holdCounter, 0);
    EXPECT_FLOAT_EQ(static_cast<float>(s.maximum), 0.5f);
    EXPECT_FLOAT_EQ(static_cast<float>(s.meanSquare), 0.04f);
}
