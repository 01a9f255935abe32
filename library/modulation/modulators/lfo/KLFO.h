#pragma once
// KLFO: one modulator of a plug-in. Once per processing block it produces a
// value in -1..+1 from its periodic shape, the input level (follower), an
// ADSR envelope, a randomizer or the input pitch, optionally blended with
// the shape, and writes it through its links into the normalised values of
// target parameters. It is also a modulation source of the attachment
// evaluation: its value there is 0.5 x value + 0.5, constant over a block.
//
// It is a feature section: its links, their section lock and its 24 link
// value parameters are the section's (KLFOSection.cpp), as are its section
// presets (the links alone).
//
// Threads. Setup, Process and ProcessNote run on the audio thread and make
// no heap call; the shape table is rendered on the settings side
// (UpdateShape), and the input analysis is created and sized by Setup
// (inside the plug-in's set-up) or a settings load. The link list is
// guarded by the section lock: Process only
// tries it and leaves the targets alone for a block in which a store holds
// it, so the audio thread never waits.
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "dsp/saturation/KAutoTune.h"
#include "dsp/spectral/pitch/KPitchAnalyzer.h"
#include "modulation/attachment/KModulator.h"
#include "modulation/generator/KSignalGenerator.h"
#include "modulation/links/ParameterLink.h"
#include "modulation/modulators/adsr/KADSR.h"
#include "modulation/modulators/adsr/KADSRCurve.h"
#include "modulation/modulators/adsr/KADSRParameters.h"
#include "modulation/modulators/analysis/KLFOAnalyzer.h"
#include "modulation/modulators/analysis/KLFOTriggerGate.h"
#include "modulation/modulators/feeds/KLFODisplaySources.h"
#include "modulation/modulators/feeds/KLFOMeterDisplay.h"
#include "modulation/modulators/lfo/KLFOMode.h"
#include "modulation/modulators/lfo/KLFOParameters.h"
#include "modulation/sections/KFeatureSection.h"
#include "modulation/shape/KLFOShapeGroup.h"
#include "modulation/sync/KLFOComponent.h"
#include "plugin/host/KTransportInfo.h"
#include "plugin/midi/KMIDIRetrigger.h"

class KAudioPlugin;
class KAudioPluginBase;
class KXmlNode;
struct KStoreContext;

// One block's input as the modulator sees it: the main channels and, in a
// plug-in with a side-chain bus, the side-chain channels (null: none).
struct KLFOInput {
    const float* const* main = nullptr;
    int32_t mainChannels = 0;
    const float* const* sideChain = nullptr;
    int32_t sideChainChannels = 0;
};

class KLFO : public KFeatureSection, public KModulator {
public:
    static constexpr int32_t kMaxTargetValues = 64;

    // owner: the plug-in side the section's links resolve through and whose
    // state lock a section preset load takes (none for a bare modulator).
    explicit KLFO(KSectionHost* owner = nullptr);
    ~KLFO() override;
    KLFO(const KLFO&) = delete;
    KLFO& operator=(const KLFO&) = delete;

    // Audio thread, inside the plug-in's set-up: phase 1 (the shape's start),
    // follower level and envelope value 0, the envelope voice reset, fresh
    // random seeds; the input analysis cleared, or created for a follower or
    // envelope in a plug-in with inputs, and configured.
    void Setup(double sampleRate, bool hasInputs);
    // One block: inputs (channelCount channel pointers, or null) of
    // sampleCount samples (0 allowed: nothing advances, targets are written).
    void Process(const float* const* inputs, int32_t sampleCount, int32_t channelCount,
                 const KTransportInfo& transport);
    // The same with the side-chain: the analysis reads it while "Side-chain"
    // is on in a plug-in with a side-chain bus, and a feedback channel of
    // the plug-in instead of either when "FeedbackChannel" names one of its
    // KFeedbackChannel::kCount channels (consuming what it holds).
    void Process(const KLFOInput& input, int32_t sampleCount, const KTransportInfo& transport);
    // A note for envelope and randomizer modes; held = notes now held on the
    // note's channel.
    void ProcessNote(int32_t time, int32_t channel, int32_t key, bool on, int32_t held);
    // The MIDI trigger part: the processor the plug-in's MIDI list enters.
    // Its notes pass the trigger filter (which may restart the phase at the
    // trigger's "Phase") and then reach ProcessNote; nothing while off.
    KMIDIRetrigger& MIDITrigger() { return trigger_; }
    // The "MIDI reset parameter": while MIDI retriggering is enabled, each
    // change from off to on restarts the phase at the next block.
    void SetMIDIReset(bool on) { midiReset_ = on; }

