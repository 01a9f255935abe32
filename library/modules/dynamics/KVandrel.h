#pragma once
// KVandrel: the dynamics engine module. Each compressor model of the product
// is one KVandrel with its own stored settings. This file holds the object,
// its construction and its parameter definition; the members are built in the
// order below and destroyed in reverse.
#include <array>
#include <cstdint>
#include <limits>
#include <memory>

#include "core/math/KExpCache.h"
#include "dsp/dynamics/detector/KLevelDetector.h"
#include "dsp/dynamics/detector/KLevelDetectorSettings.h"
#include "dsp/dynamics/follower/KLevelFollower.h"
#include "dsp/dynamics/sidechain/KSideChainFilter.h"
#include "dsp/dynamics/transfer/TransferCurve.h"
#include "dsp/envelopes/KEnvelope.h"
#include "dsp/saturation/KHarmonicGenerator.h"
#include "dsp/saturation/KShapeFunction.h"
#include "dsp/simd/filters/KBiquadFilter.h"
#include "dsp/simd/waveshapers/KShapeParameters.h"
#include "modulation/envelope/KEnvelopeParameterSection.h"
#include "modules/dynamics/KVandrelFollowerParameters.h"
#include "modules/dynamics/KVandrelFollowerState.h"
#include "modules/dynamics/KVandrelGeneralParameters.h"
#include "modules/dynamics/KVandrelMeters.h"
#include "modules/dynamics/KVandrelProcessorParameters.h"
#include "modules/dynamics/KVandrelSaturatorParameters.h"
#include "modules/eq/KVandrelEq.h"
#include "modules/parameters/KParameterTab.h"
#include "modules/support/KBlockPlanStamp.h"
#include "modules/support/KUnityRest.h"
#include "multiband/analyzer/KSpectrumAnalyzer.h"
#include "plugin/base/KAudioPlugin.h"
#include "plugin/buffers/KRestingGain.h"
#include "plugin/meters/KTimeGraph.h"
#include "plugin/parameters/eq/KSideChainEqParameters.h"

// The four options of the product definition that shape a dynamics engine's
// parameter definition. The host plug-in hands them to each engine before it
// is initialised; absent options read as 0 / off.
struct KVandrelDefinitionOptions {
    int32_t modulators = 0;                  // "VandrelModulators"
    bool automateMPRanges = false;           // "VandrelAutomateMPRanges"
    bool automateFollowerEq = false;         // "VandrelAutomateFollowerEq"
    bool automateFollowerTransform = false;  // "VandrelAutomateFollowerTransform"
};

class KVandrel : public KAudioPlugin {
public:
    static constexpr int32_t kUnits = 4;
    static constexpr int32_t kMultiParameters = 32;
    static constexpr int32_t kMultiParameterOverride = 64;
    static constexpr int32_t kConstructedModulators = 8;
    // The code of the change event fired when the look-ahead time changes.
    static constexpr intptr_t kLookAheadChanged = 1;
    static constexpr uint32_t kEqColor = 0xFF007F1Bu;

    KVandrel();
    ~KVandrel() override;

    void DefineParameters() override;
    void SettleOwnStateAtOnce() override { bandEq_.SettleAtOnce(); }
    // The state the parameters do not cover: the shape panel's collapsed
    // state, each follower's detector settings, custom shapes, side-chain
    // filter and transformation curves, and the band EQ (KVandrelStore.cpp).
    void Store(KXmlNode& node, const KStoreContext& context) override;
    // A follower's group stores that follower's detector, filter and curves
    // with its parameters (a follower preset); other sections as the base.
    bool StoreSection(KParameter& group, KXmlNode& node, const KStoreContext& context) override;
    // With the compact state, disabled followers are left out of the store.
    void SetCompactState(bool compact) { compactState_ = compact; }

    // The definition options; DefineParameters reads them from the host
    // plug-in when there is one, else uses these.
    void SetDefinitionOptions(const KVandrelDefinitionOptions& options) { definitionOptions_ = options; }
    bool AutomatesMultiParameterRanges() const { return automateMPRanges_; }

