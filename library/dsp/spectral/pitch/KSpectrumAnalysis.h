#pragma once
// Pitch detection from the successive spectra of an overlapping short-time
// analysis. Per frame it estimates each bin's true frequency from the phase
// advance between frames (a phase vocoder), measures the bin magnitudes,
// finds the bin of the fundamental by one of three searches, checks it
// against its harmonics, and accepts it only when it lies in the frequency
// range and has been stable for a number of frames. The result is a
// frequency in Hz (-1 before the first detection) and the bin it came from.
//
// Spectra are the N floats of a forward real transform in the packed real
// order of KFFT, read as N/2 complex values; the first pairs the real bins 0
// and N/2, so bin 0 mixes the two and bins 1 ... N/2 - 1 are the true bins.
//
// Owners call Setup when the FFT size, the overlap or the sample rate
// changes, UpdateFrameCount after a change of the hold time,
// UpdateSmoothing after a change of the smoothing and UpdateBinRange after a
// change of the frequency limits. After Setup nothing allocates but the
// period estimate's transform on its first use; its work area comes from the
// pooled buffers.
#include "dsp/support/KDspArray.h"
#include "dsp/support/KFloatArray.h"
#include "platform/fft/KFFT.h"

#include <cstdint>

class KSpectrumAnalysis {
public:
    enum Mode : int32_t { kAutomatic = 0, kHarmonicSearch = 1, kLargestBin = 2 };

    // Idle (sample rate 0): overlap 0.875, smoothing 1, mode 0, level gate
    // off (-1), 20 ... 1000 Hz, no harmonics check, no octave products.
    KSpectrumAnalysis();
    ~KSpectrumAnalysis();
    KSpectrumAnalysis(const KSpectrumAnalysis&) = delete;
    KSpectrumAnalysis& operator=(const KSpectrumAnalysis&) = delete;

    // Stores the three, derives the frame geometry, lays out the arrays for
    // N/2 bins and starts a fresh detection (no peak, no result); then
    // UpdateFrameCount, UpdateSmoothing and UpdateBinRange. Throws KException
    // (code 2) for a negative size.
    void Setup(double overlap, double sampleRate, int32_t size);
    // Stable frames = round(rate * hold time / hop), ties to even. Returns
    // the sample rate. Nothing while not set up (rate below 1, or N 0).
    double UpdateFrameCount();
    // The slew limit: off for a smoothing of 1 (within 1e-10) or more.
    void UpdateSmoothing();
    // First and last bin searched from the frequency limits.
    void UpdateBinRange();

    // Phases, bin frequencies (bins from ... min(to, N/2) - 1), magnitudes
    // and the octave products of one spectrum of N floats.
    void AnalyzeSpectrum(const float* spectrum, int32_t from, int32_t to);
    // Period in samples of count samples from their autocorrelation, or -1
    // for a silent frame; writes count / period (or -1) to *outBin.
    int32_t EstimatePeriod(int32_t count, const float* samples, int32_t* outBin, KFFT& transform);
    // Uphill walk from the last peak; returns a bin in from ... min(to, N/2 - 1).
    int32_t FollowPeak(int32_t from, int32_t to);
    // Harmonic-weighted peak search with subharmonic tests; -1 when none.
    int32_t FindHarmonicPeak();
    // Accepts the frequency of bin b (median over its harmonics when asked),
    // slew-limited when the slew limit is on.
    void ConfirmPitch(int32_t bin);
    // Level gate, peak search by mode, range test, stability test.
    void DetectPitch();