    // "ArpReset": at every first step of the plug-in's arpeggiator the phase
    // returns to the MIDI trigger's "Phase" (audio thread, RestartWithPattern).
    // Stored only in a plug-in with an arpeggiator.
    bool GetArpReset() const { return arpReset_ != 0; }
    void SetArpReset(bool on) { arpReset_ = on ? 1 : 0; }
    void SetHasArpeggiator(bool on) { hasArpeggiator_ = on; }
    void RestartWithPattern() {
        if (arpReset_ != 0) phase_ = trigger_.Settings().phase;
    }

    // The plug-in whose phase-sync groups group 1..4 shares (none: no sharing).
    void SetOwnerPlugin(KAudioPlugin* plugin) { plugin_ = plugin; }
    int32_t GetPhaseSyncGroup() const { return phaseSyncGroup_; }
    void SetPhaseSyncGroup(int32_t group) { phaseSyncGroup_ = group; }

    // Every setting back to its definition default and no links (the state
    // of a modulator that a loaded state does not mention). The shape and
    // the tempo sync stay; the envelope gets the modulator's own start
    // values (attack 20 ms, release 200 ms, sustain 1, no immediate release).
    void DefineParameters() override;
    // The parameters (defined by DefineParameters; those bound to a working
    // field of the modulator are that field).
    KLFOParameters& Parameters() { return parameters_; }
    // The second stage, once after creation (after SetVersionBase): the shape
    // group's parameters over the shape generator (version code: the base
    // when it is 6 or more, else 5; only the curve registration option kept)
    // and the envelope's parameter set (public and full), over the
    // envelope's values of that moment.
    void DefineShapeAndADSRParameters();
    // The lowest version code of the modulator's host rows (0, or 90000 past
    // the plug-in's marked modulator index).
    uint32_t GetVersionBase() const { return versionBase_; }
    void SetVersionBase(uint32_t base) { versionBase_ = base; }
    KLFOShapeGroup& ShapeGroup() { return shapeGroup_; }
    // The plug-in's switch that lets the shape group list the custom-shape
    // and shape-transformation parameters too (off by default).
    void SetShapeCurvesExposed(bool on) { shapeCurvesExposed_ = on; }

    // ---- the section interface (KLFOSection.cpp)
    // The section's link value parameters (created while the public-links
    // flag or the plug-in's switch asks for them, destroyed when neither
    // does), then the shape group's assignable set; true when either set of
    // parameters changed.
    bool StoreLinkValues() override;
    bool WantsLinkValues() const override { return publicLinks_; }
    // While the public-links flag is on and the link value parameters exist:
    // the flag stays on only when a link of the top-level plug-in (the
    // owner's chain of parents followed to its end) targets one of them.
    // Then the shape group drops its assignable set when nothing there
    // targets it. Settings side; nothing without an owner plug-in.
    void UpdatePublicLinks();
    // Points every link at the owner again (a bare modulator keeps the
    // links' own hosts) and under the section lock.
    void RelinkOwner() override;
    // The preset manager's section preset: the name, then the links; loading
    // replaces the links (KFeatureSection).
    using KFeatureSection::SavePreset;
    KADSRParameters& EnvelopeParameters() { return adsrParameters_; }
    // Appends the modulator's rows to plugin's host table under
    // "Modulators - Mod {number}" with their version codes; every coded row
    // ends with at least base. The follower, detector, side-chain and pitch
    // rows exist only in a plug-in with inputs.
    void RegisterHostParameters(KAudioPluginBase& plugin, int32_t number, uint32_t base);
    // GUI side, from the editor's idle: the envelope's due change and tempo
    // events are posted to the main queue; while shape positions are shown,
    // one change event of the generator is posted there when it has a
    // listener and none is pending, so the display redraws at the position
    // the last block read. Never throws.
    void ProcessUpdate();
    // Renders the shape table from the generator's settings (settings side).
    void UpdateShape();

