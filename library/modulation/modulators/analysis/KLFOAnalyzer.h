#pragma once
// KLFOAnalyzer: the input analysis a follower or envelope modulator owns:
// its band-pass (a side-chain filter per channel), its level detector, the
// delay of the detected levels and the transient detector, with the scratch
// they work in. The modulator chains them per block (KLFOAnalysis.cpp).
//
// Threads. Setup and Configure(..., true) size the storage: set-up or
// settings side. Everything else makes no heap call: blocks are analysed in
// passes of at most kChunk samples and at most kMaxChannels channels, the
// sizes the scratch was made for.
#include <cstdint>
#include <vector>

#include "dsp/dynamics/detector/KDetectorChannelState.h"
#include "dsp/dynamics/detector/KLevelDetector.h"
#include "dsp/dynamics/detector/KLevelDetectorSettings.h"
#include "dsp/dynamics/sidechain/KSideChainFilter.h"
#include "dsp/filters/KDelayLine.h"
#include "modulation/modulators/analysis/KLFOTransientDetector.h"

class KLFOAnalyzer {
public:
    static constexpr int32_t kChunk = 1024;
    static constexpr int32_t kMaxChannels = 32;

    // What the modulator's follower or envelope group sets of the detector.
    struct Configuration {
        double attack = 0.01;
        double release = 0.1;
        double rmsLength = 0.01;
        double hold = 0.0;
        KReleaseTimeMode releaseTimeMode = KReleaseTimeMode::Manual;
        double delay = 0.0;  // seconds; the envelope's gate runs undelayed
        bool operator==(const Configuration&) const = default;
    };

    KLFOAnalyzer();
    KLFOAnalyzer(const KLFOAnalyzer&) = delete;
    KLFOAnalyzer& operator=(const KLFOAnalyzer&) = delete;

    // For channels (limited to 1..kMaxChannels) at sampleRate: every state
    // cleared, the filter on with its prefilters designed, the transient
    // windows sized. Set-up or settings side.
    void Setup(int32_t channels, double sampleRate);
    // The detector, the delay and the band limits for configuration. Without
    // allowResize nothing changes and the answer is false when the new
    // averaging, hold or delay lengths would need other storage (the caller
    // applies it later on the settings side); true when applied.
    bool Configure(const Configuration& configuration, bool allowResize);
    const Configuration& GetConfiguration() const { return configuration_; }
    // Whether Configure(configuration, false) would have to give up.
    bool NeedsResize(const Configuration& configuration) const;

    // The band-pass: limits and Q (into both Q fields); a change redesigns
    // the band limits (no heap call).
    void SetBand(double low, double high, double q);

    int32_t GetChannelCount() const { return channels_; }
    double GetSampleRate() const { return sampleRate_; }

    // One pass (count <= kChunk, channels <= GetChannelCount()): the source
    // channels, filtered into the scratch when a filter stage changes the
    // signal, else the inputs themselves.
    const float* const* Source(const float* const* inputs, int32_t channels, int32_t count);
    // The pass's level buffer and a second scratch of kChunk floats.
    float* Levels() { return levels_.data(); }
    float* Scratch() { return scratch_.data(); }
    // Levels through the detector, then the delay, in place.
    void Detect(float* levels, int32_t count);

    KSideChainFilter& Filter() { return filter_; }
    KLevelDetector& Detector() { return detector_; }
    // The detector's stored settings (the "Advanced" keys); Configure sets
    // the times and the release mode in it.
    KLevelDetectorSettings& DetectorSettings() { return settings_; }
    KLFOTransientDetector& Transients() { return transients_; }
    const KDelayLine& Delay() const { return delay_; }
    // The analysis settings back to their defaults (detector, its shapes,
    // the filter), applied with the current configuration. Settings side.
    void ResetSettings();

private:
    int32_t DelaySamples(double seconds) const;

    KSideChainFilter filter_;
    std::vector<KSideChainFilter::ChannelState> channelStates_;
    KLevelDetector detector_;
    KLevelDetectorSettings settings_;
    KDetectorChannelState detectorState_;
    KDelayLine delay_;
    KLFOTransientDetector transients_;
    Configuration configuration_;
    std::vector<float> levels_;
    std::vector<float> scratch_;
    std::vector<float> filtered_;
    std::vector<const float*> sources_;
    int32_t channels_ = 0;
    double sampleRate_ = 0.0;
};
