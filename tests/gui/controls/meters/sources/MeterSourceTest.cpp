#include "core/containers/KAlignedArray.h"
#include "gui/controls/meters/sources/KLevelMeterSource.h"
#include "gui/controls/meters/sources/KMeterSourceOwner.h"
#include "gui/controls/meters/sources/KReductionMeterSource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

struct FakeTimeGraph final : KMeterSourceOwner {
    int32_t samplesPerColumn = 4;
    bool isStatic = false;
    int32_t told = -1;
    double range = -24.0;
    int32_t GetSamplesPerColumn() const override { return samplesPerColumn; }
    bool IsStaticHistory() const override { return isStatic; }
    void SetHistoryPosition(int32_t position) override { told = position; }
    double GetDecibelRange() const override { return range; }
};

void Feed(KMeterSource& source, const std::vector<std::vector<float>>& channels) {
    for (int32_t c = 0; c < static_cast<int32_t>(channels.size()); ++c)
        source.Process(c, channels[c].data(), static_cast<int32_t>(channels[c].size()));
}

std::vector<float> HistoryOf(const KMeterSource& source) {
    KAlignedBuffer<float> out;
    int32_t position = 0;
    source.GetHistory(out, position);
    return std::vector<float>(out.Data(), out.Data() + out.Count());
}

KValueHistory Counting(int32_t length, int32_t pushes) {
    KValueHistory history;
    history.SetLength(length, false, 0.0f);
    for (int32_t i = 1; i <= pushes; ++i) history.Push(static_cast<float>(i));
    return history;
}

std::vector<float> Values(const KValueHistory& history) {
    return std::vector<float>(history.Data(), history.Data() + history.Length());
}

}  // namespace

TEST(KMeterChannelState, DefaultsRespondOver256Samples) {
    const KMeterChannelState state;
    EXPECT_EQ(state.attack, 0.0038986305298824853);
    EXPECT_EQ(state.decay, 0.9961013694701175);
    EXPECT_DOUBLE_EQ(state.attack, 1.0 - std::exp(-1.0 / 256.0));
    EXPECT_DOUBLE_EQ(state.decay, std::exp(-1.0 / 256.0));
    EXPECT_EQ(state.holdLength, 256);
}

TEST(KReductionMeterSource, ZeroGainIsAFactorOf1e5HeldAt100PerChannel) {
    FakeTimeGraph graph;
    KReductionMeterSource source(graph, 1.0f);
    source.SetChannels(2, 0.0);
    source.Reset();
    Feed(source, {{0.0f, 0.0f}, {0.5f, 0.5f}});
    EXPECT_DOUBLE_EQ(source.GetRms(), 1e-5);
    EXPECT_DOUBLE_EQ(source.GetMaximum(), 1e-5);
    EXPECT_DOUBLE_EQ(source.GetChannelRms(0), 0.01);  // the held level 100
    EXPECT_DOUBLE_EQ(source.GetChannelPeak(0), 1e-5);
    EXPECT_DOUBLE_EQ(source.GetChannelRms(1), 0.5);
    EXPECT_DOUBLE_EQ(source.GetPeak(), 1e-5);
    EXPECT_EQ(source.GetChannelRms(2), -1.0);
}

TEST(KReductionMeterSource, UnityGainReportsNoReductionInValuesAndHistory) {
    FakeTimeGraph graph;
    KReductionMeterSource source(graph, 1.0f);
    source.SetChannels(2, 256.0);
    source.SetHistoryLength(5);
    source.Reset();
    const std::vector<float> ones(11, 1.0f);
    Feed(source, {ones, ones});
    Feed(source, {ones, ones});
    for (double v : {source.GetRms(), source.GetPeak(), source.GetMaximum(), source.GetChannelRms(1)})
        EXPECT_EQ(v, 1.0);
    EXPECT_EQ(HistoryOf(source), std::vector<float>(5, 1.0f));
    EXPECT_EQ(source.History().Position(), 0);  // 22 samples: five columns of 4 written
}