    // The settings in the modulator's own node ("LFO{k}"), both directions:
    // mode, frequency, the groups' values and switches, the envelope, the
    // shape generator and the tempo sync. Stored numbers are outside input:
    // a non-finite one reads as its default, the others are limited to their
    // ranges ("Frequency" is kept as stored). Settings side only.
    void StoreSettings(KXmlNode& node, const KStoreContext& context);
    // The links as "Parameter" children (reading replaces them under the
    // section lock; their targets are resolved through owner).
    void StoreLinks(KXmlNode& node, const KStoreContext& context, KLinkTargetHost* owner);
    // The plug-in's second pass over the modulator's node: "Enabled" (written
    // only when on, absent reads off) and the links, in the child
    // "ParameterListPreset", removed again when it stays empty.
    void StoreParameterList(KXmlNode& node, const KStoreContext& context, KLinkTargetHost* owner);
    // Whether any link is enabled (only such a modulator is written).
    bool HasEnabledLink() const;
    // Whether the plug-in has audio inputs (the follower's and pitch
    // settings are kept only then).
    void SetHasInputs(bool on) { hasInputs_ = on; }
    // Whether the plug-in has a side-chain input ("SideChain" is kept only then).
    void SetHasSideChain(bool on) { hasSideChain_ = on; }
    // The plug-in's channel count (the analysis keeps a filter state for
    // each, at most KLFOAnalyzer::kMaxChannels); takes effect at Setup.
    void SetChannelCount(int32_t channels) { channelCount_ = channels; }
    // Whether the plug-in offers its feedback channels to modulators
    // ("FeedbackChannel" is kept only then).
    void SetFeedbackChannelsEnabled(bool on) { feedbackEnabled_ = on; }
    // 0 = none, else 1..KFeedbackChannel::kCount (other numbers read none).
    int32_t GetFeedbackChannel() const { return feedbackChannel_; }
    void SetFeedbackChannel(int32_t channel) { feedbackChannel_ = channel; }

    // The input analysis of the follower and envelope modes: created and
    // configured on the settings side (Setup, a settings load, SetMode) in
    // a plug-in with inputs; null until then. A block without one analyses
    // nothing.
    KLFOAnalyzer* GetAnalyzer() { return analyzer_.get(); }
    void PrepareAnalyzer();
    // A block met new detector times that need other storage (averaging,
    // hold or delay length): they wait for the next Setup or settings load,
    // the other times take effect in the block.
    bool IsAnalysisPending() const { return analysisPending_; }
    // The meter displays (their settings stored in "Meters2") and the
    // published values.
    KLFOMeterDisplay& FollowerMeters() { return followerMeters_; }
    KLFOMeterDisplay& EnvelopeMeters() { return envelopeMeters_; }
    // Settings side, when an editor shows the modulator: both displays get
    // their feeds from the editor's factory, registered through the
    // containers of the two displays' graphs, and turn active; the blocks
    // feed them from then on. Detach when the editor goes. Both take the
    // section lock.
    void AttachMeterDisplays(KMeterFactory& factory, KMeterContainer& follower, KMeterContainer& envelope);
    void DetachMeterDisplays();
    const KLFODisplaySources& FollowerDisplay() const { return followerDisplay_; }
    const KLFODisplaySources& EnvelopeDisplay() const { return envelopeDisplay_; }
    // The envelope's audio gate: open while the held-note counter is above 0.
    bool IsGateOpen() const { return noteCounter_ > 0; }
    // The note-on (on) or note-off action for the audio trigger, at time 0.
    void ApplyEnvelopeAction(bool on);

    // A link resolving its target through owner (the section's owner when
    // null), appended under the section lock.
    ParameterLink& AddLink(KLinkTargetHost* owner);
    using KFeatureSection::AddLink;

    // The value of the last block (-1..1) and what the shape read gives at x.
    double GetValue() const { return value_; }
    double ReadShape(double x) const;
    // The value of target i of the last block (the randomizer's per-target values).
    double GetTargetValue(int32_t i) const { return targetValues_[static_cast<size_t>(i % kMaxTargetValues)]; }

