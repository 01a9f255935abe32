#pragma once
// KAudioPluginMB: the multiband plug-in base. A subclass fills the band array
// with up to six plug-ins of one kind in its constructor; the base splits the
// input into the active bands with the chosen crossover (IIR, linear-phase,
// analog-like, hybrid, level, panorama, mid/side, spectral, or none with the
// bands in parallel or in series), runs each band's plug-in as a child, mixes
// each band's dry and wet signal, aligns the bands' latencies when asked, and
// sums the bands again. Its state keeps the crossover, the band count with the
// band parameters and every band plug-in's own state.
//
// Threads: parameters, set-up and the store on the host's main side under the
// plug-in's locks; ProcessBasicPlugin on the audio thread, where a crossover
// rebuild that a parameter asked for runs first (no heap call unless a size
// grows). The crossover-type and slope changes rebuild at once under the
// processing lock, or (inside a block) at the next block's start.
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "dsp/crossover/KCrossover.h"
#include "dsp/crossover/KLevelCrossover.h"
#include "dsp/crossover/KLinearPhaseCrossover.h"
#include "dsp/crossover/KPanoramaCrossover.h"
#include "dsp/spectral/splitter/KSpectralSplitter.h"
#include "multiband/KBandDelaySet.h"
#include "multiband/analyzer/KSpectrumAnalyzer.h"
#include "plugin/base/KAudioPlugin.h"
#include "plugin/parameters/kinds/KParameterCrossoverFrequency.h"
#include "plugin/parameters/kinds/KParameterList.h"
#include "plugin/parameters/kinds/KUnitParameters.h"
#include "plugin/values/curves/KValueTime.h"

// The per-block gains SplitBand and ProcessBand share.
struct KMultiBandBlockGains {
    double inputStart = 1.0;
    double inputEnd = 1.0;
    float wetStart = 1.0f;
    float wetStep = 0.0f;
    float wetEnd = 1.0f;
    float dryStart = 1.0f;
    float dryStep = 0.0f;
    bool wetRamping = false;
    bool dryRamping = false;
};

// A time on a square-root knob, shown in milliseconds.
class KValueTimeSquareRoot : public KValueTime {
public:
    using KValueTime::KValueTime;
    double Curve(double fraction) const override;
    double InverseCurve(double position) const override;
    void InverseCurveBlock(double* values, int32_t count) const override;
    void InverseCurveBlockF(float* values, int32_t count) const override;
};

class KAudioPluginMB : public KAudioPlugin {
public:
    static constexpr int32_t kMaxBands = KCrossover::kMaxBands;
    static constexpr int32_t kCrossoverTypes = 14;
    static constexpr int32_t kCrossoverSlopes = KCrossover::kSlopes;
    enum Mode : int32_t {
        kAnalog = 0,
        kAnalogLP = 1,
        kLinearPhase = 2,
        kHybrid = 3,
        kLevel = 4,
        kPanorama = 5,
        kMidSide = 6,
        kParallel = 7,
        kSpectrum = 8,
        kTonalTransient = 9,
        kSerial = 10,
    };
    // Parameter-set options (first byte).
    static constexpr uint8_t kAllBands = 0x01;
    static constexpr uint8_t kDefineDryWet = 0x08;
    static constexpr uint8_t kDefineDryWet2 = 0x10;
    static constexpr uint8_t kDefineInputGain = 0x20;
    static constexpr uint8_t kDefineOutputGain = 0x40;
    static constexpr uint8_t kDefineTempGain = 0x80;
    // Further options (second byte).
    static constexpr uint8_t kMBDryWetInputGainDefault = 0x02;
    static constexpr uint8_t kMBDryWetOutputGainDefault = 0x04;
    static constexpr uint8_t kBandLatencyCompensation = 0x08;
    static constexpr uint8_t kMasterMayBeOff = 0x40;

    explicit KAudioPluginMB(const KPluginConstruction& construction);
    ~KAudioPluginMB() override;

