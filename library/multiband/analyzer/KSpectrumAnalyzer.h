#pragma once
// KSpectrumAnalyzer: the spectrum analyzer an owner embeds: its settings,
// the analysis engine, channels A and B, the prefilter and the smoothing bank. The display graphs come with
// the editor and only read what this object offers.
//
// Threads:
// - set-up thread: Store, SetSampleRate, Configure, UpdateSmoother. They hold
//   the owner lock (when one is given) and the feed lock while they change
//   the analysis.
// - audio thread: FeedSignal, ProcessInput, FeedSpectrumAnalyzer. They only
//   write the samples into a lock-free feed per channel: no lock, no wait,
//   no heap or system call. What does not fit is dropped and counted.
// - analysis thread: ProcessPending drains the feeds into the channels under
//   the feed lock. The analysis worker calls it every few milliseconds while
//   the analyzer runs; anyone else may call it too (tests, a host without
//   threads).
// - any thread: GetSpectrum (channel lock, channel scratch), ApplyPrefilter
//   (prefilter lock).
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/locks/KCriticalSectionLock.h"
#include "dsp/spectral/KSampleRing.h"
#include "multiband/analyzer/KSpectrumAnalyzerSettings.h"
#include "multiband/analyzer/curves/KSpectrumCurveSettings.h"
#include "multiband/analyzer/curves/KSpectrumSmoother.h"
#include "multiband/analyzer/engine/KAnalysisWorker.h"
#include "multiband/analyzer/engine/KSpectrumChannel.h"
#include "multiband/analyzer/engine/KSpectrumEngine.h"

class KLock;

class KSpectrumAnalyzer : public KSpectrumEngine, public KAnalysisClient {
public:
    static constexpr uint8_t kDefaultOptions = 0xD9;
    // Signals an owner feeds: 0 its input, 1 its output, 2 its side chain.
    static constexpr int32_t kSignals = 3;
    // The analysis takes the feeds in chunks of this many samples.
    static constexpr int32_t kChunk = 4096;
    // Each feed holds this much of the input (at least kChunk samples).
    static constexpr double kFeedSeconds = 0.5;

    KSpectrumAnalyzer();
    ~KSpectrumAnalyzer() override;

    KSpectrumAnalyzerSettings& Settings() { return settings_; }
    const KSpectrumAnalyzerSettings& Settings() const { return settings_; }

    // Points a graph's curve processing at this analyzer's "Slope", "Gain",
    // "Deharmonize", "ViewType", "MaximizedSmoothing", "Normalize",
    // "NormalizeAbove0", "UsePeakMax", its common peak and, with smoothing
    // (the spectrum graphs, not the sonogram), its smoother.
    void BindCurveSettings(KSpectrumCurveSettings& curve, bool smoothing);
    float& CommonPeak() { return commonPeak_; }

    // The owner's lock, taken exclusively by the set-up operations; may stay null.
    void SetOwnerLock(KLock* lock) { ownerLock_ = lock; }
    KLock* OwnerLock() const { return ownerLock_; }
    uint8_t Options() const { return options_; }
    void SetOptions(uint8_t options) { options_ = options; }

    // Settings store ("Analyzer" child of the owner); after reading the
    // smoother follows and a set-up analyzer is configured again.
    void Store(KXmlNode& node, const KStoreContext& context);

    // The rate and the settings to resize for, then Configure; the resize
    // itself is made by the first Configure that analyses (shown, or
    // running hidden), so a hidden analyzer's set-up costs little. A rate
    // below 1 Hz (none yet, or not a number) leaves the analyzer as it is.
    void SetSampleRate(double rate);
    double GetSampleRate() const { return sampleRate_; }
    // Prefilter curve, running flags, curve enables and (with channels)
    // the two channels' analyzers.
    void Configure(bool channels);
    void UpdateSmoother();

    // Audio thread: one of the owner's signals (kSignals), channels buffers
    // of n samples. Fed where the decoded "Source" uses it; nothing while
    // the analyzer does not run (IsFeeding). The test is inline: an engine
    // asks it several times a block, mostly while the analyzer rests.
    void FeedSignal(int32_t signal, const float* const* buffers, int32_t n, int32_t channels) {
        if (feeding_.load(std::memory_order_relaxed)) FeedRoutes(signal, buffers, n, channels);
    }
    // Audio thread: a block of channels buffers into a state: stateIndex 0
    // or 1, or -1 for the default (state 0, or left into 0 and right into 1
    // in channel mode 3), following "AnalyzerChannelMode".
    void ProcessInput(const float* const* buffers, int32_t n, int32_t channels, int32_t stateIndex);
    // Analysis thread: analyses what the feeds hold.
    void ProcessPending() override;
    // Whether the analysis worker drains the feeds (on by default); off, only
    // explicit ProcessPending calls do. Takes effect at the next Configure.
    void SetBackgroundAnalysis(bool on) { background_ = on; }
    // Consumer side of a feed, for an owner that drains it itself (background
    // analysis off).
    KSampleRing& FeedRing(int32_t state) { return feeds_[static_cast<size_t>(state)]; }