    // KModulator: one value per block.
    bool IsConstant(KModulationContext&, void*, int32_t) override { return true; }
    bool NeedsRender() override { return false; }
    double GetValue(KModulationContext& context, void* state, KParameter* target, int32_t n) override;
    void Render(KModulationContext& context, void* state, KParameter* target, float* out, int32_t n) override;

    bool IsOn() const { return enabled_; }
    // On while "Enabled" is on and the modulator has a link: only then does
    // it need per-block work. Any thread may read it.
    bool IsActive() const { return active_.load(std::memory_order_relaxed); }
    // Switching "Enabled": with restore-when-disabled on, switching on notes
    // every target's value in its link and switching off puts the noted
    // values back (once). Settings side; takes the section lock.
    void SetOn(bool on);
    friend class KLFOEnabledParameter;
    bool GetRestoreWhenDisabled() const { return restoreWhenDisabled_; }
    void SetRestoreWhenDisabled(bool on) { restoreWhenDisabled_ = on; }
    // The public-links flag ("ParameterRangesEnabled").
    bool GetPublicLinks() const { return publicLinks_; }
    void SetPublicLinks(bool on) { publicLinks_ = on; }
    KLFOMode GetMode() const { return mode_; }
    // Settings side, while no block runs (the plug-in's store lock): a mode
    // that listens to audio gets its analysis ready.
    void SetMode(KLFOMode mode) {
        mode_ = mode;
        PrepareAnalyzer();
    }
    double GetFrequency() const { return frequency_; }
    void SetFrequency(double hz) { frequency_ = hz; }
    double GetPhase() const { return phase_; }
    void SetPhase(double phase) { phase_ = phase; }
    double GetLastIncrement() const { return lastIncrement_; }

    // Per-mode "LFO modulation", project flag, "Phase" and "Interval size".
    struct Projection {
        double lfoModulation = 0.0;
        bool project = false;
        double phase = 0.75;
        double intervalSize = 0.5;
    };
    Projection& FollowerProjection() { return follower_; }
    Projection& EnvelopeProjection() { return envelope_; }
    Projection& RandomProjection() { return random_; }

    KFollowerMode GetFollowerMode() const { return followerMode_; }
    void SetFollowerMode(KFollowerMode mode) { followerMode_ = mode; }
    void SetLevelRange(double minDb, double maxDb) {
        levelMin_ = minDb;
        levelMax_ = maxDb;
    }
    double GetFollowerLevel() const { return followerLevel_; }
    // "Maximize": a summed squared level at or above the follower's
    // "Threshold" counts as full scale, below it as silence.
    bool GetMaximize() const { return maximize_; }
    void SetMaximize(bool on) { maximize_ = on; }

    KRandomMode GetRandomMode() const { return randomMode_; }
    void SetRandomMode(KRandomMode mode) { randomMode_ = mode; }
    double GetRandomSpeed() const { return randomSpeed_; }
    void SetRandomSpeed(double speed) { randomSpeed_ = speed; }
    double GetSmoothness() const { return smoothness_; }
    bool IsTrueRandom() const { return trueRandom_; }
    double GetLevelMin() const { return levelMin_; }
    double GetLevelMax() const { return levelMax_; }
    void SetSmoothness(double s) { smoothness_ = s; }
    void SetEachTargetDifferent(bool on) { eachTargetDifferent_ = on; }
    void SetSyncToLFO(bool on) { syncToLFO_ = on; }
    void SetTrueRandom(bool on) { trueRandom_ = on; }
    double GetHeldRandom() const { return heldRandom_; }
    void SetHeldRandom(double v) { heldRandom_ = v; }

    // The envelope's note handling: actions, the channel (0 = any, else
    // 1..16) and the note range that start it, its trigger source and the
    // "Trigger" button (a change runs the on or off action at the next block).
    KEnvelopeAction GetActionOn() const { return actionOn_; }
    KEnvelopeAction GetActionOff() const { return actionOff_; }
    void SetActions(KEnvelopeAction on, KEnvelopeAction off) {
        actionOn_ = on;
        actionOff_ = off;
    }
    int32_t GetMIDIChannel() const { return midiChannel_; }
    void SetMIDIChannel(int32_t channel) { midiChannel_ = channel; }
    void SetNoteRange(int32_t lowest, int32_t highest) {
        noteMin_ = lowest;
        noteMax_ = highest;
    }
    KEnvelopeTrigger GetTriggerSource() const { return triggerSource_; }
    void SetTriggerSource(KEnvelopeTrigger source) { triggerSource_ = source; }
    void SetTriggerButton(bool down) { triggerButton_ = down; }