    // --- the plug-in protocol ---------------------------------------------------
    void Uninitialize() override;
    void DefineParameters() override;
    void Setup_Locked() override;
    void ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) override;
    void ProcessUpdate() override;
    int32_t GetLatency() override;
    int32_t GetTailSize() override;
    // The samples to keep running after silence: the bands' (their sum in
    // series, else the largest) and the enabled master's, plus the crossover
    // latency.
    int32_t GetSleepTail() override;
    // The base's, then, while this plug-in may sleep, each active band's and
    // the enabled master's in turn: the first that must stay awake keeps this
    // plug-in awake and ends the round.
    void ResetSleepState() override;
    // The base's block, lowered to the smallest block an active band or the
    // enabled master accepts (at least 1).
    void UpdateMaxBlockSize() override;
    // The base's delay lines, the bands' alignment and dry lines, and whether
    // any part of the plug-in listens to the side chain.
    void UpdateLatencyCompensation() override;
    // The bypass all-pass of one channel slot (IIR mode, two or more bands):
    // the summed bands' phase, so a channel the channel mode passes through
    // lines up with the processed ones.
    void ProcessBypassed(float* buffer, int32_t count, int32_t channel) override;
    double GetInputGainFactor() const override;
    double GetOutputGainFactor() const override;
    void AddHostParameters() override;
    // The base's, then band linking: with "Link" on, or with Alt held in an
    // open editor, a "Band n ..." row's value goes to the same row of every
    // other active band.
    void SetParameterValue(int32_t row, double value) override;
    // Identifiers "Band " + n (any case) are in use while n bands or more
    // are active; every other row always.
    bool IsParameterActive(int32_t row) override;
    void CollectPlugins(std::vector<KAudioPlugin*>& list) override;
    void PublishGainSignal(KAudioPlugin& publisher, const float* const* signals, int32_t count,
                           int32_t channels) override;
    // What a band publishes as its level (the auxiliary signal) stops here.
    void PublishLevelSignal(KAudioPlugin&, const float* const*, int32_t, int32_t) override {}
    void Store(KXmlNode& node, const KStoreContext& context) override;

    // --- multiband operations -----------------------------------------------------
    // count active bands (1 .. the band plug-ins, at most 6), with the default
    // crossover points and the active bands' parameters at their defaults.
    void SetBandCount(int32_t count);
    // Rebuilds the crossover under the processing lock (inside a block: at
    // the next block's start).
    void ReInitializeCrossover(bool reset);
    void DesignCrossover(int32_t mode, bool reset);
    // Band latency measurement and delay lines (with the compensation option).
    void InitMultiBandLatencyCompensation();
    void StoreBandCount(KXmlNode& node, const KStoreContext& context);

    // --- state read by subclasses, hosts and tests ------------------------------
    int32_t GetBandPluginCount() const { return static_cast<int32_t>(bands_.size()); }
    KAudioPlugin& BandPlugin(int32_t b) { return *bands_[static_cast<std::size_t>(b)]; }
    int32_t GetActiveBandCount() const { return activeBands_; }
    int32_t GetActiveMode() const { return activeMode_; }
    int32_t GetCrossoverLatency() const { return crossoverLatency_; }
    uint32_t GetBandMIDIMask(int32_t b) const { return midiMasks_[static_cast<std::size_t>(b)]; }
    bool IsRebuildRequested() const { return rebuildRequest_.load(std::memory_order_acquire); }
    bool IsSideChainInUse() const { return sideChainInUse_; }
    uint8_t& ParameterOptions() { return parameterOptions_; }
    uint8_t& FurtherOptions() { return furtherOptions_; }
    void SetDefaultBandCount(int32_t count) { defaultBandCount_ = count; }
    KParameterList& CrossoverType() { return crossoverType_; }
    KParameterList& CrossoverSlope() { return crossoverSlope_; }
    KParameterCrossoverFrequency& CrossoverPoint(int32_t j) { return *points_[static_cast<std::size_t>(j)]; }
    int32_t GetCrossoverPointCount() const { return static_cast<int32_t>(points_.size()); }
    KParameterDecibel& BandGain(int32_t b) { return *bandGain_[static_cast<std::size_t>(b)]; }
    KParameterPanorama& BandPan(int32_t b) { return *bandPan_[static_cast<std::size_t>(b)]; }
    KParameterBool& BandMute(int32_t b) { return *bandMute_[static_cast<std::size_t>(b)]; }
    KParameterBool& BandBypass(int32_t b) { return *bandBypass_[static_cast<std::size_t>(b)]; }
    KParameterPercent& DryWet() { return dryWet_; }
    KParameterPercent& DryWet2() { return dryWet2_; }
    KParameterDecibel& InputGain() { return inputGain_; }
    KParameterDecibel& OutputGain() { return outputGain_; }
    KParameterDecibel& TempGain() { return tempGain_; }
    KParameterPercent& LevelSlope() { return levelSlope_; }
    KParameterVolume& LevelValue() { return levelValue_; }
    KParameterDecibel& Tone() { return tone_; }
    KParameterPercent& Smoothing() { return smoothing_; }
    KParameterDoubleOf<KValueTime>& TransientRelease() { return transientRelease_; }
    KParameterDoubleOf<KValueTimeSquareRoot>& TransientResolution() { return transientResolution_; }
    KParameterPercent& SpectralResolution() { return spectralResolution_; }
    KSpectrumAnalyzer& Analyzer() { return analyzer_; }
    const KCrossover& Crossover() const { return crossover_; }
    KLinearPhaseCrossover* LinearPhase() { return linearPhase_.get(); }
    KLevelCrossover& Level() { return level_; }
    KPanoramaCrossover& Panorama() { return panorama_; }
    KBandDelaySet& AlignmentDelays() { return alignment_; }
    KBandDelaySet& DryDelays() { return dryDelays_; }
    bool& Link() { return link_; }
    uint8_t& DryWet0() { return dryWet0_; }
    uint8_t& DryWet100() { return dryWet100_; }
    uint8_t& DryWet20() { return dryWet20_; }
    uint8_t& DryWet2100() { return dryWet2100_; }
    uint8_t& MasterEnabled() { return masterEnabled_; }
    uint8_t& FilterSideChain() { return filterSideChain_; }
    uint8_t& DryWetAffectsInputGain() { return dryWetAffectsInputGain_; }
    uint8_t& DryWetAffectsInputPan() { return dryWetAffectsInputPan_; }
    uint8_t& MBDryWetAffectsInputGain() { return mbDryWetAffectsInputGain_; }
    uint8_t& MBDryWetAffectsOutputGain() { return mbDryWetAffectsOutputGain_; }
    // The default crossover points (Hz) for a band count of 2 to 6.
    static double DefaultPoint(int32_t bands, int32_t point);