    KVandrelGeneralParameters& General() { return general_; }
    KVandrelFollowerParameters& Follower(int32_t unit) { return followers_[static_cast<size_t>(unit)]; }
    KVandrelProcessorParameters& Processor(int32_t unit) { return processors_[static_cast<size_t>(unit)]; }
    KVandrelSaturatorParameters& Saturator(int32_t index) { return saturators_[static_cast<size_t>(index)]; }
    KParameterGroup& EqGroup() { return eqGroup_; }
    KParameterBool& EqPre() { return eqPre_; }
    KVandrelEq& BandEq() { return bandEq_; }
    KSpectrumAnalyzerSettings& AnalyzerSettings() { return analyzer_.Settings(); }
    KSpectrumAnalyzer& Analyzer() { return analyzer_; }
    // The meter display's history settings, kept in the state for the editor.
    KTimeGraphSettings& MeterDisplaySettings() { return meterDisplay_.Settings(); }
    // The meter display's history, set up with the channels and the rate.
    KTimeGraph& TimeGraph() { return meterDisplay_; }
    KTimeGraph* GetMeterDisplay() override { return &meterDisplay_; }
    bool IsFollowerEnabled(int32_t unit) const { return followerEnabled_[static_cast<size_t>(unit)] != 0; }
    // The side-chain filters, to read. Their settings are written through
    // the edits below: a block plan keeps whether each filter would only copy
    // (its switches and gain), so a write marks the parameters changed after
    // it is made, and the next block asks again (and runs the update that
    // designs the band limits).
    const KSideChainFilter& CompressorSideChain() const { return compressorSideChain_; }
    const KSideChainFilter& FollowerSideChain(int32_t unit) const {
        return followerSideChains_[static_cast<size_t>(unit)];
    }
    template <class Edit>
    void EditCompressorSideChain(Edit&& edit) {
        edit(compressorSideChain_);
        MarkParametersChanged();
    }
    template <class Edit>
    void EditFollowerSideChain(int32_t unit, Edit&& edit) {
        edit(followerSideChains_[static_cast<size_t>(unit)]);
        MarkParametersChanged();
    }
    uint8_t GetShapeCollapsed() const { return shapeCollapsed_; }
    void SetShapeCollapsed(uint8_t collapsed) { shapeCollapsed_ = collapsed; }
    KLevelDetector& FollowerDetector(int32_t unit) { return followerDetectors_[static_cast<size_t>(unit)]; }
    KLevelDetectorSettings& FollowerSettings(int32_t unit) { return followerSettings_[static_cast<size_t>(unit)]; }
    // The transformation curve of a follower (input = the one before its detector).
    KEnvelope& Transformation(int32_t unit, bool input) {
        return (input ? transformationsIn_ : transformations_)[static_cast<size_t>(unit)];
    }
    // The point section of a follower's transformation curve; bound and
    // listed for automation only with "VandrelAutomateFollowerTransform".
    KEnvelopeParameterSection& CurveSection(int32_t unit, bool input) {
        return curveSections_[static_cast<size_t>(unit * 2 + (input ? 1 : 0))];
    }
    // The band parameters of a follower's side-chain EQ; defined and listed
    // for automation only with "VandrelAutomateFollowerEq".
    KSideChainEqParameters& FollowerEqParameters(int32_t unit) {
        return followerEqParameters_[static_cast<size_t>(unit)];
    }
    bool IsTransformationEnabled(int32_t unit, bool input) const {
        return curveFlags_[static_cast<size_t>(unit * 2 + (input ? 1 : 0))] != 0;
    }
    // A block plan keeps whether each follower runs its curves, so a switch
    // moves the change stamp after it is made (the next block asks again).
    void SetTransformationEnabled(int32_t unit, bool input, bool on) {
        curveFlags_[static_cast<size_t>(unit * 2 + (input ? 1 : 0))] = on ? 1 : 0;
        BumpChangeStamp();
    }
    float GetDetectorDrive() const { return detectorDrive_; }

