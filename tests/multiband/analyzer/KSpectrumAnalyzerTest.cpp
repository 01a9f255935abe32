// The analyzer component: what it measures of sines and noise, how the
// resolution levels are stitched, its source routing, prefilter and
// smoother, and that feeding it on the audio thread makes no heap call and
// never waits for the analysis.
#include "multiband/analyzer/KSpectrumAnalyzer.h"
#include "support/ReceiverTeardown.h"

#include "core/math/KDecibels.h"
#include "dsp/envelopes/KEnvelopeEvaluator.h"
#include "io/xml/KXmlNode.h"
#include "plugin/state/KStoreFlags.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <thread>
#include <vector>

#include "support/AllocationCounter.h"
#include "support/SignalTestSupport.h"

namespace {

using testsupport::SineWave;

constexpr double kSpectrumAnalyzerRate = 48000.0;
constexpr int32_t kSpectrumAnalyzerBlock = 512;

using Curve = std::vector<float>;

void FeedMono(KSpectrumAnalyzer& a, const std::vector<float>& x, int32_t signal = 1) {
    for (size_t done = 0; done < x.size(); done += kSpectrumAnalyzerBlock) {
        const int32_t n = static_cast<int32_t>(std::min<size_t>(kSpectrumAnalyzerBlock, x.size() - done));
        const float* buffers[1] = {x.data() + done};
        a.FeedSignal(signal, buffers, n, 1);
        a.ProcessPending();
    }
}

Curve Spectrum(KSpectrumAnalyzer& a, KSpectrumChannel& c, int32_t kind = 0) {
    Curve out(KSpectrumEngine::kPoints, -1.0f);
    a.GetSpectrum(c, out.data(), kind, 0.0);
    return out;
}

double SpectrumAnalyzerDb(double x) { return 20.0 * std::log10(x); }

// Mean level in dB of the display points around a frequency.
double LevelAround(const KSpectrumAnalyzer& a, const Curve& c, double hz) {
    const std::vector<double>& f = a.Mapper().Frequencies();
    const auto mid = static_cast<int32_t>(std::lower_bound(f.begin(), f.end(), hz) - f.begin());
    double sum = 0.0;
    for (int32_t i = mid - 8; i <= mid + 8; ++i) sum += SpectrumAnalyzerDb(c[static_cast<size_t>(i)]);
    return sum / 17.0;
}

TEST(SpectrumAnalyzer, FreshAnalyzerYieldsZeros) {
    KSpectrumAnalyzer a;
    a.SetDisplayed(true);  // as while an editor shows it
    for (bool multi : {false, true}) {
        a.Settings().superResolution = multi;
        a.Configure(true);
        const Curve c = Spectrum(a, a.ChannelA());
        EXPECT_TRUE(std::all_of(c.begin(), c.end(), [](float v) { return v == 0.0f; })) << multi;
    }
}

struct SineCase {
    double hz;
    double amplitude;
    bool multi;
    double levelSum;  // the blend's weighted level number at the tone
};

class SineLevel : public testing::TestWithParam<SineCase> {};

TEST_P(SineLevel, PeakSitsAtTheToneWithItsAmplitude) {
    const SineCase p = GetParam();
    KSpectrumAnalyzer a;
    a.SetDisplayed(true);  // as while an editor shows it
    a.Settings().superResolution = p.multi;
    a.SetSampleRate(kSpectrumAnalyzerRate);
    FeedMono(a, SineWave(p.hz, kSpectrumAnalyzerRate, 48000, p.amplitude));
    const Curve c = Spectrum(a, a.ChannelA());
    const auto peak = static_cast<size_t>(std::max_element(c.begin(), c.end()) - c.begin());
    const double found = a.Mapper().Frequencies()[peak];
    EXPECT_NEAR(std::log2(found / p.hz), 0.0, 0.03) << found;
    // A tone between bins loses at most the window's scalloping; the higher
    // levels of the multi-resolution blend add their offset to it.
    const double offset = p.multi ? 20.0 * std::log10(std::exp(0.31622776 * p.levelSum)) : 0.0;
    EXPECT_NEAR(SpectrumAnalyzerDb(c[peak]), SpectrumAnalyzerDb(p.amplitude) + offset, 1.5);
    // Far from the tone the Hann window leaves nothing of it.
    EXPECT_LT(SpectrumAnalyzerDb(c[peak > 512 ? peak - 300 : peak + 300]), SpectrumAnalyzerDb(p.amplitude) - 60.0);
}

INSTANTIATE_TEST_SUITE_P(Tones, SineLevel,
                         testing::Values(SineCase{1000.0, 0.5, false, 0}, SineCase{5000.0, 1.0, false, 0},
                                         SineCase{150.0, 0.25, false, 0}, SineCase{150.0, 0.25, true, 2.54},
                                         SineCase{3000.0, 0.5, true, 0.374}, SineCase{8000.0, 0.5, true, 0}));

TEST(SpectrumAnalyzer, PinkNoiseFallsThreeDecibelsPerOctave) {
    KSpectrumAnalyzer a;
    a.SetDisplayed(true);                                     // as while an editor shows it
    a.Settings().curveEnabled = {false, true, false, false};  // the long-term average
    a.SetSampleRate(kSpectrumAnalyzerRate);
    FeedMono(a, testsupport::PinkNoise(480000, 7));
    const Curve c = Spectrum(a, a.ChannelA(), 1);
    const double low = LevelAround(a, c, 200.0);
    const double high = LevelAround(a, c, 1600.0);
    EXPECT_NEAR(low - high, 9.03, 1.0);
}

// Every level holding the same magnitude: the curve shows which levels a
// point takes and with what weight (each level adds 0.31622776 to the log).
TEST(SpectrumAnalyzer, MultiResolutionStitchesLevelsWithWeightsSummingToOne) {
    KSpectrumAnalyzer a;
    a.SetDisplayed(true);  // as while an editor shows it
    a.Settings().superResolution = true;
    a.SetSampleRate(kSpectrumAnalyzerRate);
    const float m = 0.01f;
    // The channel averages logarithms.
    const std::vector<float> flat(static_cast<size_t>(a.FftSize() / 2), std::log(m));
    for (int32_t j = 0; j < KSpectrumEngine::kLevels; ++j) ASSERT_TRUE(a.ChannelA().AddSpectrum(j, flat.data()));
    const Curve c = Spectrum(a, a.ChannelA());
    struct Point {
        int32_t index;
        double levelSum;  // sum of level number times weight
    };
    const Point points[] = {{1023, 0.0},        {819, 0.0},         {818, 1.0 / 206},       {613, 207.0 / 206},
                            {408, 413.0 / 206}, {203, 613.0 / 204}, {100, 4 - 100.0 / 204}, {0, 4.0}};
    for (const Point& p : points) {
        const double expected = m * std::exp(0.31622776 * p.levelSum);
        EXPECT_NEAR(c[static_cast<size_t>(p.index)] / expected, 1.0, 2e-5) << p.index;
    }
    EXPECT_NEAR(c[0] / m, 3.5428, 1e-4);
    for (size_t i = 1; i < c.size(); ++i) EXPECT_LE(c[i], c[i - 1] * 1.000001f) << i;
}

TEST(SpectrumAnalyzer, MultiResolutionWithoutTheKindsAnalyzerYieldsZeros) {
    KSpectrumAnalyzer a;
    a.SetDisplayed(true);  // as while an editor shows it
    a.Settings().superResolution = true;
    a.SetSampleRate(kSpectrumAnalyzerRate);
    FeedMono(a, SineWave(1000.0, kSpectrumAnalyzerRate, 20000, 0.5));
    const Curve c = Spectrum(a, a.ChannelA(), 2);  // falling peak: not enabled
    EXPECT_TRUE(std::all_of(c.begin(), c.end(), [](float v) { return v == 0.0f; }));
    // Silence (here channel B, analysed but not fed): every level clamped to
    // 1e-10 before the blend, so near it rather than 0.
    a.Settings().channelMode = 3;
    a.Configure(true);
    const Curve silence = Spectrum(a, a.ChannelB());
    EXPECT_NEAR(silence[900], 1e-10f, 1e-15f);
    EXPECT_NEAR(silence[0], 1e-10f * 3.5428f, 1e-14f);
}

struct RouteCase {
    int32_t source;
    bool first;
    bool third;
    int32_t mode;
    int32_t a;
    int32_t b;
};

TEST(SpectrumAnalyzer, SourceAndChannelModePickTheFedSignals) {
    const RouteCase cases[] = {
        {0, true, true, 2, 0, -1}, {3, true, true, 2, 0, 1},   {4, true, true, 0, 0, 2},    {5, true, true, 1, 1, 2},
        {2, true, false, 2, 0, 1}, {1, false, true, 2, 2, -1}, {3, false, false, 2, 1, -1}, {2, true, true, 3, 2, 2},
        {3, true, true, 3, 0, 1},  {3, false, true, 2, 1, -1}, {4, false, true, 2, 1, -1},  {5, false, true, 2, 1, -1},
    };
    for (const RouteCase& r : cases) {
        KSpectrumAnalyzer a;
        a.SetDisplayed(true);  // as while an editor shows it
        a.Settings().source = r.source;
        a.SetOptions(static_cast<uint8_t>((a.Options() & ~0x06) | (r.first ? 0x04 : 0) | (r.third ? 0x02 : 0)));
        a.Settings().channelMode = r.mode;
        const KSpectrumAnalyzer::Routing got = a.GetRouting();
        EXPECT_EQ(got.a, r.a) << r.source << " " << r.first << r.third << " " << r.mode;
        EXPECT_EQ(got.b, r.b) << r.source << " " << r.first << r.third << " " << r.mode;
    }
}

// The input options are the option byte's bits 1 and 2, both clear in a
// fresh analyzer's 0xD9: only the second input (the output) exists, so
// "Source" is 0 after a store either way and the output alone is analysed.
TEST(SpectrumAnalyzer, AFreshAnalyzerHasNoExtraInputs) {
    KSpectrumAnalyzer a;
    EXPECT_EQ(a.Options(), 0xD9);
    a.Settings().source = 4;
    KXmlNode node(KString("Analyzer"));
    KStoreContext writing;
    writing.flags = kStoreFlagWriting;
    a.Store(node, writing);
    EXPECT_EQ(a.Settings().source, 0);
    a.Settings().source = 3;
    a.Store(node, KStoreContext{});
    EXPECT_EQ(a.Settings().source, 0);
    a.SetDisplayed(true);
    EXPECT_EQ(a.GetRouting().a, 1);
    EXPECT_EQ(a.GetRouting().b, -1);
}

TEST(SpectrumAnalyzer, LeftAndRightModeAnalysesEachSideInItsChannel) {
    KSpectrumAnalyzer a;
    a.SetDisplayed(true);  // as while an editor shows it
    a.Settings().channelMode = 3;
    a.SetSampleRate(kSpectrumAnalyzerRate);
    const std::vector<float> left = SineWave(500.0, kSpectrumAnalyzerRate, 24000, 0.5);
    const std::vector<float> right = SineWave(4000.0, kSpectrumAnalyzerRate, 24000, 0.5);
    for (size_t done = 0; done + kSpectrumAnalyzerBlock <= left.size(); done += kSpectrumAnalyzerBlock) {
        const float* buffers[2] = {left.data() + done, right.data() + done};
        a.FeedSignal(1, buffers, kSpectrumAnalyzerBlock, 2);
        a.ProcessPending();
    }
    const auto peakHz = [&](KSpectrumChannel& ch) {
        const Curve c = Spectrum(a, ch);
        return a.Mapper().Frequencies()[static_cast<size_t>(std::max_element(c.begin(), c.end()) - c.begin())];
    };
    EXPECT_NEAR(std::log2(peakHz(a.ChannelA()) / 500.0), 0.0, 0.03);
    EXPECT_NEAR(std::log2(peakHz(a.ChannelB()) / 4000.0), 0.0, 0.03);
}

TEST(SpectrumAnalyzer, SmootherRangeFollowsTheSettings) {
    struct Case {
        double smoothness, minSmoothness, lo, hi;
    };
    const Case cases[] = {{0.05, 1.0, 51.2, 51.2}, {0.05, 0.25, 12.8, 51.2}, {2.0, 1.0, 1024.0, 1024.0}};
    for (const Case& c : cases) {
        KSpectrumAnalyzer a;
        a.SetDisplayed(true);  // as while an editor shows it
        a.Settings().smoothness = c.smoothness;
        a.Settings().minSmoothness = c.minSmoothness;
        a.UpdateSmoother();
        EXPECT_NEAR(a.Smoother().MinimumWidth(), c.lo, 1e-9);
        EXPECT_NEAR(a.Smoother().MaximumWidth(), c.hi, 1e-9);
    }
    KSpectrumAnalyzer fresh;
    EXPECT_EQ(fresh.Smoother().KernelCount(), 1);
}

TEST(SpectrumAnalyzer, PrefilterAppliesOnlyWhileSomethingRuns) {
    KSpectrumAnalyzer a;
    a.SetDisplayed(true);  // as while an editor shows it
    a.Settings().PrefilterEnvelope().SetLine(-6.0, -6.0);
    a.Settings().prefilterDepth = 2.0;
    a.Settings().enabled = false;
    a.Configure(false);
    EXPECT_TRUE(a.IsPrefilterActive());
    Curve c(KSpectrumEngine::kPoints, 1.0f);
    a.ApplyPrefilter(c.data());
    EXPECT_EQ(c[500], 1.0f);
    a.Settings().enabled = true;
    a.Configure(false);
    a.ApplyPrefilter(c.data());
    EXPECT_NEAR(SpectrumAnalyzerDb(c[500]), 12.0, 1e-4);  // a dip of the prefilter curve raises the display
}

TEST(SpectrumAnalyzer, APrefilterPointAboveZeroLowersTheCurveByItsDepth) {
    struct Case {
        double depth;
        double factor;
    };
    for (const Case& c : {Case{1.0, std::pow(10.0, -0.3)}, Case{0.5, std::pow(10.0, -0.15)}}) {
        KSpectrumAnalyzer a;
        a.SetDisplayed(true);
        a.Settings().PrefilterEnvelope().SetLine(6.0, 6.0);
        a.Settings().prefilterDepth = c.depth;
        a.Configure(false);
        Curve curve(KSpectrumEngine::kPoints, 1.0f);
        a.ApplyPrefilter(curve.data());
        EXPECT_NEAR(curve[700], c.factor, 1e-5) << c.depth;
    }
}

// Every prefilter curve, flat at 0 or not, comes out as the curve's value
// at each point scaled by the depth and turned into a gain, bit for bit.
TEST(SpectrumAnalyzer, ThePrefilterCurveIsEachPointsGainOfTheEnvelope) {
    struct Case {
        const char* name;
        double startY;
        double endY;
        int32_t middleType;  // a third point at y 0 of this type, or -1
        double depth;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {"flat", 0.0, 0.0, -1, 1.0},
        {"flat, depth 0", 0.0, 0.0, -1, 0.0},
        {"flat, negative depth", 0.0, 0.0, -1, -2.5},
        {"flat, infinite depth", 0.0, 0.0, -1, inf},
        {"flat with a sine point", 0.0, 0.0, kPointTypeSines, 1.0},
        {"flat with a stair point", 0.0, 0.0, kPointTypeStairs, 1.0},
        {"raised", 3.0, 3.0, -1, 1.0},
        {"sloped", -6.0, 6.0, -1, 0.5},
        {"sloped with a cubic point", -6.0, 6.0, kPointTypeSmooth1, 1.0},
    };
    for (const Case& c : cases) {
        KSpectrumAnalyzer a;
        KEnvelope& envelope = a.Settings().PrefilterEnvelope();
        envelope.SetLine(c.startY, c.endY);
        if (c.middleType >= 0) {
            KEnvelopePoint middle((envelope.minX + envelope.maxX) / 2.0, 0.0, 0.5);
            middle.type = c.middleType;
            envelope.InsertPoint(1, middle);
            envelope.Changed();
        }
        a.Settings().prefilterDepth = c.depth;
        a.Configure(false);

        KEnvelopeEvaluator curve;
        envelope.Evaluate(curve, false, true);
        std::vector<float> expected(KSpectrumEngine::kPoints);
        bool active = false;
        for (int32_t i = 0; i < KSpectrumEngine::kPoints; ++i) {
            const double x = std::log10(KSpectrumEngine::kLowestFrequency) + 3.0 * i / (KSpectrumEngine::kPoints - 1);
            const double db = -curve.ValueFromStart(x) * c.depth;
            expected[static_cast<size_t>(i)] = static_cast<float>(DecibelsToGain(db));
            if (std::fabs(db) >= 1e-10) active = true;
        }
        EXPECT_EQ(std::memcmp(a.PrefilterCurve().data(), expected.data(), expected.size() * sizeof(float)), 0)
            << c.name;
        EXPECT_EQ(a.IsPrefilterActive(), active) << c.name;
    }
}

TEST(SpectrumAnalyzer, HighRatesAreDecimatedIntoTheAnalysisBand) {
    struct Case {
        double rate;
        int32_t factor;
    };
    for (const Case c : {Case{48000.0, 1}, Case{96000.0, 1}, Case{192000.0, 2}, Case{384000.0, 4}}) {
        KSpectrumAnalyzer a;
        a.SetDisplayed(true);  // as while an editor shows it
        a.SetSampleRate(c.rate);
        EXPECT_EQ(a.DecimationFactor(), c.factor) << c.rate;
    }
    KSpectrumAnalyzer a;
    a.SetDisplayed(true);  // as while an editor shows it
    a.SetSampleRate(192000.0);
    FeedMono(a, SineWave(2000.0, 192000.0, 96000, 0.5));
    const Curve c = Spectrum(a, a.ChannelA());
    const auto peak = static_cast<size_t>(std::max_element(c.begin(), c.end()) - c.begin());
    EXPECT_NEAR(std::log2(a.Mapper().Frequencies()[peak] / 2000.0), 0.0, 0.03);
    EXPECT_NEAR(SpectrumAnalyzerDb(c[peak]), SpectrumAnalyzerDb(0.5), 0.6);
}

TEST(SpectrumAnalyzer, FeedingMakesNoHeapCall) {
    KSpectrumAnalyzer a;
    a.SetDisplayed(true);  // as while an editor shows it
    a.Settings().superResolution = true;
    a.Settings().curveEnabled = {true, true, true, true};
    a.Settings().channelMode = 2;
    a.SetSampleRate(kSpectrumAnalyzerRate);
    const std::vector<float> left = testsupport::UniformNoise(48000, 3);
    const std::vector<float> right = testsupport::UniformNoise(48000, 4);
    std::size_t heapCalls = 0;
    for (size_t done = 0; done + kSpectrumAnalyzerBlock <= left.size(); done += kSpectrumAnalyzerBlock) {
        const float* buffers[2] = {left.data() + done, right.data() + done};
        {
            testsupport::AllocationCounter counter;
            a.FeedSignal(1, buffers, kSpectrumAnalyzerBlock, 2);
            heapCalls += counter.Allocations() + counter.Frees();
        }
        a.ProcessPending();
    }
    EXPECT_EQ(heapCalls, 0u);
    EXPECT_GT(a.ChannelA().Frames(), 30);
    EXPECT_EQ(a.DroppedSamples(), 0);
}

// A reader on another thread holds the channel now and then; the analysis
// waits for it, so no frame is lost, and the feed never meets the lock.
TEST(SpectrumAnalyzer, ReaderOnAnotherThreadNeverStallsTheFeed) {
    KSpectrumAnalyzer a;
    a.SetDisplayed(true);  // as while an editor shows it
    a.Settings().channelMode = 3;
    a.SetSampleRate(kSpectrumAnalyzerRate);
    std::atomic<bool> stop{false};
    std::thread reader([&] {
        Curve c(KSpectrumEngine::kPoints);
        while (!stop.load()) a.GetSpectrum(a.ChannelB(), c.data(), 0, 0.5);
    });
    const std::vector<float> x = testsupport::UniformNoise(96000, 5);
    for (size_t done = 0; done + kSpectrumAnalyzerBlock <= x.size(); done += kSpectrumAnalyzerBlock) {
        const float* buffers[2] = {x.data() + done, x.data() + done};
        a.FeedSignal(1, buffers, kSpectrumAnalyzerBlock, 2);
        a.ProcessPending();
    }
    stop = true;
    reader.join();
    const int64_t expected = (96000 - 4096) / 1024 + 1;
    EXPECT_EQ(a.ChannelA().Frames(), expected);
    EXPECT_EQ(a.ChannelB().Frames(), expected);
}

}  // namespace

