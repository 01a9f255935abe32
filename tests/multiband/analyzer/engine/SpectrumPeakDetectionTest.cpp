// Peak detection of the frame analysis: which bins keep their level and by
// how much the rest drops, on short hand-made spectra and on analysed sines.
#include "multiband/analyzer/engine/SpectrumPeakDetection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>
#include <vector>

#include "multiband/analyzer/KSpectrumAnalyzer.h"
#include "multiband/analyzer/engine/KSpectrumEngine.h"
#include "support/SignalTestSupport.h"

namespace {

float Attenuation(double amount) { return static_cast<float>(std::exp2(-19.931568569324174 * amount)); }

TEST(SpectrumPeakDetection, AttenuationIsTenToMinusSixTimesTheAmount) {
    for (double amount : {1.0, 0.5, 0.25}) EXPECT_NEAR(Attenuation(amount) / std::pow(10.0, -6.0 * amount), 1.0, 1e-6);
}

struct ShapeCase {
    const char* name;
    std::vector<float> bins;
    double thresholdDb;
    std::set<int32_t> kept;
};

class PeakShapes : public testing::TestWithParam<ShapeCase> {};

TEST_P(PeakShapes, OnlyTwoSidedPeaksAboveTheThresholdKeepTheirLevel) {
    const ShapeCase& p = GetParam();
    std::vector<float> x = p.bins;
    spectrum::KeepPeaks(x.data(), static_cast<int32_t>(x.size()), 1.0, p.thresholdDb);
    const float a = Attenuation(1.0);
    for (size_t k = 0; k < x.size(); ++k) {
        const float expected = p.kept.count(static_cast<int32_t>(k)) ? p.bins[k] : p.bins[k] * a;
        EXPECT_EQ(x[k], expected) << p.name << " bin " << k;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Spectra, PeakShapes,
    testing::Values(ShapeCase{"peak in five bins", {1, 2, 3, 2, 1}, -40.0, {2}},
                    ShapeCase{"peak not above the threshold", {1, 2, 3, 2, 1}, 0.0, {}},
                    ShapeCase{"rising over one bin only", {2, 1, 3, 2, 1}, -40.0, {}},
                    ShapeCase{"falling over one bin only", {1, 2, 3, 1, 2}, -40.0, {}},
                    ShapeCase{"plateau", {1, 2, 3, 3, 2, 1}, -40.0, {}},
                    ShapeCase{"four bins are too short", {1, 3, 2, 1}, -40.0, {}},
                    ShapeCase{"peaks at the scan's ends", {0, 1, 2, 1, 0, 1, 2, 1, 0}, -40.0, {2, 6}},
                    ShapeCase{"small peak under a -6 dB threshold", {0, 1, 4, 1, 0, 1, 1.5f, 1, 0}, -6.0, {2}},
                    ShapeCase{"small peak over a -20 dB threshold", {0, 1, 4, 1, 0, 1, 1.5f, 1, 0}, -20.0, {2, 6}}),
    [](const testing::TestParamInfo<ShapeCase>& info) { return "Case" + std::to_string(info.index); });

TEST(SpectrumPeakDetection, NoAmountLeavesTheSpectrumAlone) {
    const std::vector<float> bins = {1, 2, 3, 2, 1, 0.5f};
    for (double amount : {0.0, 1e-11, -1.0, std::nan("")}) {
        std::vector<float> x = bins;
        spectrum::KeepPeaks(x.data(), static_cast<int32_t>(x.size()), amount, -40.0);
        EXPECT_EQ(x, bins) << amount;
    }
}

constexpr double kSpectrumPeakDetectionRate = 48000.0;
constexpr int32_t kSpectrumPeakDetectionFft = 4096;

// One frame of sines (bin number, amplitude) through the engine's analysis.
std::vector<float> Analyse(KSpectrumEngine& e, const std::vector<std::pair<double, double>>& tones, double amount,
                           double thresholdDb) {
    std::vector<float> frame(kSpectrumPeakDetectionFft, 0.0f);
    for (int32_t i = 0; i < kSpectrumPeakDetectionFft; ++i) {
        double v = 0.0;
        for (const auto& [bin, amplitude] : tones)
            v += amplitude * std::sin(2.0 * std::numbers::pi * bin * i / kSpectrumPeakDetectionFft);
        frame[static_cast<size_t>(i)] = static_cast<float>(v);
    }
    e.SetPeakDetection(amount, thresholdDb);
    const float* m = e.AnalyseFrame(frame.data());
    return std::vector<float>(m, m + kSpectrumPeakDetectionFft / 2);
}

struct SpectrumPeakDetectionSineCase {
    const char* name;
    std::vector<std::pair<double, double>> tones;
    double amount;
    double thresholdDb;
    std::set<int32_t> kept;
};

class PeakSines : public testing::TestWithParam<SpectrumPeakDetectionSineCase> {};

TEST_P(PeakSines, EachToneKeepsItsBinAndEverythingElseDrops) {
    const SpectrumPeakDetectionSineCase& p = GetParam();
    KSpectrumEngine e;
    e.Resize(kSpectrumPeakDetectionRate, kSpectrumPeakDetectionFft, 20000.0, 0.0, 2);
    const std::vector<float> plain = Analyse(e, p.tones, 0.0, p.thresholdDb);
    const std::vector<float> detected = Analyse(e, p.tones, p.amount, p.thresholdDb);
    const float a = Attenuation(p.amount);
    for (size_t k = 0; k < plain.size(); ++k) {
        const float expected = p.kept.count(static_cast<int32_t>(k)) ? plain[k] : plain[k] * a;
        ASSERT_EQ(detected[k], expected) << p.name << " bin " << k;
    }
    // The tone's neighbours, which the window spreads it into, drop too.
    for (int32_t k : p.kept) EXPECT_GT(plain[static_cast<size_t>(k + 1)], 0.1f * plain[static_cast<size_t>(k)]);
}

INSTANTIATE_TEST_SUITE_P(
    Tones, PeakSines,
    testing::Values(SpectrumPeakDetectionSineCase{"centred sine", {{100.0, 1.0}}, 1.0, -40.0, {100}},
                    SpectrumPeakDetectionSineCase{"sine between bins", {{100.3, 0.5}}, 1.0, -40.0, {100}},
                    SpectrumPeakDetectionSineCase{"two sines", {{100.0, 1.0}, {300.0, 0.1}}, 1.0, -40.0, {100, 300}},
                    SpectrumPeakDetectionSineCase{
                        "quiet sine under the threshold", {{100.0, 1.0}, {300.0, 0.1}}, 1.0, -10.0, {100}},
                    SpectrumPeakDetectionSineCase{"half the amount", {{700.0, 0.25}}, 0.5, -40.0, {700}}),
    [](const testing::TestParamInfo<SpectrumPeakDetectionSineCase>& info) {
        return "Case" + std::to_string(info.index);
    });

// The stored setting reaches the analysis: a tone over faint noise keeps its
// bin's level while the noise elsewhere falls by some 120 dB.
TEST(SpectrumPeakDetection, AnalyzerSettingLowersEverythingButTheTone) {
    auto analyse = [](double amount) {
        KSpectrumAnalyzer a;
        a.SetDisplayed(true);
        a.Settings().peakDetection = amount;
        a.SetSampleRate(kSpectrumPeakDetectionRate);
        std::vector<float> x = testsupport::SineWave(1500.0, kSpectrumPeakDetectionRate, 48000, 0.5);
        const std::vector<float> noise = testsupport::UniformNoise(48000, 3);
        for (size_t i = 0; i < x.size(); ++i) x[i] += 1e-2f * noise[i];
        for (size_t done = 0; done < x.size(); done += 512) {
            const float* b[1] = {x.data() + done};
            a.FeedSignal(1, b, static_cast<int32_t>(std::min<size_t>(512, x.size() - done)), 1);
            a.ProcessPending();
        }
        const KSpectrumAccumulator* k = a.ChannelA().Analyzer(0, 0);
        std::vector<float> logBins(static_cast<size_t>(k != nullptr ? k->Bins() : 0));
        if (k != nullptr) k->Output(logBins.data());
        return logBins;
    };
    const std::vector<float> plain = analyse(0.0);
    const std::vector<float> detected = analyse(1.0);
    ASSERT_EQ(plain.size(), static_cast<size_t>(kSpectrumPeakDetectionFft / 2));
    ASSERT_EQ(detected.size(), plain.size());
    const size_t tone = 128;  // 1500 Hz in bins of 48000 / 4096 Hz
    EXPECT_EQ(detected[tone], plain[tone]);
    const double dbPerLn = 20.0 / std::numbers::ln10;
    for (size_t bin : {tone - 1, tone + 1, size_t{512}, size_t{1500}})
        EXPECT_LT(detected[bin] * dbPerLn, plain[bin] * dbPerLn - 100.0) << bin;
}

}  // namespace
