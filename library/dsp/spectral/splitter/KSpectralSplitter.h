#pragma once
// Spectral band splitter: splits every channel into bands that are ranges of
// a per-bin measure, not of frequency. In level mode each FFT bin goes to the
// band whose level range holds the bin's level (quiet parts low, loud parts
// high); in transient mode by how sharply its level has just risen (steady
// parts low, onsets high). Around each boundary the two neighbouring bands
// cross at -6 dB with a settable steepness, so the bands add up to about the
// input. Output is delayed by the frame size.
//
// Use: fill a KSpectralSplitterSettings, Configure, Reset before a stream,
// then per block Process for band 0 first and then for the other bands with
// the same block.
#include "core/containers/KSmallArray.h"
#include "dsp/spectral/frames/KFFTProcessor.h"
#include "dsp/spectral/splitter/KBandBuffers.h"
#include "dsp/spectral/splitter/KTransientDetector.h"

#include <cstdint>

struct KSpectralSplitterSettings {
    enum Mode : int32_t { kLevel = 0, kTransient = 1 };

    int32_t mode = kTransient;
    int32_t channels = 1;
    // Table stride of the band outputs; Configure raises it to channels.
    int32_t stride = 2;
    // N, a power of two.
    int32_t frameSize = 2048;
    int32_t bands = 0;
    double sampleRate = 0.0;
    double overlap = 0.75;
    // bands - 1 thresholds in dB of the measure, from the lowest band up.
    KSmallArray<double, 8> boundaries;
    // dB of attenuation per dB that the measure lies beyond an edge.
    double steepness = 0.0;
    // dB per octave added to the level measure above 20 Hz.
    double tilt = 0.0;
    // Bins of a centred moving average of the measure; 0 none.
    int32_t smoothing = 0;
    // Seconds of the per-bin average and release in transient mode.
    double averagingTime = 0.05;
    double releaseTime = 0.01;
};

class KSpectralSplitter : public KFFTProcessor {
public:
    // Smallest steepness magnitude: a steepness of 0 would make the edges
    // infinite and the band gains NaN.
    static constexpr double kMinimumSteepness = 1e-6;

    KSpectralSplitter();
    ~KSpectralSplitter() override;

    // Copies the settings, raises settings.stride to the channel count, sets
    // up the processor (one input group, one output group per band), the
    // band edges and, in transient mode, one detector per channel and bin.
    // Throws KException (code 2) for a mode other than 0 or 1, negative
    // counts, fewer boundaries than bands - 1 or a frame size the processor
    // rejects; the splitter is then left as it was.
    void Configure(KSpectralSplitterSettings& settings);
    // The processor's reset and the reset of every detector.
    void Reset() override;
    // For band 0 processes the block into the band buffers; for every band
    // copies that band's channels of the block to outputs. A band outside
    // the configured ones, or a block longer than the one band 0 processed,
    // writes silence.
    void Process(int32_t band, const float* const* inputs, float* const* outputs, int32_t count);

    // Band count and edges: per boundary, boundary +- 6 / |S|, with |S|
    // floored at kMinimumSteepness.
    void SetBandEdges(int32_t bandCount, const double* boundaries, double steepness);

    // The gain in dB that band b gives a bin whose measure is measureDb.
    double BandGainDb(int32_t band, double measureDb) const;

    int32_t GetBandCount() const { return bandCount_; }
    double GetSteepness() const { return steepness_; }
    const KSmallArray<double, 8>& UpperEdges() const { return upperEdges_; }
    const KSmallArray<double, 8>& LowerEdges() const { return lowerEdges_; }
    int32_t GetMode() const { return mode_; }
    KTransientDetectorLists& Detectors() { return detectors_; }
    KBandBuffers& BandBuffers() { return bandBuffers_; }

protected:
    void ProcessSpectrum(float* const* inputSpectra, float* const* outputSpectra, int32_t n) override;

private:
    int32_t bandCount_ = 0;
    KSmallArray<double, 8> upperEdges_;
    KSmallArray<double, 8> lowerEdges_;
    double steepness_ = 0.0;
    // The settings as passed.
    int32_t mode_ = KSpectralSplitterSettings::kTransient;
    int32_t settingsChannels_ = 1;
    int32_t settingsStride_ = 2;
    int32_t settingsFrameSize_ = 2048;
    int32_t settingsBands_ = 0;
    double sampleRate_ = 0.0;
    double settingsOverlap_ = 0.75;
    KSmallArray<double, 8> boundaries_;
    double settingsSteepness_ = 0.0;
    double tilt_ = 0.0;
    int32_t smoothing_ = 0;
    double averagingTime_ = 0.05;
    double releaseTime_ = 0.01;
    KBandBuffers bandBuffers_;
    KTransientDetectorLists detectors_;
};