    // --- processing (KVandrelProcessing.cpp, KVandrelUpdate.cpp,
    // KVandrelSaturator.cpp) ---
    // The parameters' DSP state: transfer curve, compressor stage gains,
    // follower detectors, band limits and delays. Runs on the audio thread
    // before a block whenever a parameter changed; a moving threshold or
    // ratio makes no heap call.
    void UpdateParameters() override;
    // The parameter take-up alone, which holds while the parameters stay
    // (every change marks them and moves the change stamp): a container
    // prepares the module again only once they changed.
    void PrepareBlock() override {
        TakeParameterChanges();
        Frame().KeepPreparationWhileParametersStay(true);
    }
    // One block: input gain, input meters, EQ before, input saturator,
    // followers and their combines, compressor stage, EQ after, output
    // saturator, gains, then the output meter, the published level, the
    // gain-reduction offset, the gain-reduction meter and the published gain.
    void ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) override;
    int32_t GetLatency() override;
    // 1024 x (filter stages of the band EQ + 1) samples.
    int32_t GetTailSize() override;
    // Every channel state back to silence (stage, followers, filters, delays,
    // saturators, band EQ), as after set-up; no heap call.
    void Reset() override;
    // False while an enabled follower is still falling from a level of 1e-5
    // or more; records the lowest level seen per channel.
    bool IsReady() override;
    // Channel count or rate changed: every per-channel state is sized and
    // reset here (set-up, under both locks), never while a block runs.
    void OnChannelsChanged() override { SetupProcessing(); }
    void SetupProcessing();
    // One saturator (0 input, 1 output) over the first channels buffers, in place.
    void ProcessSaturator(int32_t index, float* const* buffers, int32_t count, int32_t channels);
    // The same from input into the buffers (the same arrays, or distinct
    // ones): the result is what a copy and the in-place form give. With
    // mayKeepInput a saturator that would leave every channel as it is
    // copies nothing and answers true: the signal is still in input.
    bool ProcessSaturator(int32_t index, const float* const* input, float* const* buffers, int32_t count,
                          int32_t channels, bool mayKeepInput = false);

    // What the processing prepared, for inspection.
    double GetDryWetFactor() const { return dryWet_; }
    const KEnvelope& GetTransferCurve() const { return transferCurve_; }
    // The amplitude-domain copy of the transfer curve the editor shows.
    const KEnvelope& GetDisplayCurve() const { return displayCurve_; }
    int32_t GetLookAheadSamples() const { return lookAheadSamples_; }
    // The longest block whose scratch sets were pointed at set-up.
    int32_t GetScratchFrames() const { return scratchFrames_; }
    KVandrelFollowerState& FollowerState(int32_t unit) { return followerStates_[static_cast<size_t>(unit)]; }
    // The compressor stage's channel states (detected level and gain of the
    // last block per channel).
    KFollowerChannelState& StageChannel(int32_t channel) { return stageStates_[static_cast<size_t>(channel)]; }
    const KLevelFollower& Stage() const { return stage_; }
    const KLevelFollowerSettings& StageSettings() const { return stageSettings_; }
    int32_t GetSetupChannels() const { return setupChannels_; }
    // Whether fully linked stereo followers may share their per-channel work
    // (on by default; the output is the same either way, which tests check).
    // The switch is the plan's: the next block asks afresh.
    void SetChannelSharing(bool on) {
        channelSharing_ = on;
        planStamp_.Forget();
    }
    // Whether a block whose parameters did not change since the last one
    // takes that block's parameter decisions, and a block whose linked
    // stage wrote where the last one did keeps the published signals'
    // tables (on by default; the output and the published signals are the
    // same either way, which tests check).
    // Switched off, the plan kept is forgotten: no later block takes it.
    void SetBlockPlans(bool on) {
        blockPlans_ = on;
        planStamp_.Forget();
    }
    // The meter connections (fed under the plug-in's display lock) and the
    // hand-over of the published signals.
    KVandrelMeters& Meters() { return meters_; }
    const KBiquadFilter& DcBlocker() const { return dcBlocker_; }