    // Settings.
    void SetHoldTime(double seconds) { holdTime_ = seconds; }
    double GetHoldTime() const { return holdTime_; }
    void SetSmoothing(double smoothing) { smoothing_ = smoothing; }
    double GetSmoothing() const { return smoothing_; }
    void SetMode(int32_t mode) { mode_ = mode; }
    int32_t GetMode() const { return mode_; }
    void SetLevelGate(double gate) { levelGate_ = gate; }
    double GetLevelGate() const { return levelGate_; }
    void SetMinimumFrequency(double hz) { minimumFrequency_ = hz; }
    double GetMinimumFrequency() const { return minimumFrequency_; }
    void SetMaximumFrequency(double hz) { maximumFrequency_ = hz; }
    double GetMaximumFrequency() const { return maximumFrequency_; }
    void SetHarmonics(int32_t harmonics) { harmonics_ = harmonics; }
    int32_t GetHarmonics() const { return harmonics_; }
    void SetOctaveProducts(int32_t products) { octaveProducts_ = products; }
    int32_t GetOctaveProducts() const { return octaveProducts_; }

    // Derived values and state.
    int32_t GetSize() const { return size_; }
    double GetOverlap() const { return overlap_; }
    int32_t GetOverlapSamples() const { return overlapSamples_; }
    double GetSampleRate() const { return sampleRate_; }
    int32_t GetFirstBin() const { return firstBin_; }
    int32_t GetLastBin() const { return lastBin_; }
    double GetPhaseAdvance() const { return phaseAdvance_; }
    double GetBinWidth() const { return binWidth_; }
    double GetBinPeriod() const { return binPeriod_; }
    int32_t GetStableFrames() const { return stableFrames_; }
    int32_t GetCountdown() const { return countdown_; }
    double GetCandidate() const { return candidate_; }
    double GetSlew() const { return slew_; }
    bool IsSlewOn() const { return slewOn_; }
    float GetMaximum() const { return maximum_; }

    // The last peak found (start of FollowPeak); the frame hook writes it too.
    int32_t GetPeakBin() const { return peakBin_; }
    void SetPeakBin(int32_t bin) { peakBin_ = bin; }
    // Whether mode 0 follows the last peak instead of the harmonic search.
    bool GetFollowPeak() const { return followPeak_; }
    void SetFollowPeak(bool follow) { followPeak_ = follow; }

    // The result: -1 before the first detection.
    int32_t GetDetectedBin() const { return detectedBin_; }
    double GetDetectedFrequency() const { return detectedFrequency_; }

    KFFT& Transform() { return transform_; }
    // Per-bin arrays of the current frame (N/2 entries each). The magnitudes
    // and frequencies are writable so that owners (and tests) can search
    // prepared spectra.
    KFloatArray& Magnitudes() { return magnitudes_; }
    const KFloatArray& Phases() const { return phases_; }
    KDspArray<double>& Frequencies() { return frequencies_; }

private:
    int32_t Half() const { return size_ / 2; }
    int32_t WalkUphill(int32_t i, int32_t from, int32_t h) const;

    int32_t size_ = 0;
    double overlap_ = 0.875;
    double overlapRatio_ = 0.0;
    double hopRatio_ = 0.0;
    int32_t overlapSamples_ = 0;
    double sampleRate_ = 0.0;
    int32_t firstBin_ = 0;
    int32_t lastBin_ = 0;
    double phaseAdvance_ = 0.0;
    double binWidth_ = 0.0;
    double binPeriod_ = 0.0;
    int32_t peakBin_ = 0;
    KFFT transform_;
    bool followPeak_ = false;
    KFloatArray magnitudes_;
    KFloatArray phases_;
    KFloatArray work_;
    KDspArray<double> frequencies_;
    KDspArray<double> previousPhases_;
    float maximum_ = 0.0f;
    double candidate_ = 0.0;
    double holdTime_ = 0.0;
    int32_t stableFrames_ = 0;
    int32_t countdown_ = 0;
    double smoothing_ = 1.0;
    double slew_ = 0.0;
    bool slewOn_ = false;
    int32_t mode_ = kAutomatic;
    double levelGate_ = -1.0;
    double minimumFrequency_ = 20.0;
    double maximumFrequency_ = 1000.0;
    int32_t detectedBin_ = -1;
    double detectedFrequency_ = -1.0;
    int32_t harmonics_ = 0;
    int32_t octaveProducts_ = 0;
};
