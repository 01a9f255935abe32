#pragma once
// KSpectrumAnalyzer: the spectrum analyzer an owner embeds: its settings,
// the analysis engine, channels A and B, the prefilter and the smoothing bank. The display graphs come with
// the editor and only read what this object offers.
//
// Threads:
// - set-up thread: Store, SetSampleRate, Configure, UpdateSmoother. They hold
//   the feed lock (and the owner lock, when one is given) while they change
//   the analysis.
// - audio thread: FeedSignal. It never waits: when the feed lock is busy
//   (a set-up is under way) the block is not analysed. No heap or system call.
// - any thread: GetSpectrum (channel lock, channel scratch), ApplyPrefilter.
#include <array>
#include <cstdint>

#include "core/locks/KCriticalSectionLock.h"
#include "modules/analyzer/KSpectrumAnalyzerSettings.h"
#include "modules/analyzer/KSpectrumChannel.h"
#include "modules/analyzer/KSpectrumEngine.h"
#include "modules/analyzer/KSpectrumSmoother.h"

class KLock;

class KSpectrumAnalyzer : public KSpectrumEngine {
public:
    static constexpr uint8_t kDefaultOptions = 0xD9;
    // Signals an owner feeds: 0 its input, 1 its output, 2 its side chain.
    static constexpr int32_t kSignals = 3;
    // Feed blocks are cut into chunks of this many samples (the mix scratch).
    static constexpr int32_t kChunk = 256;

    KSpectrumAnalyzer();
    ~KSpectrumAnalyzer() override;

    KSpectrumAnalyzerSettings& Settings() { return settings_; }
    const KSpectrumAnalyzerSettings& Settings() const { return settings_; }

    // The owner's lock, taken exclusively by the set-up operations; may stay null.
    void SetOwnerLock(KLock* lock) { ownerLock_ = lock; }
    KLock* OwnerLock() const { return ownerLock_; }
    uint8_t Options() const { return options_; }
    void SetOptions(uint8_t options) { options_ = options; }

    // Settings store ("Analyzer" child of the owner); after reading the
    // smoother follows and a set-up analyzer is configured again.
    void Store(KXmlNode& node, const KStoreContext& context);

    // Resize for the rate and the settings, then Configure.
    void SetSampleRate(double rate);
    // Prefilter curve, running flags, curve enables and (with channels)
    // the two channels' analyzers.
    void Configure(bool channels);
    void UpdateSmoother();

    // Audio thread: one of the owner's signals (kSignals), channels buffers
    // of n samples. Fed where the decoded "Source" uses it; nothing while
    // neither spectrum nor sonogram runs and "EnableWhenHidden" is off.
    void FeedSignal(int32_t signal, const float* const* buffers, int32_t n, int32_t channels);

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
    const std::array<float, kPoints>& PrefilterCurve() const { return prefilter_; }
    bool IsPrefilterActive() const { return prefilterActive_; }
    bool IsSpectrumRunning() const { return spectrumRunning_; }
    bool IsSonogramRunning() const { return sonogramRunning_; }
    void SetDisplayed(bool shown) { displayed_ = shown; }
    bool CurveShown(int32_t kind) const { return effectiveEnables_[static_cast<size_t>(kind)]; }

private:
    void FeedChannel(KSpectrumChannel& channel, const float* const* buffers, int32_t n, int32_t channels, int32_t mode);

    KSpectrumAnalyzerSettings settings_;
    KLock* ownerLock_ = nullptr;
    uint8_t options_ = kDefaultOptions;
    // True while an editor shows the analyzer; until one does (and unless
    // the settings keep it running hidden) the audio thread analyses nothing.
    bool displayed_ = false;
    bool spectrumRunning_ = false;
    bool sonogramRunning_ = false;
    bool prefilterActive_ = false;
    std::array<float, kPoints> prefilter_ = {};
    std::array<bool, KSpectrumAnalyzerSettings::kCurves> effectiveEnables_ = {};
    KSpectrumChannel channelA_;
    KSpectrumChannel channelB_;
    KSpectrumSmoother smoother_;
    KCriticalSectionLock feedLock_;
    std::array<float, kChunk> mix_ = {};
    double sampleRate_ = 0.0;
};
