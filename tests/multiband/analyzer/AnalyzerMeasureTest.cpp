// The analyzer measured on audio through the dynamics engine, the way an
// editor would show it: the engine's input (channel A) as the display curve,
// with the input options on (a fresh analyzer has none and shows the output).
#include "multiband/analyzer/KSpectrumAnalyzer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "support/SignalTestSupport.h"
#include "support/VandrelTestEngine.h"

namespace {

constexpr double kAnalyzerMeasureRate = 48000.0;

double AnalyzerMeasureDb(double x) { return 20.0 * std::log10(x); }

// The engine's analyzer shown with its input and side-chain inputs fed.
KSpectrumAnalyzer& ShownWithItsInputs(testsupport::VandrelTestEngine& e) {
    KSpectrumAnalyzer& a = e.engine->Analyzer();
    a.SetOptions(static_cast<uint8_t>(a.Options() | KSpectrumAnalyzerSettings::kFirstInputOption |
                                      KSpectrumAnalyzerSettings::kThirdInputOption));
    return a;
}

// Runs x through the engine in blocks, the analysis draining as it goes.
void RunThrough(testsupport::VandrelTestEngine& e, const std::vector<float>& x) {
    KSpectrumAnalyzer& a = e.engine->Analyzer();
    constexpr size_t kPiece = 8192;
    for (size_t done = 0; done < x.size(); done += kPiece) {
        const std::vector<float> piece(x.begin() + static_cast<std::ptrdiff_t>(done),
                                       x.begin() + static_cast<std::ptrdiff_t>(std::min(x.size(), done + kPiece)));
        e.Run({piece, piece}, 512);
        a.ProcessPending();
    }
}

TEST(AnalyzerMeasure, SineShowsItsFrequencyAndLevel) {
    testsupport::VandrelTestEngine e(kAnalyzerMeasureRate, 2);
    KSpectrumAnalyzer& a = ShownWithItsInputs(e);
    a.SetBackgroundAnalysis(false);
    a.SetDisplayed(true);
    a.Configure(true);
    RunThrough(e, testsupport::SineWave(1000.0, kAnalyzerMeasureRate, 48000, 0.5));
    std::vector<float> curve(KSpectrumEngine::kPoints);
    a.GetSpectrum(a.ChannelA(), curve.data(), 0, 0.0);
    const auto peak = static_cast<size_t>(std::max_element(curve.begin(), curve.end()) - curve.begin());
    const double binHz = kAnalyzerMeasureRate / a.FftSize();
    const double hz = a.Mapper().Frequencies()[peak];
    RecordProperty("peak_hz", std::to_string(hz));
    RecordProperty("level_db", std::to_string(AnalyzerMeasureDb(curve[peak])));
    EXPECT_NEAR(hz, 1000.0, binHz);
    EXPECT_NEAR(AnalyzerMeasureDb(curve[peak]), AnalyzerMeasureDb(0.5), 0.5);
}

TEST(AnalyzerMeasure, PinkNoiseReadsFlatWithTheDefaultSlope) {
    testsupport::VandrelTestEngine e(kAnalyzerMeasureRate, 2);
    KSpectrumAnalyzer& a = ShownWithItsInputs(e);
    a.SetBackgroundAnalysis(false);
    a.SetDisplayed(true);
    a.Settings().curveEnabled = {false, true, false, false};  // the long-term average
    a.Settings().slope = 3.0;
    a.Configure(true);
    RunThrough(e, testsupport::PinkNoise(480000, 7));
    std::vector<float> curve(KSpectrumEngine::kPoints);
    a.GetSpectrum(a.ChannelA(), curve.data(), 1, 0.0);
    KSpectrumCurveSettings processing;
    a.BindCurveSettings(processing, true);
    processing.Process(curve.data());
    // Octave by octave from 40 Hz to 10 kHz: the mean level of each octave.
    const std::vector<double>& f = a.Mapper().Frequencies();
    std::vector<double> octaves;
    for (double lo = 40.0; lo < 10000.0; lo *= 2.0) {
        double sum = 0.0;
        int n = 0;
        for (size_t i = 0; i < f.size(); ++i) {
            if (f[i] >= lo && f[i] < 2.0 * lo) {
                sum += AnalyzerMeasureDb(curve[i]);
                ++n;
            }
        }
        octaves.push_back(sum / n);
    }
    const auto [lo, hi] = std::minmax_element(octaves.begin(), octaves.end());
    RecordProperty("spread_db", std::to_string(*hi - *lo));
    EXPECT_LT(*hi - *lo, 1.0);
}

}  // namespace