    KSignalGenerator& Generator() { return generator_; }
    KLFOComponent& Component() { return component_; }
    KADSR& Envelope() { return adsr_; }
    double GetEnvelopeValue() const { return envelopeValue_; }

    // The pitch analyser's frame for a sample rate: 85.33 ms of samples moved
    // to the nearer power of two (4096 at 48 kHz); 0 (keep the frame) below
    // 1 Hz or for a non-finite rate, at most 2^24.
    static int32_t PitchFrameSize(double sampleRate);
    // n moved to the nearer power of two (n itself below 3).
    static int32_t NearerPowerOfTwo(int64_t n);
    // "FFTSize" (the pitch analyser's exponent of two) as stored; read
    // limited to 8..14 so that the size stays a sane power of two.
    int32_t GetFFTSizeExponent() const { return fftSizeExponent_; }

    // The pitch detector's settings side: with inputs, creates the analyser
    // when missing and sizes it for the sample rate, "FFT size" and
    // "Detection accuracy" (Setup and a settings load run it). The block
    // never re-sizes it, so no block allocates.
    void PreparePitchAnalyzer();
    // One block's pitch value: the first channel's samples into the analyser,
    // the detected frequency (kept from the last block below 20 Hz),
    // auto-tuned when asked, shifted, and mapped into the pitch range (20 Hz
    // .. 20 kHz when the range is empty): linear 0..1, else -1..1.
    double DetectPitch(const float* const* channels, int32_t count, bool linear);
    // The mapping of a frequency into the range lo..hi (log10 Hz).
    static double PitchValue(double hz, double lo, double hi, bool linear);
    const KPitchAnalyzer* GetPitchAnalyzer() const { return pitchAnalyzer_.get(); }

    // The noise hash of the randomizer: 16 bits of a mixed 64-bit number, 0..1.
    static double NoiseHash(uint64_t x);

private:
    class Trigger final : public KMIDIRetrigger {
    public:
        explicit Trigger(KLFO& owner) : owner_(owner) {}
        void ProcessNote(KMIDINoteEvent& event) override;
        void Retrigger() override;

    private:
        KLFO& owner_;
    };

    double Project(const Projection& p, double v, bool upperLimitOnly) const;
    // The follower's raw level mapped by its mode and level range (0..1).
    double MapFollowerLevel();
    // The detector settings of the current mode into the analyzer; false
    // when they need storage the block may not take (applied at Setup).
    bool SetupAnalyzer(bool allowResize);
    // One pass of at most KLFOAnalyzer::kChunk samples: the levels (one per
    // sample, detected and delayed), or null in the direct form (which
    // leaves the raw level in the follower level).
    float* AnalyzeInput(const float* const* channels, int32_t count, int32_t channelCount, const KLFOBandPass& band,
                        bool direct, bool maximize, double threshold);
    // Pitch and transient modulation of a pass's levels; true when the
    // transient stage ran.
    bool ApplyAnalysisModulation(const float* const* channels, int32_t count, float* levels);
    // The analysis settings in "Advanced" of "Envelope" (the analyzer exists).
    void StoreAdvanced(KXmlNode& envelope, const KStoreContext& context);
    // A feedback channel replaces the channels (and the count) to analyse.
    void SelectFeedbackChannel(const float* const*& channels, int32_t& channelCount, int32_t& count);
    void RunFollower(const float* const* channels, int32_t count, int32_t channelCount);
    void RunAudioTrigger(const float* const* channels, int32_t count, int32_t channelCount);
    void RandomValues(double shape, int32_t sampleCount, const KTransportInfo& transport);
    void WriteTargets();
    // The block's level and output into the mode's meter display (only
    // tried: a block in which the settings side holds the section skips it).
    void FeedMeterDisplays(KLFOMode mode, int32_t count);
    void RunAction(KEnvelopeAction action, double time);
    // Binds and defines every parameter (values to their defaults).
    void DefineParameterSet();
    // Points the bound parameters at their fields (construction).
    void BindParameters();

