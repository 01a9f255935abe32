// The engine's analyzer: set up with the engine's rate and fed with the
// output on channel A. The engine sets "Source" 3 but names no input option,
// so only the second input, its output, exists for the analyzer ("Source" 0).
#include "support/SignalTestSupport.h"
#include "support/VandrelTestEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

TEST(KVandrelAnalyzerTest, InputAndOutputReachTheirChannels) {
    testsupport::VandrelTestEngine e(48000.0, 2);
    KSpectrumAnalyzer& a = e.engine->Analyzer();
    a.SetDisplayed(true);  // as while an editor shows it
    a.Configure(true);
    ASSERT_EQ(a.FftSize(), 4096);
    const auto x = testsupport::SineWave(2000.0, 48000.0, 24000, 0.5);
    e.Run({x, x}, 512);
    a.ProcessPending();  // what the analysis worker does every few milliseconds
    EXPECT_GT(a.ChannelA().Frames(), 10);
    EXPECT_EQ(a.ChannelB().Frames(), 0);
    std::vector<float> curve(KSpectrumEngine::kPoints);
    a.GetSpectrum(a.ChannelA(), curve.data(), 0, 0.0);
    const auto peak = static_cast<size_t>(std::max_element(curve.begin(), curve.end()) - curve.begin());
    EXPECT_NEAR(std::log2(a.Mapper().Frequencies()[peak] / 2000.0), 0.0, 0.03);
    // Hidden, the engine's audio feeds nothing (the analysis costs more than
    // the compressor itself).
    a.SetDisplayed(false);
    a.Configure(true);
    const int64_t frames = a.ChannelA().Frames();
    e.Run({x, x}, 512);
    a.ProcessPending();
    EXPECT_EQ(a.ChannelA().Frames(), frames);
    EXPECT_EQ(a.FedSamples(), 24000);
}

}  // namespace