    // Whether the audio thread's samples are taken: ("Enabled", the
    // sonogram or "EnableWhenHidden") and ("EnableWhenHidden", or shown and
    // not frozen).
    bool IsFeeding() const { return feeding_.load(std::memory_order_relaxed); }
    // The signal (0 input, 1 output, 2 side chain) each state takes; -1 none.
    int32_t FedSignal(int32_t state) const {
        return route_[static_cast<size_t>(state)].load(std::memory_order_relaxed);
    }
    // Samples the feeds could not take (the analysis fell behind).
    int64_t DroppedSamples() const { return feeds_[0].Dropped() + feeds_[1].Dropped(); }
    int64_t FedSamples() const { return feeds_[0].Written() + feeds_[1].Written(); }
    const KSampleRing& Feed(int32_t state) const { return feeds_[static_cast<size_t>(state)]; }

    void ApplyPrefilter(float* curve) override;

    // Which signals feed channel A and channel B (-1: none), from "Source"
    // and the input options.
    struct Routing {
        int32_t a = -1;
        int32_t b = -1;
    };
    Routing GetRouting() const;

    KSpectrumChannel& ChannelA() { return channelA_; }
    KSpectrumChannel& ChannelB() { return channelB_; }
    KSpectrumSmoother& Smoother() { return smoother_; }
    // The prefilter's gain at every point (all 1 while it changes nothing).
    const std::array<float, kPoints>& PrefilterCurve() const;
    bool IsPrefilterActive() const { return prefilterActive_; }
    bool IsSpectrumRunning() const { return spectrumRunning_; }
    bool IsSonogramRunning() const { return sonogramRunning_; }
    void SetDisplayed(bool shown) { displayed_ = shown; }
    bool CurveShown(int32_t kind) const { return effectiveEnables_[static_cast<size_t>(kind)]; }

private:
    // FeedSignal while feeding: the signal into each state whose route takes it.
    void FeedRoutes(int32_t signal, const float* const* buffers, int32_t n, int32_t channels);
    void ConfigureLocked(bool channels);
    // Registers with the analysis worker while feeding, leaves it otherwise.
    // Not under the feed lock: the worker waits for it inside ProcessPending.
    void UpdateWorker();
    // Stops the audio thread's writes and waits until none is under way.
    void HoldFeeds();
    void WriteMean(KSampleRing& ring, const float* const* buffers, int32_t n, int32_t channels);

    KSpectrumAnalyzerSettings settings_;
    KLock* ownerLock_ = nullptr;
    uint8_t options_ = kDefaultOptions;
    // True while an editor shows the analyzer; until one does (and unless
    // the settings keep it running hidden) the audio thread analyses nothing.
    bool displayed_ = false;
    bool spectrumRunning_ = false;
    bool sonogramRunning_ = false;
    bool prefilterActive_ = false;
    // Null while every gain is 1: most instances never shape their display,
    // and the curve is 4 kB.
    std::unique_ptr<std::array<float, kPoints>> prefilter_;
    // Guards the prefilter and the running flags ApplyPrefilter reads.
    KCriticalSectionLock prefilterLock_;
    std::array<bool, KSpectrumAnalyzerSettings::kCurves> effectiveEnables_ = {};
    KSpectrumChannel channelA_;
    KSpectrumChannel channelB_;
    KSpectrumSmoother smoother_;
    KCriticalSectionLock feedLock_;
    std::array<KSampleRing, 2> feeds_;
    std::vector<float> drain_;
    // Published to the audio thread by the set-up: whether it may write,
    // which signal each state takes, the channel mode; and how many audio
    // threads are inside a write.
    std::atomic<bool> feeding_{false};
    std::atomic<bool> accepting_{false};
    std::array<std::atomic<int32_t>, 2> route_ = {-1, -1};
    std::atomic<int32_t> mode_{2};
    std::atomic<int32_t> writers_{0};
    double sampleRate_ = 0.0;
    // SetSampleRate (or a stored FFT setting) asked for a resize that the
    // next analysing Configure makes.
    bool resizePending_ = false;
    bool background_ = true;
    float commonPeak_ = 1.0f;
};

// Audio thread: a block of an owner with an input, a side chain and an
// output (each channels pointers of frames samples; the owner's analysis
// taps pass the same pointers for all three), into the analyzer as its
// "Source" picks them.
void FeedSpectrumAnalyzer(KSpectrumAnalyzer& analyzer, const float* const* input, const float* const* sideChain,
                          const float* const* output, int32_t frames, int32_t channels);
