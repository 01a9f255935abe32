#include "dsp/spectral/splitter/KSpectralSplitter.h"

#include "core/errors/KException.h"
#include "support/AllocationCounter.h"
#include "support/SignalTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr double kSpectralSplitterRate = 48000.0;

std::vector<float> SpectralSplitterSine(double hz, int n, double amplitude) {
    return testsupport::SineWave(hz, kSpectralSplitterRate, n, amplitude);
}

void Fill(KSpectralSplitterSettings& s, int32_t mode, int32_t bands, std::initializer_list<double> boundaries,
          double steepness, int32_t frameSize = 1024) {
    s.mode = mode;
    s.bands = bands;
    s.frameSize = frameSize;
    s.sampleRate = kSpectralSplitterRate;
    s.steepness = steepness;
    for (double b : boundaries) { s.boundaries.Add(b); }
}

// Runs a mono signal through every band in blocks; returns one output per band.
std::vector<std::vector<float>> Split(KSpectralSplitter& splitter, const std::vector<float>& x, int block) {
    std::vector<std::vector<float>> y(static_cast<std::size_t>(splitter.GetBandCount()),
                                      std::vector<float>(x.size(), 77.0f));
    for (std::size_t at = 0; at < x.size(); at += block) {
        const int32_t count = static_cast<int32_t>(std::min<std::size_t>(block, x.size() - at));
        const float* in[1] = {x.data() + at};
        for (int32_t b = 0; b < splitter.GetBandCount(); ++b) {
            float* out[1] = {y[b].data() + at};
            splitter.Process(b, in, out, count);
        }
    }
    return y;
}

double Energy(const std::vector<float>& x, std::size_t from) {
    double e = 0.0;
    for (std::size_t i = from; i < x.size(); ++i) { e += static_cast<double>(x[i]) * x[i]; }
    return e;
}

TEST(KSpectralSplitterTest, TwoBandsCrossAtMinusSixDecibels) {
    KSpectralSplitter s;
    const double boundary = -20.0;
    s.SetBandEdges(2, &boundary, 1.0);
    EXPECT_DOUBLE_EQ(s.UpperEdges()[0], -14.0);
    EXPECT_DOUBLE_EQ(s.LowerEdges()[0], -26.0);
    EXPECT_DOUBLE_EQ(s.BandGainDb(0, -20.0), -6.0);
    EXPECT_DOUBLE_EQ(s.BandGainDb(1, -20.0), -6.0);
    EXPECT_DOUBLE_EQ(s.BandGainDb(0, -40.0), 0.0);
    EXPECT_DOUBLE_EQ(s.BandGainDb(1, -40.0), -26.0);

    // The magnitude of a negative steepness is used in the sums as well.
    s.SetBandEdges(2, &boundary, -1.0);
    EXPECT_DOUBLE_EQ(s.BandGainDb(1, -40.0), -26.0);
    EXPECT_DOUBLE_EQ(s.BandGainDb(0, -20.0), -6.0);
}

TEST(KSpectralSplitterTest, SteepnessSetsTheEdgeWidth) {
    KSpectralSplitter s;
    const double boundary = 0.0;
    s.SetBandEdges(2, &boundary, 10.1);
    EXPECT_NEAR(s.UpperEdges()[0], 0.594, 5e-4);
    EXPECT_NEAR(s.LowerEdges()[0], -0.594, 5e-4);
    s.SetBandEdges(2, &boundary, 0.1);
    EXPECT_NEAR(s.UpperEdges()[0], 60.0, 1e-9);
    EXPECT_NEAR(s.LowerEdges()[0], -60.0, 1e-9);
}

TEST(KSpectralSplitterTest, ZeroSteepnessKeepsEdgesAndGainsFinite) {
    KSpectralSplitter s;
    const double boundary = -20.0;
    for (double steepness : {0.0, -0.0, static_cast<double>(NAN)}) {
        s.SetBandEdges(2, &boundary, steepness);
        EXPECT_EQ(s.GetSteepness(), KSpectralSplitter::kMinimumSteepness);
        EXPECT_TRUE(std::isfinite(s.UpperEdges()[0]));
        EXPECT_TRUE(std::isfinite(s.LowerEdges()[0]));
        EXPECT_NEAR(s.BandGainDb(0, -20.0), -6.0, 1e-9);
        EXPECT_TRUE(std::isfinite(s.BandGainDb(1, -300.0)));
    }

    KSpectralSplitterSettings settings;
    Fill(settings, KSpectralSplitterSettings::kLevel, 2, {-20.0}, 0.0);
    KSpectralSplitter splitter;
    splitter.Configure(settings);
    splitter.Reset();
    const auto y = Split(splitter, SpectralSplitterSine(1000.0, 8192, 0.5), 256);
    for (const auto& band : y) {
        for (float v : band) { ASSERT_TRUE(std::isfinite(v)); }
    }
}

