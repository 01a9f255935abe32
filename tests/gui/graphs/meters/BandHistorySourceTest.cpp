// The band history: per column the smallest magnitude of the block in the
// first history and the largest in the second, both rings sized, rebased and
// cleared together.
#include "gui/controls/meters/sources/KMeterSourceOwner.h"
#include "gui/graphs/meters/KBandHistorySource.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct SourceBandOwner final : KMeterSourceOwner {
    int32_t GetSamplesPerColumn() const override { return 4; }
    bool IsStaticHistory() const override { return false; }
    void SetHistoryPosition(int32_t) override {}
    double GetDecibelRange() const override { return -80.0; }
};

std::vector<float> Ring(const KValueHistory& h) { return {h.Data(), h.Data() + h.Length()}; }

}  // namespace

TEST(KBandHistorySource, TheSmallestAndTheLargestMagnitudeOfABlock) {
    struct Case {
        float min, max;
        double smallest, largest;
    };
    const Case cases[] = {
        {-0.5f, 0.25f, 0.0, 0.5},                                                    // crosses zero
        {-0.2f, 0.6f, 0.0, 0.6},  {0.1f, 0.4f, 0.1, 0.4}, {-0.4f, -0.1f, 0.1, 0.4},  // all below zero
        {0.0f, 0.0f, 0.0, 0.0},
    };
    SourceBandOwner owner;
    KBandHistorySource source(owner, 0.0f);
    for (const Case& c : cases) {
        source.FeedMinMax(c.min, c.max, 16);
        EXPECT_FLOAT_EQ(static_cast<float>(source.GetRms()), static_cast<float>(c.smallest)) << c.min << " " << c.max;
        EXPECT_FLOAT_EQ(static_cast<float>(source.GetLevel()), static_cast<float>(c.largest)) << c.min << " " << c.max;
    }
}

TEST(KBandHistorySource, EachColumnWritesBothHistoriesWithoutAllocating) {
    SourceBandOwner owner;
    KBandHistorySource source(owner, 0.0f);
    source.SetChannels(2, 8.0);
    source.SetHistoryLength(3);
    const std::vector<float> left = {0.1f, 0.3f, 0.2f, 0.5f, -0.9f, 0.2f, 0.4f, 0.1f};
    const std::vector<float> right = {0.2f, 0.6f, 0.4f, 0.3f, 0.3f, 0.1f, 0.2f, 0.7f};
    // Channel by channel, as a feed hands a block over; the last channel
    // evaluates it in columns of the owner's 4 samples.
    auto feed = [&](int32_t count) {
        source.Process(0, left.data(), count);
        source.Process(1, right.data(), count);
    };
    feed(8);  // sizes the buffers
    source.ClearHistory();
    {
        testsupport::AllocationCounter counter;
        feed(8);
        EXPECT_EQ(counter.Allocations(), 0u);
    }
    EXPECT_EQ(Ring(source.History()), (std::vector<float>{0.1f, 0.0f, 0.0f}));
    EXPECT_EQ(Ring(source.SecondHistory()), (std::vector<float>{0.6f, 0.9f, 0.0f}));
    EXPECT_EQ(source.SecondHistory().Position(), 2);
    // Rebasing turns both rings alike; clearing empties both.
    source.RebaseHistory(0);
    EXPECT_EQ(Ring(source.History()), (std::vector<float>{0.0f, 0.1f, 0.0f}));
    EXPECT_EQ(Ring(source.SecondHistory()), (std::vector<float>{0.0f, 0.6f, 0.9f}));
    KAlignedBuffer<float> copy;
    int32_t position = -1;
    source.GetSecondHistory(copy, position);
    EXPECT_EQ(copy.Count(), 3);
    EXPECT_EQ(position, 0);
    source.ClearHistory();
    EXPECT_EQ(Ring(source.SecondHistory()), (std::vector<float>{0.0f, 0.0f, 0.0f}));
    // A new channel set drops a history that was written to.
    feed(4);
    source.SetChannels(1, 8.0);
    EXPECT_EQ(source.SecondHistory().Length(), 0);
}
