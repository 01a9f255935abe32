#pragma once
// Pitch detector over an overlapping-frame analyser: every frame goes to the
// period estimate before it is windowed, every spectrum to the spectrum
// analysis, which updates the detected frequency. Owners set the frame size,
// overlap (0.5 after construction) and sample rate on the analyser, the
// detection settings on Analysis(), call Setup, feed blocks with Process and
// read Analysis().GetDetectedFrequency().
#include "dsp/spectral/frames/KFFTAnalyzer.h"
#include "dsp/spectral/pitch/KSpectrumAnalysis.h"

#include <cstdint>

class KPitchAnalyzer : public KFFTAnalyzer {
public:
    KPitchAnalyzer();
    ~KPitchAnalyzer() override;

    // The analyser's set-up; then, with a sample rate of at least 1, the
    // analysis's Setup with the analyser's overlap, rate and frame size, and
    // the analyser's Reset.
    void Setup() override;
    void Reset() override;

    // The frame hook: chooses between following the last peak and the
    // harmonic search from the period estimate of the frame.
    void ProcessFrame(int32_t n, const float* samples);
    // The spectrum hook: AnalyzeSpectrum over the searched bins, DetectPitch.
    void ProcessSpectrum(int32_t n, const float* spectrum);

    KSpectrumAnalysis& Analysis() { return analysis_; }
    const KSpectrumAnalysis& Analysis() const { return analysis_; }

protected:
    void OnFrame(int32_t n, const float* frame) override;
    void OnSpectrum(int32_t n, float* spectrum) override;

private:
    KSpectrumAnalysis analysis_;
};