TEST(KSpectralSplitterTest, MiddleBandTakesTheRangeBetweenItsBoundaries) {
    KSpectralSplitter s;
    const double boundaries[2] = {-40.0, -20.0};
    s.SetBandEdges(3, boundaries, 1.0);
    EXPECT_DOUBLE_EQ(s.BandGainDb(1, -30.0), 0.0);
    EXPECT_DOUBLE_EQ(s.BandGainDb(1, -20.0), -6.0);
    EXPECT_DOUBLE_EQ(s.BandGainDb(1, -40.0), -6.0);
    // Edges -46 / -34 and -26 / -14.
    EXPECT_DOUBLE_EQ(s.BandGainDb(0, -30.0), -16.0);
    EXPECT_DOUBLE_EQ(s.BandGainDb(2, -30.0), -16.0);
    EXPECT_DOUBLE_EQ(s.BandGainDb(0, 0.0), -46.0 - 26.0);
}

TEST(KSpectralSplitterTest, OneBandIsTheInputDelayedByTheFrameSize) {
    KSpectralSplitterSettings settings;
    Fill(settings, KSpectralSplitterSettings::kLevel, 1, {}, 1.0, 256);
    KSpectralSplitter splitter;
    splitter.Configure(settings);
    splitter.Reset();
    std::vector<float> x = SpectralSplitterSine(700.0, 3000, 0.4);
    for (int i = 0; i < 3000; ++i) { x[i] += static_cast<float>(0.2 * std::sin(0.05 * i * i / 3000.0)); }
    const auto y = Split(splitter, x, 100);
    for (std::size_t i = 0; i < x.size(); ++i) {
        const float expected = i < 256 ? 0.0f : x[i - 256];
        ASSERT_NEAR(y[0][i], expected, 1e-4) << i;
    }
    EXPECT_EQ(splitter.GetLatency(), 256);
}

TEST(KSpectralSplitterTest, LevelModeSendsLoudBinsUpAndQuietBinsDown) {
    for (double amplitude : {1.0, 0.001}) {
        KSpectralSplitterSettings settings;
        // The peak bin's measure is 20 log10(a * sqrt(N) / 4): 18 dB and -42 dB.
        Fill(settings, KSpectralSplitterSettings::kLevel, 2, {0.0}, 1.0);
        KSpectralSplitter splitter;
        splitter.Configure(settings);
        splitter.Reset();
        const auto y = Split(splitter, SpectralSplitterSine(1500.0, 16384, amplitude), 512);
        const double low = Energy(y[0], 2048);
        const double high = Energy(y[1], 2048);
        if (amplitude > 0.5) {
            EXPECT_GT(high, 50.0 * low);
        } else {
            EXPECT_GT(low, 50.0 * high);
        }
    }
}

TEST(KSpectralSplitterTest, TransientModeSendsSteadyToneLowAndOnsetHigh) {
    KSpectralSplitterSettings settings;
    Fill(settings, KSpectralSplitterSettings::kTransient, 2, {-20.0}, 1.0, 512);
    settings.channels = 1;
    settings.stride = 0;
    KSpectralSplitter splitter;
    splitter.Configure(settings);
    EXPECT_EQ(settings.stride, 1) << "raised to the channel count";
    ASSERT_EQ(splitter.Detectors().Count(), 1);
    ASSERT_EQ(splitter.Detectors()[0].Count(), 256);
    EXPECT_NEAR(splitter.Detectors()[0][5].GetFrameRate(), kSpectralSplitterRate / 128.0, 1e-9);
    splitter.Reset();

    std::vector<float> x(24000, 0.0f);
    const std::vector<float> tone = SpectralSplitterSine(2000.0, 12000, 0.5);
    std::copy(tone.begin(), tone.end(), x.begin() + 12000);
    const auto y = Split(splitter, x, 256);
    // Shortly after the onset (plus the frame delay) the high band carries it;
    // once the tone is steady it has moved to the low band.
    const std::size_t onset = 12000 + 512;
    double highOnset = 0.0, lowOnset = 0.0, highLate = 0.0, lowLate = 0.0;
    for (std::size_t i = onset; i < onset + 1024; ++i) {
        highOnset += y[1][i] * y[1][i];
        lowOnset += y[0][i] * y[0][i];
    }
    for (std::size_t i = 20000; i < 24000; ++i) {
        highLate += y[1][i] * y[1][i];
        lowLate += y[0][i] * y[0][i];
    }
    EXPECT_GT(highOnset, lowOnset);
    EXPECT_GT(lowLate, 100.0 * highLate);
}

