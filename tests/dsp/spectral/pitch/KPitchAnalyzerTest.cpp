#include "dsp/spectral/pitch/KPitchAnalyzer.h"
#include "dsp/spectral/pitch/KSpectrumAnalysis.h"

#include "core/errors/KException.h"
#include "support/AllocationCounter.h"
#include "support/SignalTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace {

constexpr double kRate = 48000.0;

std::vector<float> Sine(double hz, int n, double amplitude = 0.5) {
    return testsupport::SineWave(hz, kRate, n, amplitude);
}

// A naive (aliasing) sawtooth from -a to a.
std::vector<float> Sawtooth(double hz, int n, double amplitude = 0.5) {
    std::vector<float> x(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double phase = hz * i / kRate;
        x[i] = static_cast<float>(amplitude * (2.0 * (phase - std::floor(phase)) - 1.0));
    }
    return x;
}

void SetUpAnalyzer(KPitchAnalyzer& p, int32_t n) {
    p.SetFrameSize(n);
    p.SetSampleRate(kRate);
    p.Setup();
}

// Feeds the signal in blocks of 512 samples.
void Feed(KPitchAnalyzer& p, const std::vector<float>& x) {
    for (std::size_t at = 0; at < x.size(); at += 512) {
        p.Process(x.data() + at, static_cast<int32_t>(std::min<std::size_t>(512, x.size() - at)));
    }
}

TEST(KSpectrumAnalysisTest, BinRangeFromTheFrequencyLimits) {
    KSpectrumAnalysis a;
    a.Setup(0.5, kRate, 4096);
    EXPECT_EQ(a.GetFirstBin(), 1);  // floor(1.7066)
    EXPECT_EQ(a.GetLastBin(), 86);  // ceil(85.33)
    EXPECT_EQ(a.GetPeakBin(), -1);
    EXPECT_EQ(a.GetDetectedBin(), -1);
    EXPECT_EQ(a.GetDetectedFrequency(), -1.0);

    a.SetMinimumFrequency(5.0);
    a.SetMaximumFrequency(30000.0);
    a.UpdateBinRange();
    EXPECT_EQ(a.GetFirstBin(), 0);
    EXPECT_EQ(a.GetLastBin(), 2047);

    // Limits the wrong way round or not numbers keep first <= last inside the bins.
    a.SetMinimumFrequency(NAN);
    a.SetMaximumFrequency(-5.0);
    a.UpdateBinRange();
    EXPECT_EQ(a.GetFirstBin(), 0);
    EXPECT_EQ(a.GetLastBin(), 0);
}

TEST(KSpectrumAnalysisTest, SlewFromSmoothingHopAndStableFrames) {
    KSpectrumAnalysis a;
    a.SetSmoothing(0.5);
    a.SetHoldTime(4.0 * 128.0 / kRate);
    a.Setup(0.875, kRate, 1024);
    EXPECT_EQ(a.GetOverlapSamples(), 896);
    EXPECT_EQ(a.GetStableFrames(), 4);
    EXPECT_TRUE(a.IsSlewOn());
    EXPECT_NEAR(a.GetSlew(), 0.01344, 1e-12);

    for (double s : {1.0, 0.99999999999}) {
        a.SetSmoothing(s);
        a.UpdateSmoothing();
        EXPECT_FALSE(a.IsSlewOn()) << s;
    }
}

TEST(KSpectrumAnalysisTest, NotSetUpUpdatesDoNothing) {
    KSpectrumAnalysis a;
    a.SetHoldTime(1.0);
    a.SetSmoothing(0.2);
    EXPECT_EQ(a.UpdateFrameCount(), 0.0);
    a.UpdateSmoothing();
    a.UpdateBinRange();
    a.DetectPitch();
    EXPECT_EQ(a.GetStableFrames(), 0);
    EXPECT_FALSE(a.IsSlewOn());
    EXPECT_EQ(a.GetLastBin(), 0);
    EXPECT_THROW(a.Setup(0.5, kRate, -2), KException);
}