TEST(KSpectrumAnalyzerTest, AnEngineThatGoesLeavesTheEventsItHandles) {
    testsupport::ExpectReceiverLeavesItsEvents<KSpectrumEngine>();
    testsupport::ExpectReceiverLeavesItsEvents<KSpectrumAnalyzer>();
}

// A hidden analyzer makes its window, FFT and maps only when something first
// analyses: shown, or running hidden. What it then analyses is what an
// analyzer set up while shown gives, at the rate and size it was last given.
TEST(SpectrumAnalyzer, AHiddenAnalyzerSizesItsAnalysisWhenFirstShown) {
    KSpectrumAnalyzer a;
    a.SetSampleRate(96000.0);
    a.Settings().fftSizePow = 11;
    a.SetSampleRate(192000.0);
    EXPECT_EQ(a.FftSize(), 0);
    EXPECT_FALSE(a.IsFeeding());
    const Curve hidden = Spectrum(a, a.ChannelA());
    EXPECT_TRUE(std::all_of(hidden.begin(), hidden.end(), [](float v) { return v == 0.0f; }));

    a.SetDisplayed(true);
    a.Configure(true);
    EXPECT_EQ(a.FftSize(), 2048);
    EXPECT_EQ(a.DecimationFactor(), 2);
    EXPECT_TRUE(a.IsFeeding());
    FeedMono(a, SineWave(2000.0, 192000.0, 96000, 0.5));
    const Curve c = Spectrum(a, a.ChannelA());
    const auto peak = static_cast<size_t>(std::max_element(c.begin(), c.end()) - c.begin());
    EXPECT_NEAR(std::log2(a.Mapper().Frequencies()[peak] / 2000.0), 0.0, 0.03);

    KSpectrumAnalyzer hiddenRunning;
    hiddenRunning.Settings().enableWhenHidden = true;
    hiddenRunning.SetSampleRate(48000.0);
    EXPECT_EQ(hiddenRunning.FftSize(), 1 << hiddenRunning.Settings().fftSizePow);
    EXPECT_TRUE(hiddenRunning.IsFeeding());
}
