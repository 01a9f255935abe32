// The dynamics engine's set-up for channels and rate: the buses it asks
// for, the locks it hands to what the editor changes while audio runs, and
// the meter display's history.
#include "core/locks/KCriticalSectionLock.h"
#include "support/SignalTestSupport.h"
#include "support/ThreadActor.h"
#include "support/VandrelTestEngine.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using testsupport::ThreadActor;
using testsupport::VandrelTestEngine;

TEST(KVandrelSetupTest, AsksForTwoInputBusesAndOneOutputBus) {
    KVandrel engine;
    EXPECT_EQ(engine.GetInputBusCount(), 2);
    EXPECT_EQ(engine.GetOutputBusCount(), 1);
    EXPECT_EQ(engine.GetOutputBusName(0).ToUtf8(), "Out");
}

TEST(KVandrelSetupTest, EditedObjectsTakeTheMainLockAndTheHistoryTheDisplayLock) {
    VandrelTestEngine e(48000.0, 2);
    KVandrel& v = *e.engine;
    KLock* main = &v.ProcessingLock();
    for (int32_t u = 0; u < KVandrel::kUnits; ++u) {
        EXPECT_EQ(v.FollowerDetector(u).GetLock(), main) << u;
        EXPECT_EQ(v.FollowerDetector(u).AttackShape().GetLock(), main) << u;
        EXPECT_EQ(v.FollowerDetector(u).ReleaseShape().GetLock(), main) << u;
        EXPECT_EQ(v.Transformation(u, false).GetLock(), main) << u;
        EXPECT_EQ(v.Transformation(u, true).GetLock(), main) << u;
    }
    EXPECT_EQ(v.GetDisplayCurve().GetLock(), main);
    EXPECT_EQ(v.Analyzer().OwnerLock(), main);
    // The audio side only tries the display lock, so the history never
    // holds up a block.
    EXPECT_EQ(v.TimeGraph().GetLock(), &v.DisplayLock());
}

TEST(KVandrelSetupTest, TheHistoryFollowsTheChannelsAndTheRate) {
    VandrelTestEngine e(48000.0, 2);
    KTimeGraph& graph = e.engine->TimeGraph();
    EXPECT_EQ(graph.GetShownChannels(), 2);
    EXPECT_DOUBLE_EQ(graph.GetSampleRate(), 48000.0);
    EXPECT_EQ(graph.GetSamplesPerPixel(), 240);  // 5 ms a column
    ASSERT_NE(graph.Series(1), nullptr);
    EXPECT_EQ(graph.Series(2), nullptr);
    const uint32_t resets = graph.GetRefreshCount();
    e.engine->MeterDisplaySettings().secondsPerPixel = 0.02;
    e.host->Configure(44100.0, 1, 1);
    EXPECT_EQ(graph.GetShownChannels(), 1);
    EXPECT_EQ(graph.GetSamplesPerPixel(), 882);
    EXPECT_GT(graph.GetRefreshCount(), resets);
    EXPECT_EQ(graph.GetHistoryPosition(), 0);
}

TEST(KVandrelSetupTest, ATimeGraphShowsNoMoreChannelsThanItHasRoomFor) {
    KTimeGraph graph(2);
    graph.SetChannels(6, 48000.0);
    EXPECT_EQ(graph.GetShownChannels(), 2);
    graph.SetChannels(0, 0.0);
    EXPECT_EQ(graph.GetShownChannels(), 0);
    EXPECT_EQ(graph.GetSamplesPerPixel(), 1);
    graph.Settings().secondsPerPixel = 1e-9;
    graph.SetChannels(1, 48000.0);
    EXPECT_EQ(graph.GetSamplesPerPixel(), 1);
}

// While another thread holds the main lock (an edit or a load), the update
// that a container runs before it enters the module does not wait: it is
// left for the next block.
TEST(KVandrelSetupTest, AnUpdateUnderABusyMainLockWaitsForTheNextBlock) {
    VandrelTestEngine e(48000.0, 2);
    KVandrel& v = *e.engine;
    const double before = v.GetDryWetFactor();
    VandrelTestEngine::Set(v.General().depth, 0.25);
    std::atomic<int> stage{0};
    std::thread holder([&] {
        v.ProcessingLock().Lock(true, true, false);
        stage = 1;
        while (stage.load() != 2) std::this_thread::yield();
        v.ProcessingLock().Unlock(true);
    });
    while (stage.load() != 1) std::this_thread::yield();
    ASSERT_TRUE(v.TakeParametersChanged());
    v.UpdateParameters();
    EXPECT_DOUBLE_EQ(v.GetDryWetFactor(), before);
    EXPECT_TRUE(v.ParametersChanged());
    stage = 2;
    holder.join();
    ASSERT_TRUE(v.TakeParametersChanged());
    v.UpdateParameters();
    EXPECT_DOUBLE_EQ(v.GetDryWetFactor(), 0.25);
}