// A flat background of 2 with peaks placed so that the harmonic products
// make bin 96 the largest, bins 48 and 24 hold at least a tenth of it and
// the bins around 32 do not.
TEST(KSpectrumAnalysisTest, HarmonicSearchPrefersAQuarterOverAHalf) {
    for (bool quarter : {true, false}) {
        KSpectrumAnalysis a;
        a.SetMinimumFrequency(47.0);
        a.SetMaximumFrequency(9375.0);
        a.Setup(0.5, kRate, 1024);
        ASSERT_EQ(a.GetFirstBin(), 1);
        ASSERT_EQ(a.GetLastBin(), 200);
        float* s = a.Magnitudes().Data();
        for (int k = 0; k < 512; ++k) { s[k] = 2.0f; }
        s[96] = s[192] = s[288] = 100.0f;
        s[48] = 20.0f;
        s[144] = 100.0f;
        s[24] = quarter ? 100.0f : 2.0f;
        s[72] = 100.0f;
        EXPECT_EQ(a.FindHarmonicPeak(), quarter ? 24 : 48);
        EXPECT_EQ(a.GetPeakBin(), quarter ? 24 : 48);
    }
}

TEST(KSpectrumAnalysisTest, QuietSpectrumFindsNoHarmonicPeak) {
    KSpectrumAnalysis a;
    a.Setup(0.5, kRate, 1024);
    a.SetPeakBin(7);
    EXPECT_EQ(a.FindHarmonicPeak(), -1);
    EXPECT_EQ(a.GetPeakBin(), 7);
}

// Mode 2 over prepared magnitudes and bin frequencies.
class StabilityTest : public ::testing::Test {
protected:
    void SetUp() override {
        a.SetMode(KSpectrumAnalysis::kLargestBin);
        a.SetHoldTime(3.0 * 512.0 / kRate);
        a.Setup(0.5, kRate, 1024);
        ASSERT_EQ(a.GetStableFrames(), 3);
    }
    void Frame(double hz) {
        float* s = a.Magnitudes().Data();
        for (int k = 0; k < 512; ++k) { s[k] = 0.0f; }
        s[10] = 50.0f;
        a.Frequencies().Data()[10] = hz;
        a.DetectPitch();
    }
    KSpectrumAnalysis a;
};

TEST_F(StabilityTest, CandidateConfirmedAfterTheFramesAndRestartedByAJump) {
    Frame(200.0);
    EXPECT_EQ(a.GetCountdown(), 3);
    Frame(210.0);
    Frame(180.0);
    EXPECT_EQ(a.GetDetectedFrequency(), -1.0);
    Frame(205.0);
    EXPECT_EQ(a.GetDetectedFrequency(), 205.0);
    EXPECT_EQ(a.GetDetectedBin(), 10);
    EXPECT_EQ(a.GetCountdown(), 3);
    // 20 % down and 25 % up are the limits of the window.
    Frame(400.0);
    EXPECT_EQ(a.GetCandidate(), 400.0);
    EXPECT_EQ(a.GetCountdown(), 3);
    Frame(401.0);
    Frame(402.0);
    Frame(403.0);
    EXPECT_EQ(a.GetDetectedFrequency(), 403.0);
    // Outside the frequency range nothing changes.
    Frame(2000.0);
    EXPECT_EQ(a.GetCandidate(), 403.0);
}

TEST_F(StabilityTest, LargestBinModeNeedsARange) {
    // 468.75 Hz is exactly bin 10.
    a.SetMinimumFrequency(468.75);
    a.SetMaximumFrequency(468.75);
    a.UpdateBinRange();
    ASSERT_EQ(a.GetFirstBin(), a.GetLastBin());
    for (int i = 0; i < 6; ++i) { Frame(468.75); }
    EXPECT_EQ(a.GetDetectedFrequency(), -1.0);
}

TEST(KSpectrumAnalysisTest, SilentFrameGivesNoPeriod) {
    KSpectrumAnalysis a;
    a.Setup(0.5, kRate, 1024);
    const std::vector<float> zeros(1024, 0.0f);
    int32_t bin = 5;
    EXPECT_EQ(a.EstimatePeriod(1024, zeros.data(), &bin, a.Transform()), -1);
    EXPECT_EQ(bin, -1);

    const std::vector<float> x = Sine(480.0, 1024);
    const int32_t period = a.EstimatePeriod(1024, x.data(), &bin, a.Transform());
    EXPECT_NEAR(period, 100, 1);
    EXPECT_EQ(bin, 1024 / period);
}

