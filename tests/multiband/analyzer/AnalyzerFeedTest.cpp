// The audio thread's side of the analyzer: it never waits for the analysis,
// even while the analysis is stuck inside a frame, and what it hands over is
// analysed by the worker without anyone asking.
#include "multiband/analyzer/KSpectrumAnalyzer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "multiband/analyzer/engine/KSpectrumListener.h"
#include "support/AllocationCounter.h"
#include "support/SignalTestSupport.h"

namespace {

// Holds the analysis (feed lock and channel lock) inside its first frame.
class StuckListener : public KSpectrumListener {
public:
    void OnSpectrumFrame(KSpectrumChannel&) override {
        entered = true;
        while (!release.load()) std::this_thread::yield();
    }
    std::atomic<bool> entered{false};
    std::atomic<bool> release{false};
};

TEST(AnalyzerFeed, AudioThreadNeverWaitsForAStuckAnalysis) {
    KSpectrumAnalyzer a;
    a.SetBackgroundAnalysis(false);
    a.SetDisplayed(true);
    a.SetSampleRate(48000.0);
    StuckListener listener;
    a.ChannelA().AddListener(listener);
    const std::vector<float> x = testsupport::UniformNoise(4096, 1);
    const float* b[1] = {x.data()};
    a.FeedSignal(1, b, 4096, 1);
    std::thread analysis([&] { a.ProcessPending(); });
    while (!listener.entered.load()) std::this_thread::yield();

    // The analysis holds its locks now. 40 blocks go in without a wait or a
    // heap call, and every sample is kept for the analysis.
    constexpr int kBlocks = 40;
    int returned = 0;
    size_t heapCalls = 0;
    for (int i = 0; i < kBlocks; ++i) {
        const std::vector<float> block(512, 0.25f);
        const float* p[1] = {block.data()};
        testsupport::AllocationCounter counter;
        a.FeedSignal(1, p, 512, 1);
        heapCalls += counter.Allocations() + counter.Frees();
        ++returned;
    }
    EXPECT_EQ(returned, kBlocks);
    EXPECT_EQ(heapCalls, 0u);
    const bool channelFree = a.ChannelA().Lock().Lock(false);
    if (channelFree) a.ChannelA().Lock().Unlock();
    EXPECT_FALSE(channelFree);  // the analysis really is inside its frame
    EXPECT_EQ(a.FedSamples(), 4096 + kBlocks * 512);
    EXPECT_EQ(a.DroppedSamples(), 0);
    listener.release = true;
    analysis.join();
    a.ProcessPending();
    EXPECT_EQ(a.ChannelA().Frames(), 1 + (kBlocks * 512) / 1024);
}

TEST(AnalyzerFeed, FeedsBeyondTheirRoomDropAndCount) {
    KSpectrumAnalyzer a;
    a.SetBackgroundAnalysis(false);
    a.SetDisplayed(true);
    a.SetSampleRate(48000.0);
    const int32_t room = a.Feed(0).Capacity();
    const std::vector<float> x(static_cast<size_t>(room) + 100, 0.1f);
    const float* b[1] = {x.data()};
    a.FeedSignal(1, b, static_cast<int32_t>(x.size()), 1);
    EXPECT_EQ(a.FedSamples(), room);
    EXPECT_EQ(a.DroppedSamples(), 100);
}

TEST(AnalyzerFeed, ARateBelowOneHertzLeavesTheAnalyzerAsItIs) {
    KSpectrumAnalyzer a;
    a.SetDisplayed(true);
    a.SetSampleRate(48000.0);
    ASSERT_TRUE(analysisworker::IsRegistered(a));
    for (const double rate : {0.5, 0.0, -48000.0, std::nan("")}) {
        a.SetSampleRate(rate);
        EXPECT_EQ(a.GetSampleRate(), 48000.0) << rate;
        EXPECT_TRUE(analysisworker::IsRegistered(a)) << rate;
    }
}

TEST(AnalyzerFeed, WorkerAnalysesWhileTheAnalyzerRuns) {
    KSpectrumAnalyzer a;
    a.SetDisplayed(true);
    a.SetSampleRate(48000.0);
    EXPECT_TRUE(analysisworker::IsRegistered(a));
    const std::vector<float> x = testsupport::SineWave(1000.0, 48000.0, 8192, 0.5);
    const float* b[1] = {x.data()};
    a.FeedSignal(1, b, 8192, 1);
    for (int i = 0; i < 400 && a.ChannelA().Frames() < 5; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(a.ChannelA().Frames(), 5);
    // Hidden, it leaves the worker.
    a.SetDisplayed(false);
    a.Configure(true);
    EXPECT_FALSE(analysisworker::IsRegistered(a));
}

}  // namespace