TEST(KReductionMeterSource, ChannelLevelFallsByTheDecayOverEachBlockButNeverBelowTheCurrentGain) {
    FakeTimeGraph graph;
    KReductionMeterSource source(graph, 1.0f);
    source.SetChannels(1, 256.0);
    source.Process(0, std::vector<float>(8, 0.125f).data(), 8);
    EXPECT_EQ(source.GetChannelRms(0), 0.125);
    source.Process(0, std::vector<float>(64, 0.999995f).data(), 64);  // counts as 1
    const double decay = std::exp(-10.0 / 256.0);
    EXPECT_NEAR(source.GetChannelRms(0), 1.0 / std::sqrt(std::pow(decay, 64) * 64.0), 1e-12);
    source.Process(0, std::vector<float>(4096, 1.0f).data(), 4096);
    EXPECT_EQ(source.GetChannelRms(0), 1.0);
}

TEST(KMeterSource, ALastChannelWithoutSamplesEvaluatesTheDefaultEverywhere) {
    FakeTimeGraph graph;
    KReductionMeterSource source(graph, 1.0f);
    source.SetChannels(2, 0.0);
    Feed(source, {{0.25f}, {0.25f}});
    source.Process(0, std::vector<float>{0.1f}.data(), 1);
    source.Process(1, nullptr, 1);
    EXPECT_EQ(source.GetRms(), 1.0);
    EXPECT_EQ(source.GetChannelRms(0), 1.0);
    EXPECT_EQ(source.GetChannelRms(1), 1.0);
}

// Columns of 4 samples fed in blocks of 3: each history value is the largest
// sample of its column, whatever the block ends.
TEST(KLevelMeterSource, BlocksAreGatheredIntoColumns) {
    FakeTimeGraph graph;
    KLevelMeterSource source(graph, 0.0f);
    source.SetChannels(2, 0.0);
    source.SetHistoryLength(3);
    std::vector<float> ramp;
    for (int32_t i = 1; i <= 12; ++i) ramp.push_back(i * 0.05f);
    const std::vector<float> quiet(12, 0.01f);
    for (int32_t at = 0; at < 12; at += 3)
        for (int32_t c = 0; c < 2; ++c) source.Process(c, (c == 0 ? ramp : quiet).data() + at, 3);
    EXPECT_EQ(HistoryOf(source), (std::vector<float>{0.2f, 0.4f, 0.6f}));
    EXPECT_FLOAT_EQ(static_cast<float>(source.GetMaximum()), 0.6f);
    graph.isStatic = true;
    KAlignedBuffer<float> out;
    int32_t position = -1;
    source.GetHistory(out, position);
    EXPECT_EQ(position, 0);
    EXPECT_EQ(graph.told, 0);
}

TEST(KValueHistory, ScrollingResizeKeepsTheNewestValuesInOrderAtTheEnd) {
    KValueHistory history = Counting(4, 6);  // ring 5 6 3 4, next write at 2
    EXPECT_EQ(Values(history), (std::vector<float>{5, 6, 3, 4}));
    history.SetLength(4, false, 0.0f);
    EXPECT_EQ(history.Position(), 2);  // the same length changes nothing
    history.SetLength(3, false, 0.0f);
    EXPECT_EQ(Values(history), (std::vector<float>{4, 5, 6}));
    EXPECT_EQ(history.Position(), 0);
    history.SetLength(5, false, -1.0f);
    EXPECT_EQ(Values(history), (std::vector<float>{-1, -1, 4, 5, 6}));
}

TEST(KValueHistory, StaticResizeAndRebase) {
    KValueHistory history = Counting(4, 3);  // 1 2 3 0, next at 3
    history.SetLength(6, true, 9.0f);
    EXPECT_EQ(Values(history), (std::vector<float>{1, 2, 3, 0, 9, 9}));
    EXPECT_EQ(history.Position(), 3);
    history.SetLength(2, true, 9.0f);
    EXPECT_EQ(Values(history), (std::vector<float>{1, 2}));
    EXPECT_EQ(history.Position(), 0);
    KValueHistory ring = Counting(4, 6);  // 5 6 3 4, next at 2
    ring.Rebase(0);
    EXPECT_EQ(Values(ring), (std::vector<float>{3, 4, 5, 6}));
    EXPECT_EQ(ring.Position(), 0);
    ring.Rebase(7);
    EXPECT_EQ(ring.Length(), 0);
    EXPECT_EQ(ring.Position(), 7);
    ring.Push(1.0f);  // nothing to write into
    EXPECT_EQ(ring.Length(), 0);
}