TEST(KPitchAnalyzerTest, ConstructionAndSetup) {
    KPitchAnalyzer p;
    EXPECT_EQ(p.GetOverlap(), 0.5);
    SetUpAnalyzer(p, 4096);
    EXPECT_EQ(p.Analysis().GetSize(), 4096);
    EXPECT_EQ(p.Analysis().GetOverlapSamples(), 2048);
    EXPECT_EQ(p.Analysis().GetSampleRate(), kRate);
}

TEST(KPitchAnalyzerTest, SilenceLeavesTheResultUnset) {
    KPitchAnalyzer p;
    SetUpAnalyzer(p, 4096);
    Feed(p, std::vector<float>(48000, 0.0f));
    EXPECT_EQ(p.Analysis().GetDetectedFrequency(), -1.0);
    EXPECT_EQ(p.Analysis().GetPeakBin(), -1);
}

TEST(KPitchAnalyzerTest, SineDetectedWithinOneBin) {
    KPitchAnalyzer p;
    SetUpAnalyzer(p, 4096);
    Feed(p, Sine(220.0, 48000));
    const double width = kRate / 4096;
    EXPECT_NEAR(p.Analysis().GetDetectedFrequency(), 220.0, width);
    EXPECT_NEAR(p.Analysis().GetDetectedBin(), 220.0 / width, 1.0);
}

TEST(KPitchAnalyzerTest, SawtoothDetectedAtItsFundamental) {
    for (int32_t mode : {0, 1}) {
        KPitchAnalyzer p;
        p.Analysis().SetMode(mode);
        p.Analysis().SetHarmonics(4);
        SetUpAnalyzer(p, 4096);
        Feed(p, Sawtooth(440.0, 48000));
        EXPECT_NEAR(p.Analysis().GetDetectedFrequency(), 440.0, 440.0 * 0.02) << "mode " << mode;
    }
}

TEST(KPitchAnalyzerTest, NoisySineDetectedAtItsFundamental) {
    std::vector<float> x = Sine(110.0, 96000, 0.5);
    std::mt19937 random(7);
    // White noise 20 dB below the sine's RMS.
    std::normal_distribution<float> noise(0.0f, static_cast<float>(0.5 / std::sqrt(2.0) * 0.1));
    for (float& v : x) { v += noise(random); }
    KPitchAnalyzer p;
    SetUpAnalyzer(p, 4096);
    Feed(p, x);
    EXPECT_NEAR(p.Analysis().GetDetectedFrequency(), 110.0, 110.0 * 0.02);
}

TEST(KPitchAnalyzerTest, SlewLimitMovesTheResultInSteps) {
    KPitchAnalyzer p;
    p.Analysis().SetSmoothing(0.1);
    SetUpAnalyzer(p, 2048);
    Feed(p, Sine(220.0, 24000));
    const double before = p.Analysis().GetDetectedFrequency();
    ASSERT_NEAR(before, 220.0, 25.0);
    // Four frames of the octave: the result rises by at most the slew per
    // confirmation instead of jumping to 440 Hz.
    Feed(p, Sine(440.0, 4096));
    const double slew = p.Analysis().GetSlew();
    const double after = p.Analysis().GetDetectedFrequency();
    EXPECT_GT(after, before);
    EXPECT_LE(std::log10(after) - std::log10(before), 4.0 * slew + 1e-12);
}

TEST(KPitchAnalyzerTest, ProcessingMakesNoHeapCallAfterWarmUp) {
    KPitchAnalyzer p;
    SetUpAnalyzer(p, 2048);
    const std::vector<float> x = Sine(330.0, 8192);
    Feed(p, x);
    testsupport::AllocationCounter counter;
    Feed(p, x);
    EXPECT_EQ(counter.Allocations(), 0u);
}

}  // namespace
