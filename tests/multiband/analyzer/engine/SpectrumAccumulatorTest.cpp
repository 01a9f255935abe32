// The four curve kinds: moving and long-term averages, decaying peak and
// maximum hold, fed spectra whose every bin holds one value.
#include "multiband/analyzer/engine/KSpectrumAccumulator.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

constexpr int32_t kFft = 8;  // 4 bins

float FeedAndRead(KSpectrumAccumulator& a, float value) {
    const std::vector<float> s(kFft / 2, value);
    a.Feed(s.data());
    std::vector<float> out(kFft / 2, 99.0f);
    a.Output(out.data());
    for (float v : out) EXPECT_EQ(v, out[0]);
    return out[0];
}

float Read(const KSpectrumAccumulator& a) {
    std::vector<float> out(kFft / 2, 99.0f);
    a.Output(out.data());
    return out[0];
}

TEST(SpectrumAccumulator, MovingAverageSpansTheLastFramesSpectra) {
    KSpectrumAverage a;
    a.Setup(3, kFft, 10.0);
    EXPECT_FLOAT_EQ(Read(a), -23.0258509f);
    EXPECT_FLOAT_EQ(FeedAndRead(a, 1.0f), 1.0f);
    FeedAndRead(a, 2.0f);
    FeedAndRead(a, 3.0f);
    EXPECT_FLOAT_EQ(FeedAndRead(a, 4.0f), 3.0f);
    // The same bins and length again keep the history; another length starts over.
    a.Setup(3, kFft, 20.0);
    EXPECT_FLOAT_EQ(Read(a), 3.0f);
    a.Setup(2, kFft, 20.0);
    EXPECT_FLOAT_EQ(Read(a), -23.0258509f);
    FeedAndRead(a, 5.0f);
    a.Reset(true);
    EXPECT_FLOAT_EQ(Read(a), -23.0258509f);
}

TEST(SpectrumAccumulator, LongTermAverageSkipsSilence) {
    KSpectrumLongTermAverage a;
    a.Setup(1, kFft, 10.0);
    EXPECT_FLOAT_EQ(FeedAndRead(a, -10.0f), -23.0258509f);
    EXPECT_FLOAT_EQ(FeedAndRead(a, -9.210340372f), -9.210340372f);
    EXPECT_FLOAT_EQ(FeedAndRead(a, -1.0f), (-9.210340372f - 1.0f) / 2.0f);
    EXPECT_EQ(a.FramesSummed(), 2);
    // A new length or rate keeps the average running.
    a.Setup(50, kFft, 3.0);
    EXPECT_EQ(a.FramesSummed(), 2);
}

TEST(SpectrumAccumulator, PeakDecaysOneUnitPerSecond) {
    KSpectrumPeakDecay a;
    a.Setup(1, kFft, 10.0);
    EXPECT_FLOAT_EQ(Read(a), -400.0f);
    FeedAndRead(a, 0.0f);
    EXPECT_NEAR(FeedAndRead(a, -400.0f), -0.1f, 1e-6f);
    float v = 0.0f;
    for (int i = 0; i < 10; ++i) v = FeedAndRead(a, -400.0f);
    EXPECT_NEAR(v, -1.1f, 1e-5f);
}

TEST(SpectrumAccumulator, MaximumHoldKeepsTheLargestUntilReset) {
    KSpectrumMaxHold a;
    a.Setup(1, kFft, 10.0);
    FeedAndRead(a, -3.0f);
    EXPECT_FLOAT_EQ(FeedAndRead(a, -5.0f), -3.0f);
    a.Reset(true);
    EXPECT_FLOAT_EQ(Read(a), -400.0f);
}

TEST(SpectrumAccumulator, KindsAreCreatedByNumber) {
    for (int32_t k = 0; k < 4; ++k) {
        std::unique_ptr<KSpectrumAccumulator> a = KSpectrumAccumulator::Create(k);
        ASSERT_NE(a, nullptr);
        a->Setup(2, kFft, 10.0);
        EXPECT_EQ(a->Bins(), kFft / 2);
    }
    EXPECT_EQ(KSpectrumAccumulator::Create(4), nullptr);
    EXPECT_NE(dynamic_cast<KSpectrumPeakDecay*>(KSpectrumAccumulator::Create(2).get()), nullptr);
}

}  // namespace
