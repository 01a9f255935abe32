// A plug-in's analysis taps feeding a framework analyzer and tuner from its
// audio: what the DSP captures reaches the analysis after every sub-block,
// without a heap call, and never waits for an editor that holds the taps.
#include "plugin/base/KAnalysisTaps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "core/locks/KLockGuard.h"
#include "multiband/analyzer/KAnalyzerTapSinks.h"
#include "support/AllocationCounter.h"
#include "support/PassThroughPlugin.h"
#include "support/SignalTestSupport.h"
#include "support/TestHostAdapter.h"

namespace {

constexpr double kRate = 48000.0;
constexpr int32_t kBlock = 512;

// Passes its input through and shows its output at tap 3.
class TappedPlugin : public testsupport::PassThroughPlugin {
public:
    void ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) override {
        PassThroughPlugin::ProcessBasicPlugin(inputs, outputs, count);
        Frame().AnalysisTaps().Capture(3, outputs, GetUsedHostChannelCount(), count);
    }
};

class AnalysisTapsTest : public ::testing::Test {
protected:
    AnalysisTapsTest() {
        auto p = std::make_unique<TappedPlugin>();
        plugin = p.get();
        adapter = std::make_unique<testsupport::TestHostAdapter>(std::move(p));
        plugin->SetRequestedBlockSize(kBlock);
        adapter->Configure(kRate, 2, 2);
        analyzer.SetBackgroundAnalysis(false);
        analyzer.SetDisplayed(true);
        tuner.SetBackgroundAnalysis(false);
    }
    // x in blocks, both channels; the analysis drains after every 16 blocks
    // as its worker would.
    void Run(const std::vector<float>& x) {
        for (size_t done = 0, blocks = 0; done + kBlock <= x.size(); done += kBlock) {
            std::copy_n(x.begin() + static_cast<std::ptrdiff_t>(done), kBlock, l.begin());
            std::copy_n(x.begin() + static_cast<std::ptrdiff_t>(done), kBlock, r.begin());
            adapter->Process(ins, outs, kBlock);
            if (drain && (++blocks % 16) == 0) {
                analyzer.ProcessPending();
                tuner.ProcessPending();
            }
        }
    }
    KAnalysisTaps& Taps() { return plugin->Frame().AnalysisTaps(); }

    TappedPlugin* plugin = nullptr;
    std::unique_ptr<testsupport::TestHostAdapter> adapter;
    KSpectrumAnalyzer analyzer;
    KSpectrumAnalyzerTap analyzerTap{analyzer};
    KTunerElement tuner;
    KTunerElementTap tunerTap{tuner};
    std::vector<float> l = std::vector<float>(kBlock), r = l, outL = l, outR = l;
    const std::vector<float*> ins{l.data(), r.data()}, outs{outL.data(), outR.data()};
    bool drain = true;
};

TEST_F(AnalysisTapsTest, ASineThroughThePluginPeaksAtItsFrequencyInTheAnalyzerAndTheTuner) {
    Taps().Attach(3, &analyzerTap, &tunerTap);
    // Attached, both are set up for the plug-in's rate under its lock.
    EXPECT_EQ(analyzer.OwnerLock(), &plugin->ProcessingLock());
    EXPECT_DOUBLE_EQ(analyzer.InputRate(), kRate);
    Run(testsupport::SineWave(440.0, kRate, 48000, 0.5));
    EXPECT_EQ(analyzer.FedSamples(), 48000 / kBlock * kBlock);
    EXPECT_EQ(tuner.FeedRing().Written(), 48000 / kBlock * kBlock);
    analyzer.ProcessPending();
    tuner.ProcessPending();

    std::vector<float> curve(KSpectrumEngine::kPoints);
    analyzer.GetSpectrum(analyzer.ChannelA(), curve.data(), 0, 0.0);
    const auto peak = static_cast<size_t>(std::max_element(curve.begin(), curve.end()) - curve.begin());
    EXPECT_NEAR(analyzer.Mapper().Frequencies()[peak], 440.0, kRate / analyzer.FftSize());
    double hz = 0.0;
    double deviation = 0.0;
    KString name;
    ASSERT_TRUE(tuner.Tuner().GetNote(hz, deviation, name));
    EXPECT_NEAR(hz, 440.0, 1.0);

    // A new rate reaches the attached analyzer.
    adapter->Configure(96000.0, 2, 2);
    EXPECT_DOUBLE_EQ(analyzer.InputRate(), 96000.0);
}

TEST_F(AnalysisTapsTest, FeedingTakesNoHeapAndStopsWhenTheEditorLetsGo) {
    Taps().Attach(3, &analyzerTap, nullptr);
    const std::vector<float> x = testsupport::SineWave(440.0, kRate, 8 * kBlock, 0.25);
    Run(x);
    analyzer.ProcessPending();
    {
        drain = false;
        testsupport::AllocationCounter counter;
        Run(x);
        EXPECT_EQ(counter.Allocations() + counter.Frees(), 0u);
    }
    EXPECT_EQ(analyzer.FedSamples(), 16 * kBlock);
    Taps().DetachAll();
    EXPECT_FALSE(Taps().IsActive());
    Run(x);
    EXPECT_EQ(analyzer.FedSamples(), 16 * kBlock);
}

TEST_F(AnalysisTapsTest, ABlockThatMeetsTheTapsHeldIsDroppedWithoutWaiting) {
    Taps().Attach(3, &analyzerTap, nullptr);
    std::atomic<bool> held{false};
    std::atomic<bool> release{false};
    std::thread editor([&] {
        KLockGuard guard(Taps().Lock());
        held = true;
        while (!release.load()) std::this_thread::yield();
    });
    while (!held.load()) std::this_thread::yield();
    Run(testsupport::SineWave(440.0, kRate, 4 * kBlock, 0.25));
    EXPECT_EQ(analyzer.FedSamples(), 0);
    release = true;
    editor.join();
    // The dropped blocks are not fed late.
    Run(testsupport::SineWave(440.0, kRate, kBlock, 0.25));
    EXPECT_EQ(analyzer.FedSamples(), kBlock);
}

}  // namespace
