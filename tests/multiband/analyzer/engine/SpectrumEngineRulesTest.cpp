// The analysis engine's rules: decimation, window length, spectrum rates and
// frame counts, the level rates, the channel modes of the input, and when
// the audio thread's samples are taken at all.
#include "multiband/analyzer/KSpectrumAnalyzer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "support/SignalTestSupport.h"

namespace {

TEST(SpectrumEngineRules, DecimationBringsHighRatesDownToAtMost100kHz) {
    struct Case {
        double rate;
        int32_t factor;
    };
    const Case cases[] = {{48000, 1},  {96000, 1},  {100000, 1}, {120000, 2}, {176400, 2},
                          {192000, 2}, {352800, 4}, {384000, 4}, {768000, 8}};
    for (const Case& c : cases) EXPECT_EQ(KSpectrumEngine::DecimationFor(c.rate), c.factor) << c.rate;
    KSpectrumEngine e;
    e.Resize(768000.0, 4096, 20000.0, 0.0, 2);
    EXPECT_EQ(e.AnalysisRate(), 96000.0);
}

// Blocks of any length, decimated, give the spectra of one long block: the
// decimation keeps its phase and filter state from block to block.
TEST(SpectrumEngineRules, DecimationCarriesItsPhaseAcrossBlocks) {
    KSpectrumEngine e;
    e.Resize(192000.0, 4096, 20000.0, 0.0, 2);
    ASSERT_EQ(e.DecimationFactor(), 2);
    const std::vector<float> x = testsupport::SineWave(3000.0, 192000.0, 40001, 0.5);
    KSpectrumChannel whole, pieces;
    for (KSpectrumChannel* c : {&whole, &pieces}) c->Configure(KSpectrumChannel::Defaults(4096, e.AnalysisRate()));
    whole.Push(x.data(), static_cast<int32_t>(x.size()), e);
    for (size_t done = 0; done < x.size(); done += 333)
        pieces.Push(x.data() + done, static_cast<int32_t>(std::min<size_t>(333, x.size() - done)), e);
    EXPECT_EQ(whole.Frames(), 4);  // 20000 decimated samples
    EXPECT_EQ(pieces.Frames(), whole.Frames());
    EXPECT_EQ(pieces.FillPosition(0), whole.FillPosition(0));
    std::vector<float> a(2048), b(2048);
    whole.Analyzer(0, 3)->Output(a.data());
    pieces.Analyzer(0, 3)->Output(b.data());
    EXPECT_EQ(a, b);
}

TEST(SpectrumEngineRules, TimeResolutionShortensTheWindowTowards20ms) {
    struct Case {
        double resolution;
        int32_t length;
    };
    for (const Case c : {Case{0.0, 4096}, Case{1.0, 960}, Case{0.5, 1744}}) {
        KSpectrumEngine e;
        e.Resize(48000.0, 4096, 20000.0, c.resolution, 2);
        EXPECT_EQ(e.WindowLength(), c.length) << c.resolution;
    }
}

// An engine set up again and again (the same values twice running, then
// each value changed alone) analyses as a fresh engine set up once with the
// last values: nothing of an earlier set-up is left over.
TEST(SpectrumEngineRules, ASetUpAgainAnalysesAsAFreshOne) {
    struct Design {
        double rate;
        int32_t fftSize;
        double top;
        double resolution;
        uint32_t window;
    };
    const Design designs[] = {{48000.0, 4096, 20000.0, 0.0, 2}, {48000.0, 4096, 20000.0, 0.0, 2},
                              {44100.0, 4096, 20000.0, 0.0, 2}, {44100.0, 2048, 20000.0, 0.0, 2},
                              {44100.0, 2048, 16000.0, 0.0, 2}, {44100.0, 2048, 16000.0, 0.5, 2},
                              {44100.0, 2048, 16000.0, 0.5, 0}, {44100.0, 2048, 16000.0, 0.5, 0}};
    const std::vector<float> x = testsupport::SineWave(1000.0, 44100.0, 4096, 0.5);
    KSpectrumEngine reused;
    for (const Design& d : designs) {
        reused.Resize(d.rate, d.fftSize, d.top, d.resolution, d.window);
        KSpectrumEngine fresh;
        fresh.Resize(d.rate, d.fftSize, d.top, d.resolution, d.window);
        EXPECT_EQ(reused.WindowLength(), fresh.WindowLength());
        EXPECT_EQ(reused.Mapper().Map().Grid(), fresh.Mapper().Map().Grid());
        EXPECT_EQ(reused.LevelMapper(2).Map().Grid(), fresh.LevelMapper(2).Map().Grid());
        const float* a = reused.AnalyseFrame(x.data());
        const float* b = fresh.AnalyseFrame(x.data());
        ASSERT_TRUE(a != nullptr && b != nullptr);
        EXPECT_TRUE(std::equal(a, a + d.fftSize / 2, b)) << d.rate << " " << d.fftSize << " " << d.window;
    }
}

KSpectrumChannel::Configuration Quarter(const KSpectrumEngine& e) {
    KSpectrumChannel::Configuration c;
    c.fftSize = e.FftSize();
    c.overlap = 3072;
    c.averageLength = 0.3;
    c.logAveraging = true;
    c.kinds = {true, false, true, false};
    c.rate = e.AnalysisRate();
    return c;
}

TEST(SpectrumEngineRules, OverlapSetsTheSpectrumRate) {
    KSpectrumEngine e;
    e.Resize(48000.0, 4096, 20000.0, 0.0, 2);
    KSpectrumChannel ch;
    ch.Configure(Quarter(e));
    // 46.875 spectra per second: the peak falls by 1 / 46.875 per spectrum.
    const auto* peak = dynamic_cast<const KSpectrumPeakDecay*>(ch.Analyzer(0, 2));
    ASSERT_NE(peak, nullptr);
    EXPECT_FLOAT_EQ(peak->DecayStep(), static_cast<float>(-1.0 / 46.875));
    // 0.3 s of them: 14 spectra in the moving average.
    std::vector<float> one(2048, 1.0f);
    std::vector<float> zero(2048, 0.0f);
    auto& average = const_cast<KSpectrumAccumulator&>(*ch.Analyzer(0, 0));
    average.Feed(one.data());
    for (int i = 0; i < 13; ++i) average.Feed(zero.data());
    std::vector<float> out(2048);
    average.Output(out.data());
    EXPECT_FLOAT_EQ(out[7], 1.0f / 14.0f);
    average.Feed(zero.data());
    average.Output(out.data());
    EXPECT_EQ(out[7], 0.0f);
}

TEST(SpectrumEngineRules, FirstBlockYieldsItsFramesAndKeepsTheRest) {
    KSpectrumEngine e;
    e.Resize(48000.0, 4096, 20000.0, 0.0, 2);
    const std::vector<float> x = testsupport::UniformNoise(10000, 2);
    KSpectrumChannel quarter;
    quarter.Configure(Quarter(e));
    quarter.Push(x.data(), 10000, e);
    EXPECT_EQ(quarter.Frames(), 6);
    EXPECT_EQ(quarter.FillPosition(0), 3856);
    // Never configured: the default set-up, without overlap.
    KSpectrumChannel fresh;
    fresh.Push(x.data(), 10000, e);
    EXPECT_EQ(fresh.Frames(), 2);
    EXPECT_EQ(fresh.FillPosition(0), 1808);
    EXPECT_TRUE(fresh.IsMultiResolution());
    for (int32_t k = 0; k < 4; ++k) EXPECT_NE(fresh.Analyzer(4, k), nullptr) << k;
}

TEST(SpectrumEngineRules, LowestLevelRunsAtASixteenthOfTheRate) {
    KSpectrumEngine e;
    e.Resize(48000.0, 2048, 20000.0, 0.0, 2);
    const KLogFrequencyMap& m = e.LevelMapper(4).Map();
    EXPECT_EQ(m.SampleRate(), 3000.0);
    EXPECT_EQ(m.SampleRate() / m.FftSize(), 1.46484375);
    EXPECT_EQ(e.LevelMapper(0).PointCount(), 411);
    EXPECT_EQ(e.LevelMapper(3).PointCount(), 409);
    EXPECT_EQ(e.LevelMapper(4).PointCount(), 204);
    EXPECT_NEAR(e.LevelMapper(2).Map().LowHz(), 78.77, 0.01);
}

// What the audio thread leaves in a feed, read back as the analysis would.
std::vector<float> Drain(KSpectrumAnalyzer& a, int32_t state) {
    std::vector<float> out(static_cast<size_t>(a.FeedRing(state).Available()));
    a.FeedRing(state).Read(out.data(), static_cast<int32_t>(out.size()));
    return out;
}

KSpectrumAnalyzer& Shown(KSpectrumAnalyzer& a, int32_t mode) {
    a.SetBackgroundAnalysis(false);
    a.SetDisplayed(true);
    a.Settings().channelMode = mode;
    a.SetSampleRate(48000.0);
    return a;
}

TEST(SpectrumEngineRules, ChannelModesPickWhatEachStateReceives) {
    struct Case {
        int32_t mode;
        std::vector<float> channels;  // one constant per channel
        int32_t state;
        float first;   // what state 0 (or the given state) receives
        float second;  // what state 1 receives besides in mode 3; -1 nothing
    };
    const Case cases[] = {
        {2, {1, 3}, -1, 2.0f, -1},   {2, {1, 2, 6}, -1, 3.0f, -1}, {0, {1, 3}, -1, 1.0f, -1}, {1, {1, 3}, -1, 3.0f, -1},
        {3, {1, 3}, -1, 1.0f, 3.0f}, {3, {1}, -1, 1.0f, -1},       {3, {1, 3}, 1, 2.0f, -1},
    };
    for (const Case& c : cases) {
        KSpectrumAnalyzer a;
        Shown(a, c.mode);
        std::vector<std::vector<float>> data;
        std::vector<const float*> buffers;
        for (float v : c.channels) data.emplace_back(8, v);
        for (const auto& d : data) buffers.push_back(d.data());
        const auto n = static_cast<int32_t>(buffers.size());
        a.ProcessInput(buffers.data(), 8, n, c.state);
        const int32_t target = c.state == 1 ? 1 : 0;
        const std::vector<float> got = Drain(a, target);
        ASSERT_EQ(got.size(), 8u) << c.mode << " " << n;
        EXPECT_FLOAT_EQ(got[5], c.first) << c.mode << " " << n;
        const std::vector<float> other = Drain(a, 1 - target);
        if (c.second < 0) {
            EXPECT_TRUE(other.empty()) << c.mode << " " << n;
        } else {
            ASSERT_EQ(other.size(), 8u);
            EXPECT_FLOAT_EQ(other[5], c.second);
        }
    }
}

TEST(SpectrumEngineRules, SamplesAreTakenOnlyWhileTheAnalyzerRuns) {
    struct Case {
        bool shown, freeze, hidden, enabled, sonogram;
        bool feeding;
    };
    const Case cases[] = {
        {false, false, false, true, false, false}, {true, false, false, true, false, true},
        {true, true, false, true, false, false},   {false, true, true, true, false, true},
        {true, false, false, false, false, false}, {true, false, false, false, true, true},
        {false, false, true, false, false, true},
    };
    for (const Case& c : cases) {
        KSpectrumAnalyzer a;
        a.SetBackgroundAnalysis(false);
        a.SetDisplayed(c.shown);
        a.Settings().freeze = c.freeze;
        a.Settings().enableWhenHidden = c.hidden;
        a.Settings().enabled = c.enabled;
        a.Settings().sonogramEnabled = c.sonogram;
        a.SetSampleRate(48000.0);
        EXPECT_EQ(a.IsFeeding(), c.feeding) << c.shown << c.freeze << c.hidden << c.enabled << c.sonogram;
        const std::vector<float> x(64, 0.5f);
        const float* b[1] = {x.data()};
        a.FeedSignal(1, b, 64, 1);
        EXPECT_EQ(a.FedSamples(), c.feeding ? 64 : 0);
    }
}

TEST(SpectrumEngineRules, PairSourcesFeedOneSignalIntoEachState) {
    KSpectrumAnalyzer a;
    // An owner that feeds its input and side chain says so.
    a.SetOptions(static_cast<uint8_t>(a.Options() | KSpectrumAnalyzerSettings::kFirstInputOption |
                                      KSpectrumAnalyzerSettings::kThirdInputOption));
    a.Settings().source = 4;  // input into state 0, side chain into state 1
    Shown(a, 0);
    const std::vector<float> in(16, 0.25f), side(16, 0.75f), out(16, -1.0f);
    const float* pin[2] = {in.data(), in.data()};
    const float* pside[2] = {side.data(), side.data()};
    const float* pout[2] = {out.data(), out.data()};
    FeedSpectrumAnalyzer(a, pin, pside, pout, 16, 2);
    EXPECT_EQ(Drain(a, 0), in);
    EXPECT_EQ(Drain(a, 1), side);
}

}  // namespace
