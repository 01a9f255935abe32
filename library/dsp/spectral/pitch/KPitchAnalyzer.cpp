#include "dsp/spectral/pitch/KPitchAnalyzer.h"

KPitchAnalyzer::KPitchAnalyzer() { SetOverlap(0.5); }

KPitchAnalyzer::~KPitchAnalyzer() = default;

void KPitchAnalyzer::Setup() {
    KFFTAnalyzer::Setup();
    if (sampleRate_ >= 1.0) {
        analysis_.Setup(overlap_, sampleRate_, frameSize_);
        KFFTAnalyzer::Reset();
    }
}

void KPitchAnalyzer::Reset() { KFFTAnalyzer::Reset(); }

void KPitchAnalyzer::OnFrame(int32_t n, const float* frame) { ProcessFrame(n, frame); }

void KPitchAnalyzer::OnSpectrum(int32_t n, float* spectrum) { ProcessSpectrum(n, spectrum); }

void KPitchAnalyzer::ProcessFrame(int32_t n, const float* samples) {
    KSpectrumAnalysis& a = analysis_;
    const bool low = a.GetMaximumFrequency() < 5001.0;
    a.SetFollowPeak(low);
    if (!low) { return; }
    int32_t bin = -1;
    const int32_t period = a.EstimatePeriod(n, samples, &bin, a.Transform());
    a.SetPeakBin(bin);
    // A period that points at 500 Hz or more (by the previous frame's bin
    // frequencies) is left to the harmonic search.
    const KDspArray<double>& frequencies = a.Frequencies();
    if (bin >= 1 && bin < frequencies.Count() && frequencies.Data()[bin] >= 500.0) {
        a.SetFollowPeak(false);
        a.SetPeakBin(-1);
    } else {
        a.SetFollowPeak(period > 0);
    }
}

void KPitchAnalyzer::ProcessSpectrum(int32_t n, const float* spectrum) {
    KSpectrumAnalysis& a = analysis_;
    if (n != a.GetSize()) { return; }
    const int32_t upper = a.GetHarmonics() < 2 ? a.GetLastBin() : n / 2;
    a.AnalyzeSpectrum(spectrum, a.GetFirstBin(), upper);
    a.DetectPitch();
}
