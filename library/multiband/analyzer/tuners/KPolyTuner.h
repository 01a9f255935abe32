#pragma once
// KPolyTuner: tunes up to eight strings at once. For every analysed frame it
// lists the spectral peaks and, string by string, looks for a set of peaks
// that forms the string's harmonic series near its target note, choosing the
// candidate whose harmonics line up best. Per string it reports whether the
// string sounds and, once two successive detections agree within a tenth of
// a semitone, by how many semitones it is off its target.
//
// Threads: the analysis thread feeds it (Process). The display reads the
// per-string bytes and doubles without a lock; a frame may mix two states,
// each value being read whole.
#include <array>
#include <cstdint>

#include "dsp/spectral/frames/KFFTAnalyzer.h"
#include "dsp/spectral/pitch/KSpectrumAnalysis.h"
#include "multiband/analyzer/tuners/KTunerSettings.h"

class KPolyTuner : public KFFTAnalyzer {
public:
    static constexpr int32_t kStrings = KTunerSettings::kStrings;
    static constexpr int32_t kMaxCandidates = 256;
    static constexpr double kOverlap = 0.875;

    KPolyTuner();
    ~KPolyTuner() override;

    // Target frequency of each string from its note and "BaseFrequency"; -1
    // for a string set to a negative note.
    void UpdateStringFrequencies();
    // Nothing below 1 Hz. Frame size for the rate (16384 at 48 kHz), the
    // analysis set up for it.
    void SetSampleRate(double rate);
    static int32_t FrameSizeFor(double rate);

    // The detection of one frame from the magnitudes and refined bin
    // frequencies (Hz) of bins 0 .. bins - 1 (bin 0 is not searched).
    void Detect(const float* magnitudes, const double* frequencies, int32_t bins);

    bool Detected(int32_t s) const { return detected_[static_cast<size_t>(s)] != 0; }
    double ShownDeviation(int32_t s) const { return shownDeviation_[static_cast<size_t>(s)]; }
    double LastDeviation(int32_t s) const { return lastDeviation_[static_cast<size_t>(s)]; }
    double StringFrequency(int32_t s) const { return stringFrequency_[static_cast<size_t>(s)]; }
    int32_t PeakCount() const { return peakCount_; }
    double SampleRateSet() const { return rate_; }
    KSpectrumAnalysis& Analysis() { return analysis_; }

    KTunerSettings& Settings() { return *settings_; }
    void SetSettings(KTunerSettings* settings) { settings_ = settings != nullptr ? settings : &ownSettings_; }

protected:
    void OnSpectrum(int32_t n, float* spectrum) override;

private:
    double rate_ = 0.0;
    KSpectrumAnalysis analysis_;
    int32_t peakCount_ = 0;
    std::array<double, kStrings> stringFrequency_ = {};
    std::array<double, kStrings> shownDeviation_ = {};
    std::array<double, kStrings> lastDeviation_ = {};
    std::array<uint8_t, kStrings> detected_ = {};
    KTunerSettings ownSettings_;
    KTunerSettings* settings_ = &ownSettings_;
};
