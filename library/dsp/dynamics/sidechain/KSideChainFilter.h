#pragma once
// Conditions a level follower's detector signal before it is measured:
// psychoacoustic or K-weighting, a high-pass and a low-pass band limit, a
// six-band side-chain EQ, a power envelope from a 90-degree all-pass pair
// (three-phase filtering) and a gain. One filter serves all channels of its
// follower; each channel keeps a ChannelState.
#include <cmath>
#include <cstdint>
#include <memory>

#include "dsp/eq/KEqShapeProcessor.h"
#include "dsp/simd/filters/KBiquadFilter.h"

class KXmlNode;
struct KStoreContext;

class KSideChainFilter {
public:
    static constexpr int32_t kPrefilterSections = 4;
    static constexpr int32_t kWeightingSections = 2;
    static constexpr int32_t kAllPassSections = 8;
    static constexpr int32_t kEqBands = 6;
    static constexpr double kDefaultResonance = 0.7071067811865476;

    struct ChannelState {
        double lowPass[kBiquadStateSize] = {};
        double highPass[kBiquadStateSize] = {};
        std::unique_ptr<KEqShapeProcessor::ChannelState> eq;
        double prefilter[kPrefilterSections][kBiquadStateSize] = {};
        double weighting[kWeightingSections][kBiquadStateSize] = {};
        double allPass[kAllPassSections][kBiquadStateSize] = {};
    };

    KSideChainFilter();
    explicit KSideChainFilter(void* owner);
    ~KSideChainFilter();
    KSideChainFilter(const KSideChainFilter&) = delete;
    KSideChainFilter& operator=(const KSideChainFilter&) = delete;

    // Second-stage set-up by the owner: default settings, the EQ laid out
    // with six serial bands, the sample rate back to 0.
    void Initialize(void* newOwner);
    void ResetSettings();
    // Bidirectional store of the settings into node; the five band-limit keys
    // only when asked. The EQ goes to the child "SideChainEq" while it is on.
    void Store(KXmlNode& node, const KStoreContext& context, bool withBandLimits);

    // Designs the fixed sections and the band limits for the rate.
    void SetupPrefilters(double rate);
    // Designs the low-pass and high-pass from the settings.
    void SetupBandLimits(double rate);
    // Silences one channel (its EQ memories too). Creates the channel's EQ
    // state when it has none, so processing never allocates it.
    void ResetChannel(ChannelState& state);
    // Redesigns the side-chain EQ now.
    void UpdateEq() { eq_.Redesign(); }
    // True when some stage is on or the gain is not 0.
    bool IsActive() const;
    // True when Process would only copy its input: no stage on and a gain of 1.
    // Inline: the models ask it of every filter every block. The switches
    // are taken together, without a branch each (each would hold its flag
    // for the next test).
    bool IsNeutral() const {
        const bool anyStage =
            static_cast<bool>(psychoAcoustic | kWeighting | threePhase | lowPassActive_ | highPassActive_ | eqEnabled);
        return !anyStage && std::fabs(gain - 1.0) < 1e-10;
    }
    // Filters one channel's block; input and output may be the same buffer.
    // The output always holds the result (a copy when no stage ran).
    void Process(ChannelState& state, const float* input, float* output, int32_t count, uint8_t allowThreePhase);
    // Filters `channels` channels' blocks, channel k from input[k] to
    // output[k] with states[k], as Process on each channel would, bit for
    // bit; the band limits and the EQ filter all the channels at once.
    // input[k] may be output[k]; no channel's output may overlap another
    // channel's buffers.
    void ProcessChannels(ChannelState* states, const float* const* input, float* const* output, int32_t channels,
                         int32_t count, uint8_t allowThreePhase);

    // Silences, in one channel, the memories of the stages that are on
    // (prefilter, K-weighting, band limits, all-pass pair); the EQ's are kept.
    void SilenceActiveStages(ChannelState& state) const;

    // The owner-driven settings (stored by Store); band-limit changes take
    // effect at SetupBandLimits, the rest at the next Process.
    bool enabled = false;
    double minimumFrequency = 20.0;
    double maximumFrequency = 20000.0;
    double resonance = kDefaultResonance;
    double highPassQ = 0.5;
    double gain = 1.0;
    bool psychoAcoustic = false;
    bool kWeighting = false;
    bool threePhase = false;
    bool eqEnabled = false;

    // The side-chain EQ; MarkEqChanged has it redesigned on the next Process
    // that runs it.
    KEqShapeProcessor& Eq() { return eq_; }
    const KEqShapeProcessor& Eq() const { return eq_; }
    void MarkEqChanged() { eqChanged_ = true; }
    bool EqChanged() const { return eqChanged_; }
    // What the set-up designed, for inspection.
    double SampleRate() const { return sampleRate_; }
    void SetSampleRate(double rate) { sampleRate_ = rate; }
    bool LowPassActive() const { return lowPassActive_; }
    bool HighPassActive() const { return highPassActive_; }
    const KBiquadFilter& PrefilterSection(int32_t index) const { return prefilter_[index]; }
    const KBiquadFilter& AllPassSection(int32_t index) const { return allPass_[index]; }

private:
    // At most kGroup channels.
    void ProcessGroup(ChannelState* states, const float* const* input, float* const* output, int32_t channels,
                      int32_t count, uint8_t allowThreePhase);
    // Every channel in groups of kGroup.
    void ProcessGroups(ChannelState* states, const float* const* input, float* const* output, int32_t channels,
                       int32_t count, uint8_t allowThreePhase);
    static constexpr int32_t kGroup = 8;
    // The EQ over at most kGroup channels, from x into y.
    void RunEqGroup(ChannelState* states, const float* const* x, float* const* y, int32_t channels, int32_t count);
    void ProcessThreePhase(ChannelState& state, const float* x, float* y, int32_t n);

    KEqShapeProcessor eq_;
    void* owner_ = nullptr;
    bool eqChanged_ = false;
    double sampleRate_ = 0.0;
    KBiquadFilter lowPass_;
    KBiquadFilter highPass_;
    bool lowPassActive_ = false;
    bool highPassActive_ = false;
    KBiquadFilter prefilter_[kPrefilterSections];
    int32_t prefilterCount_ = kPrefilterSections;
    KBiquadFilter weighting_[kWeightingSections];
    int32_t weightingCount_ = kWeightingSections;
    KBiquadFilter allPass_[kAllPassSections];
};

// The eight all-pass sections of the 90-degree pair, in the order A1, B1, A2,
// B2, ..., designed for the rate: the outputs of the two chains differ by 90
// degrees within about 1 degree from 50 Hz up to 20 kHz (or near the Nyquist
// frequency at lower rates). At 44.1 kHz the sections are exactly the table's.
void DesignQuadratureNetwork(KBiquadFilter* sections, double rate);