TEST(KTransientDetectorTest, SteadyLevelDecaysAndAStepRisesToTheCap) {
    KTransientDetector d;
    d.Configure(0.05, 0.01, 375.0);
    EXPECT_EQ(d.GetLength(), 18);
    EXPECT_NEAR(d.GetCeiling(), KTransientDetector::CeilingFor(0.05), 0.0);
    EXPECT_NEAR(d.GetDecay(), std::exp(-1.0 / 3.75), 1e-12);
    float last = 1.0f;
    for (int i = 0; i < 200; ++i) { last = d.Process(0.25f); }
    EXPECT_LT(last, 1e-6f);
    EXPECT_EQ(d.Process(1000.0f), 1.0f);
    d.Reset();
    EXPECT_EQ(d.GetEnvelope(), 0.0);

    KTransientDetector immediate;
    immediate.Configure(0.0, 0.0, 375.0);
    EXPECT_EQ(immediate.GetLength(), 1);
    EXPECT_EQ(immediate.GetDecay(), 0.0);
}

TEST(KSpectralSplitterTest, BadSettingsThrowBeforeAnythingChanges) {
    KSpectralSplitter splitter;
    KSpectralSplitterSettings settings;
    Fill(settings, KSpectralSplitterSettings::kLevel, 3, {-20.0}, 1.0);
    EXPECT_THROW(splitter.Configure(settings), KException);  // two boundaries needed
    settings.boundaries.Add(-10.0);
    settings.frameSize = 1000;
    EXPECT_THROW(splitter.Configure(settings), KException);
    settings.frameSize = 1024;
    settings.mode = 2;
    EXPECT_THROW(splitter.Configure(settings), KException);
    EXPECT_EQ(splitter.GetBandCount(), 0);

    // A band that does not exist writes silence.
    settings.mode = KSpectralSplitterSettings::kLevel;
    splitter.Configure(settings);
    splitter.Reset();
    const std::vector<float> x = SpectralSplitterSine(100.0, 64, 0.5);
    std::vector<float> y(64, 3.0f);
    const float* in[1] = {x.data()};
    float* out[1] = {y.data()};
    splitter.Process(0, in, out, 64);
    splitter.Process(3, in, out, 64);
    for (float v : y) { EXPECT_EQ(v, 0.0f); }
}

TEST(KSpectralSplitterTest, ProcessMakesNoHeapCallAfterTheFirstBlock) {
    KSpectralSplitterSettings settings;
    Fill(settings, KSpectralSplitterSettings::kTransient, 3, {-30.0, -10.0}, 2.0);
    settings.channels = 2;
    settings.tilt = 3.0;
    settings.smoothing = 3;
    KSpectralSplitter splitter;
    splitter.Configure(settings);
    splitter.Reset();
    const std::vector<float> x = SpectralSplitterSine(440.0, 4096, 0.5);
    std::vector<float> left(512), right(512);
    const float* in[2] = {x.data(), x.data()};
    float* out[2] = {left.data(), right.data()};
    for (int b = 0; b < 3; ++b) { splitter.Process(b, in, out, 512); }
    testsupport::AllocationCounter counter;
    for (int at = 512; at < 4096; at += 512) {
        const float* block[2] = {x.data() + at, x.data() + at};
        for (int b = 0; b < 3; ++b) { splitter.Process(b, block, out, 512); }
    }
    EXPECT_EQ(counter.Allocations(), 0u);
}

}  // namespace