private:
    void OnLookAheadChange(const KParameterEvent& event);

    void DefineEqualizer();
    void ReadDefinitionOptions();
    void DefineFollowerAutomation(int32_t n);
    void StoreFollower(int32_t unit, KXmlNode& node, const KStoreContext& context);
    void StoreCurve(int32_t unit, bool input, KXmlNode& node, const KStoreContext& context, bool curveFirst,
                    bool lineWhenEmpty);

    KVandrelGeneralParameters general_;
    std::array<KVandrelFollowerParameters, kUnits> followers_;
    std::array<KVandrelProcessorParameters, kUnits> processors_;
    KParameterTab eqTab_;
    KParameterGroup eqGroup_;
    KParameterBool eqPre_;
    std::array<KVandrelSaturatorParameters, 2> saturators_;
    KVandrelDefinitionOptions definitionOptions_;
    bool automateMPRanges_ = false;
    uint8_t shapeCollapsed_ = 0;
    float detectorDrive_ = 1.0f;
    std::array<uint8_t, kUnits> followerEnabled_{};
    // The enabled units in order (the first enabledUnitCount_ entries), set
    // wherever followerEnabled_ is, so that a block visits only those.
    std::array<uint8_t, kUnits> enabledUnits_{};
    int32_t enabledUnitCount_ = 0;
    void ListEnabledFollowers();
    // Per unit: whether its delay lines were given a delay, set where their
    // lengths are, so that a block asks one flag instead of every line.
    // Every line of a unit gets the same length; lines added since read 0.
    std::array<uint8_t, kUnits> followerDelayed_{};
    bool compactState_ = false;
    KSideChainFilter compressorSideChain_;
    std::array<KLevelDetector, kUnits> followerDetectors_;
    std::array<KLevelDetectorSettings, kUnits> followerSettings_;
    std::array<uint8_t, kUnits * 2> curveFlags_{};
    std::array<KEnvelope, kUnits> transformations_;
    std::array<KEnvelope, kUnits> transformationsIn_;
    // After the curves they bind to (destroyed first): per follower the
    // transformation's, then the input transformation's.
    std::array<KEnvelopeParameterSection, kUnits * 2> curveSections_;
    std::array<KSideChainFilter, kUnits> followerSideChains_;
    // After the filters whose EQ bands they are bound to.
    std::array<KSideChainEqParameters, kUnits> followerEqParameters_;
    KVandrelEq bandEq_;
    KSpectrumAnalyzer analyzer_;
    KTimeGraph meterDisplay_;

    // Processing state, sized by SetupProcessing.
    // ProcessBasicPlugin's block on the scratch sets as they point.
    void ProcessBlock(float** inputs, float** outputs, int32_t count);
    // A block above the set-up block size: the sets point into scratch of
    // its own until it ends.
    void ProcessLargeBlock(float** inputs, float** outputs, int32_t count);
    // A follower that reads the side chain scales it by the input gain's
    // current value (asked only then).
    void RunFollower(int32_t unit, bool first, const float* const* signal, float* const* sideChain, float* const* a,
                     float* const* b, int32_t count, int32_t channels, bool shared);
    // Whether no output channel of a pair is the other one or the other
    // channel's input.
    static bool PairApart(const float* const* input, const float* const* output);
    // keyNeutral: the compressor stage's own side-chain filter is neutral.
    // Asked by a block that makes the plan.
    bool FollowersShareChannels(int32_t channels, bool keyNeutral) const;
    // Whether every enabled follower is fully linked and undelayed.
    bool FollowersLinked() const;
    void RunEq(float* const* working, float* const* sideChain, int32_t count, int32_t channels);
    void UpdateOutputCeiling();
    // Steps after the gains: output meter, published level (with levels),
    // gain-reduction offset, gain-reduction meter, published gain.
    void FeedMetersAndSignals(float* const* working, int32_t count, int32_t channels, bool metered, bool signals,
                              bool levels);

    int32_t setupChannels_ = 0;
    double dryWet_ = 1.0;
    int32_t lookAheadSamples_ = 0;
    std::array<KVandrelFollowerState, kUnits> followerStates_;
    KLevelFollower stage_;
    KLevelFollowerSettings stageSettings_;
    std::unique_ptr<KFollowerChannelState[]> stageStates_;
    std::vector<KFollowerChannelState*> stagePointers_;
    std::vector<KDelayLine> lookAheadLines_;
    // The compressor stage's own side-chain filter states (one per channel),
    // for the key while that filter has a stage on.
    std::vector<KSideChainFilter::ChannelState> keyFilters_;
    KEnvelope transferCurve_;
    KEnvelope displayCurve_;
    KEnvelopeEvaluator displayEvaluator_;
    KTransferScratch transferScratch_;
    KBiquadFilter dcBlocker_;
    std::array<KShapeFunction, 2> shapers_;
    std::array<std::vector<KShapeState>, 2> shaperStates_;
    std::array<std::vector<std::array<double, kBiquadStateSize>>, 2> dcStates_;
    // Each DC blocker's channel states by pointer, pointed at set-up (the
    // states never move until the next), so a block fills no table.
    std::array<std::vector<double*>, 2> dcPointers_;
    // Channel pointer arrays of the two scratch sets.
    std::vector<float*> setA_;
    std::vector<float*> setB_;
    // The scratch sets' storage for blocks of up to scratchFrames_ frames
    // (each channel buffer that long, 32-byte aligned), and the pointing of
    // setA_ and setB_ into it.
    std::unique_ptr<float[]> scratch_;
    size_t scratchCapacity_ = 0;
    int32_t scratchFrames_ = 0;
    void PointScratchSets();
    // The shared stage's key: the control signal's first channel twice (the
    // first buffer of setA_), pointed wherever setA_ is: set-up, and a large
    // block's own scratch and its end.
    std::array<const float*, 2> pairKey_{};
    void PointPairKey();
    // One null channel per set-up channel: the side chain of a block without
    // a side-chain bus (never written after the set-up).
    std::vector<float*> sideChain_;
    // The compressor stage's level and gain buffers per channel (channel c
    // reads state c modulo the states the stage wrote).
    std::vector<const float*> levelSignals_;
    std::vector<const float*> gainSignals_;
    // The one stage state those tables were last filled from while a linked
    // stage wrote one state for all channels: its two buffers and the
    // channel count (-1: nothing kept). While the block finds the same, the
    // tables already point where they would be pointed again. The buffers
    // move only when they grow; set-up forgets.
    int32_t signalTablesChannels_ = -1;
    const float* signalTablesLevel_ = nullptr;
    const float* signalTablesGain_ = nullptr;
    KVandrelMeters meters_{*this};
    bool channelSharing_ = true;
    // Exponentials of the factors read every block, kept while they rest.
    KExpCache sideChainGain_;
    // The gain-reduction offset's factor for the offset it was made from
    // (NaN: none yet), and whether it moves the gain at all.
    double grOffsetValue_ = std::numeric_limits<double>::quiet_NaN();
    float grOffsetFactor_ = 1.0f;
    bool grOffsetMoves_ = false;
    KExpCache ceilingGain_;
    std::array<KExpCache, 2> saturatorGainIn_;
    // A saturator's glides over one block: the shaper's mix, input gain and
    // even-harmonic weight, start and per-sample step, and whether any moves.
    struct SaturatorGlide {
        bool ramp = false;
        double mixStart = 0.0, mixStep = 0.0;
        double shapeGainStart = 0.0, shapeGainStep = 0.0;
        double evenStart = 0.0, evenStep = 0.0;
    };
    // The settings of the last block that found the saturator at rest, with
    // the glide it gave; while they stay, the next block takes that glide.
    // A saturator that moved forgets them (no settings read as kept).
    struct SaturatorRest {
        SaturatorGlide glide;
        int32_t mode = -1;
        double threshold = 0.0, gainIn = 0.0, mix = 0.0, even = 0.0, depth = 0.0;
        bool Holds(int32_t m, double t, double g, double x, double e, double d) const {
            return m == mode && t == threshold && g == gainIn && x == mix && e == even && d == depth;
        }
        void Keep(int32_t m, double t, double g, double x, double e, double d) {
            mode = m;
            threshold = t;
            gainIn = g;
            mix = x;
            even = e;
            depth = d;
        }
        void Forget() { mode = -1; }
    };
    std::array<SaturatorRest, 2> saturatorRests_;
    // The block plan: what a block decided from the parameters alone (and
    // from what only set-up and UpdateParameters change, which a change of
    // the parameters or a set-up always comes with), kept with the owner's
    // change stamp the block began with. A block that finds the stamp and
    // the channel count where the last one began takes those decisions
    // instead of asking every parameter again (planHolds_, true only inside
    // such a block). Set-up forgets the plan.
    struct SaturatorPlan {
        // kAsked: nothing kept; kOff: the saturator leaves the signal as it
        // is; kResting: it runs with the rest's kept glide, and the switches
        // and harmonics below.
        static constexpr uint8_t kAsked = 0, kOff = 1, kResting = 2;
        uint8_t kind = kAsked;
        bool harmonics = false, dcBlocker = false, clip = false, outAtUnity = false;
        // The shaper found running its kernel alone (KShapeFunction::
        // KernelOnly); found once, it stays so while the plan holds.
        bool kernelOnly = false;
        KHarmonicRecord record;
    };
    std::array<SaturatorPlan, 2> saturatorPlans_;
    // ProcessSaturator on the first c channels, c at most the set-up's
    // (the block's own channels are): the rest take the input.
    bool RunSaturator(int32_t index, const float* const* input, float* const* buffers, int32_t count, int32_t channels,
                      int32_t c, bool mayKeepInput = false);
    // A running saturator's work after its decisions: the shaper with the
    // rest's glide, harmonics, DC blocker, clipper and output gain.
    void RunSaturatorPlan(int32_t index, const float* const* input, float* const* buffers, int32_t count,
                          int32_t channels, SaturatorPlan& plan);
    KBlockPlanStamp planStamp_;
    bool planHolds_ = false;
    bool blockPlans_ = true;
    // Gains found resting at unity by the block that made the plan.
    bool gainInAtUnity_ = false, postSatAtUnity_ = false, finalAtUnity_ = false;
    // The input gain found at unity and no EQ before: the input itself goes
    // on, one test while the plan holds. Written by the input gain's step
    // of a block that asks it, from its inputs as found there (the gain's
    // rest, kept while the plan holds, and the EQ's place, the plan's), and
    // cleared by a block that makes the plan.
    bool inputPasses_ = false;
    // The input saturator found off, with no look-ahead, on a pair of
    // channels: it may leave the signal in the input. Written by a block
    // that makes the plan, from the saturator's decision it made then (held
    // while the plan holds), the look-ahead (changed only by a recompute or
    // a set-up, which forget the plan) and the channel count (the stamp's).
    bool inputKept_ = false;
    // The sharing decision that block found, the switch with it.
    bool followersShare_ = false;
    // Whether the stage's key filter and each follower's side-chain filter
    // would only copy, as that block found them (their settings change only
    // with a load, an edit or an update, which all move the stamp or forget
    // the plan).
    bool keyNeutral_ = false;
    std::array<bool, kUnits> sideChainNeutral_{};
    // The band EQ's switch and place as that block found them: whether it
    // runs before the stage, and whether after.
    bool eqBeforePlan_ = false, eqAfterPlan_ = false;
    // Each follower's switches and values as that block found them (every
    // enabled follower runs in every block, so the block that made the plan
    // filled the entry of each one it runs).
    // An entry of 64 bytes: the block finds a follower's with a shift.
    struct alignas(64) FollowerPlan {
        bool fromSideChain = false, invert = false;
        // Whether the detector's drive is 1 (the source then needs no scale).
        bool unitDrive = false;
        int32_t operation = 0;
        float depth = 0.0f;
        // The factor of the detector's source: the drive, times the input
        // gain's for the side chain.
        float drive = 1.0f;
        double link = 1.0;
        // The steps around the detector, from the switches above and the
        // follower's curve switches, filter and delay as that block found
        // them: the detector reads the source itself (a drive of 1, a
        // neutral filter, no input curve), the input curve, the output
        // curve, a delay, and whether any step follows the detector
        // (output curve, inversion or delay).
        bool direct = false, inputCurve = false, outputCurve = false, delayed = false, after = false;
        // Whether its side-chain filter would only copy (sideChainNeutral_).
        bool neutral = false;
        // The follower's detector and its channel states' pointer list, its
        // side-chain filter and that filter's channel states, as the block
        // that made the plan found them (the lists move only when set-up
        // sizes them, which forgets the plan).
        const KLevelDetector* detector = nullptr;
        KDetectorChannelState* const* detectorStates = nullptr;
        KSideChainFilter* filter = nullptr;
        KSideChainFilter::ChannelState* filterStates = nullptr;
    };
    static_assert(sizeof(FollowerPlan) == 64);
    std::array<FollowerPlan, kUnits> followerPlans_{};
    // Whether a block of this plan compared the gain-reduction offset with
    // the one its factor was made from (a block without published signals
    // does not), so that the factor is the offset's while the plan holds.
    bool grOffsetKept_ = false;
    // The gains' resting answers: a gain at rest asks for no ramp.
    KRestingGain gainInRest_;
    KRestingGain postSatRest_;
    KRestingGain finalRest_;
    std::array<KRestingGain, 2> saturatorOutRest_;
    // The same gains' unity rests: a gain resting at unity is no call.
    KUnityRest gainInUnity_;
    KUnityRest postSatUnity_;
    KUnityRest finalUnity_;
    std::array<KUnityRest, 2> saturatorOutUnity_;
};

// The module-type registry's factory for "Vandrel".
std::unique_ptr<KAudioPlugin> CreateVandrel();