protected:
    // For subclasses' constructors: appends a band plug-in (its owner is this one).
    void AddBand(std::unique_ptr<KAudioPlugin> band);
    void SetMaster(std::unique_ptr<KAudioPlugin> master) { master_ = std::move(master); }
    KAudioPlugin* Master() { return master_.get(); }

private:
    int32_t BandIndexOf(const KAudioPlugin& plugin) const;
    bool MasterInUse() const;
    bool EditorShown() const;
    bool AltHeldInOpenEditor() const;
    int32_t ChannelSlots() const { return GetChannelStride() * GetInputBusCount(); }
    void RequestRebuild() { rebuildRequest_.store(true, std::memory_order_release); }
    void OnCrossoverChoiceChanged(const KParameterEvent&);
    void OnRebuildParameterChanged(const KParameterEvent&);
    void OnLevelSlopeChanged(const KParameterEvent&);
    void OnSpectralResolutionChanged(const KParameterEvent&);
    void UpdateSideChainInUse();
    void ClearRunStates();
    void SetPointFormatters(int32_t mode);
    int32_t CombineBands(int32_t (*get)(KAudioPlugin&), bool& endless);

    // Block processing (KAudioPluginMBProcess.cpp).
    KMultiBandBlockGains BlockGains(int32_t count, double& outputStart, double& outputEnd);
    // In series a band after the first reads the band before it from `source`, but its
    // side chain always comes from the block's own `inputs`.
    void SplitBand(const KMultiBandBlockGains& gains, int32_t b, float** inputs, float** source, float** destination,
                   int32_t n, const float* track);
    void ProcessBand(const KMultiBandBlockGains& gains, int32_t b, float** in, float** out, float** sum, int32_t n);
    void MixDryWet(const KMultiBandBlockGains& gains, int32_t b, float** in, float** out, int32_t n);
    void ProcessBlock(float** inputs, float** outputs, int32_t count);

    uint8_t parameterOptions_ = kDefineDryWet | kDefineInputGain | kDefineOutputGain;
    uint8_t furtherOptions_ = kMasterMayBeOff;
    int32_t defaultBandCount_ = 3;
    uint8_t dryWetAffectsInputGain_ = 1;
    uint8_t dryWetAffectsInputPan_ = 1;
    uint8_t mbDryWetAffectsInputGain_ = 0;
    uint8_t mbDryWetAffectsOutputGain_ = 1;
    float outputFactor_ = 1.0f;
    uint8_t filterSideChain_ = 1;
    uint8_t masterEnabled_ = 1;
    KString masterPrefix_;

    std::vector<std::unique_ptr<KParameterCrossoverFrequency>> points_;
    // The displays of the crossover points in the modes that do not split by frequency.
    KValueAmplitude levelDisplay_{1.0, 0.0, 1.0};
    KValuePercent fractionDisplay_{0.0, 0.0, 1.0};
    KValuePanorama panoramaDisplay_{0.0, -1.0, 1.0};
    std::vector<std::unique_ptr<KParameterDecibel>> bandGain_;
    std::vector<std::unique_ptr<KParameterPanorama>> bandPan_;
    std::vector<std::unique_ptr<KParameterBool>> bandMute_;
    std::vector<std::unique_ptr<KParameterBool>> bandBypass_;
    KParameterPercent dryWet_{1.0, 0.0, 1.0};
    KParameterPercent dryWet2_{1.0, 0.0, 1.0};
    uint8_t dryWet0_ = 0;
    uint8_t dryWet100_ = 0;
    uint8_t dryWet20_ = 0;
    uint8_t dryWet2100_ = 0;
    KParameterDecibel inputGain_{0.0, -24.0, 24.0};
    KParameterDecibel outputGain_{0.0, -24.0, 24.0};
    KParameterDecibel tempGain_{0.0, -24.0, 24.0};
    double tempGainReversal_ = 1.0;
    KParameterPercent levelSlope_{0.5, 0.0, 1.0};
    KParameterVolume levelValue_{0.0, 0.0, 1.0};
    KParameterDecibel tone_{0.0, -12.0, 12.0};
    KParameterPercent smoothing_{0.0, 0.0, 1.0};
    KParameterDoubleOf<KValueTime> transientRelease_{0.05, 0.0, 1.0};
    KParameterDoubleOf<KValueTimeSquareRoot> transientResolution_{0.05, 0.0, 0.2};
    KParameterPercent spectralResolution_{0.5, 0.0, 1.0};
    KParameterList crossoverType_;
    KParameterList crossoverSlope_;

    int32_t activeBands_ = 1;
    int32_t activeMode_ = 0;
    int32_t crossoverLatency_ = 0;
    bool sideChainInUse_ = false;
    bool link_ = false;
    std::atomic<int32_t> linkGuard_{0};
    std::atomic<bool> rebuildRequest_{false};
    // Level-value smoothing memory (the value at the start of the block).
    double levelTrackStart_ = 0.0;

    KCrossover crossover_;
    std::vector<std::unique_ptr<KCrossoverState>> crossoverStates_;
    std::unique_ptr<KLinearPhaseCrossover> linearPhase_;
    std::vector<std::unique_ptr<KLinearPhaseState>> linearStates_;
    KLevelCrossover level_;
    KPanoramaCrossover panorama_;
    std::vector<std::unique_ptr<KSpectralSplitter>> spectral_;
    // Per band, the MIDI channels that reach it.
    std::array<uint32_t, kMaxBands> midiMasks_{};

    std::vector<std::unique_ptr<KAudioPlugin>> bands_;
    std::unique_ptr<KAudioPlugin> master_;
    KSpectrumAnalyzer analyzer_;
    KBandDelaySet alignment_;
    KBandDelaySet dryDelays_;
    uint8_t collapsedBandEditor_ = 0;
    uint8_t collapsedMeters_ = 1;
};