// The band EQ's owner lock is the main lock, which a block the frame runs
// holds already: that block filters as one that takes the lock itself. A
// block run while another thread holds it (an edit of the bands) still
// finds it busy and passes the signal on unfiltered; so does a block under
// the main lock whose EQ was handed another lock, held elsewhere.
TEST(KVandrelSetupTest, TheBandEqFiltersUnderTheBlocksMainLockAndPassesWhileAnotherThreadHoldsIt) {
    constexpr int32_t kFrames = 256;
    const std::vector<float> tone = testsupport::SineWave(1000.0, 48000.0, kFrames, 0.25);
    VandrelTestEngine held, free, busy, foreign;
    for (VandrelTestEngine* e : {&held, &free, &busy, &foreign}) {
        VandrelTestEngine::SetOn(e->engine->EqGroup(), true);
        e->PeakBand(0, 1000.0, 12.0);
        // The parameters and the EQ's design taken up by a block of the
        // frame's, the same in all three.
        e->Run({tone, tone}, kFrames);
    }
    const auto block = [&](KVandrel& v) {
        std::vector<float> left = tone, right = tone, sideLeft(kFrames), sideRight(kFrames);
        const int32_t stride = v.GetChannelStride();
        std::vector<float*> ins(static_cast<size_t>(2 * stride), nullptr);
        ins[0] = left.data();
        ins[1] = right.data();
        ins[static_cast<size_t>(stride)] = sideLeft.data();
        ins[static_cast<size_t>(stride + 1)] = sideRight.data();
        std::vector<float> outLeft(kFrames), outRight(kFrames);
        float* outs[2] = {outLeft.data(), outRight.data()};
        v.ProcessBasicPlugin(ins.data(), outs, kFrames);
        return outLeft;
    };
    held.engine->ProcessingLock().Lock(true, true, false);
    const std::vector<float> underLock = block(*held.engine);
    held.engine->ProcessingLock().Unlock(true);
    const std::vector<float> taking = block(*free.engine);
    ThreadActor holder;
    holder.Run([&] { busy.engine->ProcessingLock().Lock(true, true, false); });
    const std::vector<float> passed = block(*busy.engine);
    holder.Run([&] { busy.engine->ProcessingLock().Unlock(true); });
    KCriticalSectionLock other;
    foreign.engine->BandEq().SetOwnerLock(&other);
    holder.Run([&] { other.Lock(true, true, false); });
    foreign.engine->ProcessingLock().Lock(true, true, false);
    const std::vector<float> passedForeign = block(*foreign.engine);
    foreign.engine->ProcessingLock().Unlock(true);
    holder.Run([&] { other.Unlock(true); });
    EXPECT_EQ(underLock, taking);
    EXPECT_GT(testsupport::PeakDb(taking, 0, kFrames), testsupport::PeakDb(passed, 0, kFrames) + 3.0);
    EXPECT_EQ(passedForeign, passed);
}

// The DC blockers' channel states are pointed at set-up: an engine set up
// again for fewer or more channels (its states made anew) sounds as a fresh
// engine of that many channels, with both saturators and their blockers on.
TEST(KVandrelSetupTest, ASetUpForOtherChannelsFiltersAsAFreshEngine) {
    const auto dcOn = [](VandrelTestEngine& e) {
        e.Compressor(-20.0, 3.0);
        for (int32_t s = 0; s < 2; ++s) {
            VandrelTestEngine::SetOn(e.engine->Saturator(s).group, true);
            VandrelTestEngine::SetOn(e.engine->Saturator(s).dcBlocker, true);
        }
    };
    // From one channel, so that the second set-up's states move.
    VandrelTestEngine again(48000.0, 1);
    dcOn(again);
    for (const int32_t channels : {2, 1, 2}) {
        again.Reconfigure(48000.0, channels);
        VandrelTestEngine fresh(48000.0, channels);
        dcOn(fresh);
        std::vector<std::vector<float>> in;
        for (int32_t c = 0; c < channels; ++c) {
            std::vector<float> x = testsupport::SineWave(90.0 * (c + 1), 48000.0, 640, 0.5);
            for (float& v : x) v += 0.2f;  // an offset for the blockers to take away
            in.push_back(x);
        }
        EXPECT_EQ(again.Run(in, 64), fresh.Run(in, 64)) << channels << " channels";
    }
}

// The compressor stage's second curve is its transfer curve: both gains
// agree at every level, also after the curve moved.
TEST(KVandrelSetupTest, TheStagesSecondCurveIsItsTransferCurve) {
    VandrelTestEngine e(48000.0, 2);
    KVandrel& v = *e.engine;
    for (const double threshold : {-20.0, -6.0}) {
        e.Compressor(threshold, 4.0);
        ASSERT_TRUE(v.TakeParametersChanged());
        v.UpdateParameters();
        ASSERT_TRUE(v.StageSettings().secondCurveOn);
        ASSERT_EQ(v.StageSettings().secondCurve.GetPointCount(), v.StageSettings().curve.GetPointCount());
        for (const double level : {0.01, 0.1, 0.5, 1.0, 2.0})
            EXPECT_DOUBLE_EQ(v.Stage().SecondGainAt(level), v.Stage().FirstGainAt(level)) << threshold << " " << level;
    }
}