    // Refreshes IsActive after the switch or the link list changed.
    void RefreshActive() { active_.store(enabled_ != 0 && !links_.empty(), std::memory_order_relaxed); }
    void OnLinksChanged() override {
        linkCount_.store(static_cast<int32_t>(links_.size()), std::memory_order_relaxed);
        RefreshActive();
    }

    uint8_t enabled_ = 0;
    std::atomic<bool> active_{false};
    std::atomic<int32_t> linkCount_{0};
    bool savedEnabled_ = false;
    bool restoreWhenDisabled_ = false;
    bool publicLinks_ = true;
    int32_t phaseSyncGroup_ = 0;
    uint8_t midiReset_ = 0;
    bool previousMidiReset_ = false;
    uint8_t arpReset_ = 0;
    bool hasArpeggiator_ = false;
    KAudioPlugin* plugin_ = nullptr;
    Trigger trigger_{*this};
    KLFOMode mode_ = KLFOMode::Shape;
    double frequency_ = 1.0;
    double sampleRate_ = 48000.0;
    bool hasInputs_ = false;
    bool hasSideChain_ = false;
    KReleaseTimeMode followerReleaseMode_ = KReleaseTimeMode::Manual;
    KReleaseTimeMode envelopeReleaseMode_ = KReleaseTimeMode::Manual;
    bool maximize_ = false;
    KTransientMode transientMode_ = KTransientMode::Enhanced;
    bool autoTune_ = false;
    double phase_ = 1.0;
    double lastIncrement_ = 0.0;
    double value_ = 0.0;

    KSignalGenerator generator_;
    KLFOComponent component_;

    Projection follower_;
    KFollowerMode followerMode_ = KFollowerMode::Logarithmic;
    double levelMin_ = -50.0;
    double levelMax_ = 0.0;
    double followerLevel_ = 0.0;

    Projection envelope_;
    KADSR adsr_;
    KADSRCurve voice_;
    KADSRParameters adsrParameters_;
    double envelopeValue_ = 0.0;
    int32_t noteCounter_ = 0;
    KEnvelopeAction actionOn_ = KEnvelopeAction::StartSingle;
    KEnvelopeAction actionOff_ = KEnvelopeAction::StopSingle;
    int32_t midiChannel_ = 0;
    int32_t noteMin_ = 0;
    int32_t noteMax_ = 127;
    KEnvelopeTrigger triggerSource_ = KEnvelopeTrigger::MIDI;
    uint8_t triggerButton_ = 0;
    bool previousTrigger_ = false;

    Projection random_;
    KRandomMode randomMode_ = KRandomMode::Smooth;
    double randomSpeed_ = 0.0;
    double smoothness_ = 1.0;
    bool eachTargetDifferent_ = false;
    bool syncToLFO_ = false;
    bool trueRandom_ = false;
    double randomTime_ = 0.0;
    uint64_t lastStep_ = 0;
    std::array<uint64_t, 4> seeds_{};
    double heldRandom_ = 0.0;
    std::array<double, kMaxTargetValues> targetValues_{};
    bool perTarget_ = false;

    int32_t channelCount_ = 2;
    bool feedbackEnabled_ = false;
    int32_t feedbackChannel_ = 0;
    std::unique_ptr<KLFOAnalyzer> analyzer_;
    // A configuration the block could not take without new storage.
    bool analysisPending_ = false;
    std::array<const float*, KLFOAnalyzer::kMaxChannels> channelScratch_{};
    KLFOTriggerGate gate_;
    KLFOMeterDisplay followerMeters_{KLevelSourceScale::Decibels};
    KLFOMeterDisplay envelopeMeters_{KLevelSourceScale::Linear};
    // Set while the displays have feeds: a block without them tries no lock.
    std::atomic<bool> displaysAttached_{false};
    KLFODisplaySources followerDisplay_;
    KLFODisplaySources envelopeDisplay_;

    int32_t fftSizeExponent_ = 12;
    std::unique_ptr<KPitchAnalyzer> pitchAnalyzer_;
    KAutoTune autoTuneState_;
    double lastPitch_ = 0.0;

    // Declared after the fields it binds.
    KLFOParameters parameters_{*this};

    KLFOShapeGroup shapeGroup_;
    uint32_t versionBase_ = 0;
    bool shapeCurvesExposed_ = false;
};
