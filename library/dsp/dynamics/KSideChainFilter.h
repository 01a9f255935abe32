#pragma once
// Conditions a level follower's detector signal before it is measured:
// psychoacoustic or K-weighting, a high-pass and a low-pass band limit, a
// six-band side-chain EQ, a power envelope from a 90-degree all-pass pair
// (three-phase filtering) and a gain. One filter serves all channels of its
// follower; each channel keeps a ChannelState.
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
    void UpdateEq() { eq.Redesign(); }
    // True when some stage is on or the gain is not 0.
    bool IsActive() const;
    // True when Process would only copy its input: no stage on and a gain of 1.
    bool IsNeutral() const;
    // Filters one channel's block; input and output may be the same buffer.
    // The output always holds the result (a copy when no stage ran).
    void Process(ChannelState& state, const float* input, float* output, int32_t count, uint8_t allowThreePhase);

    // Settings.
    uint8_t enabled = 0;
    double minimumFrequency = 20.0;
    double maximumFrequency = 20000.0;
    double resonance = kDefaultResonance;
    double highPassQ = 0.5;
    double gain = 1.0;
    uint8_t psychoAcoustic = 0;
    uint8_t kWeighting = 0;
    uint8_t threePhase = 0;
    uint8_t eqEnabled = 0;

    KEqShapeProcessor eq;
    void* owner = nullptr;
    uint8_t eqChanged = 0;
    double sampleRate = 0.0;
    KBiquadFilter lowPass;
    KBiquadFilter highPass;
    uint8_t lowPassActive = 0;
    uint8_t highPassActive = 0;
    KBiquadFilter prefilter[kPrefilterSections];
    int32_t prefilterCount = kPrefilterSections;
    KBiquadFilter weighting[kWeightingSections];
    int32_t weightingCount = kWeightingSections;
    KBiquadFilter allPass[kAllPassSections];

private:
    void ProcessThreePhase(ChannelState& state, const float* x, float* y, int32_t n);
};

// The eight all-pass sections of the 90-degree pair, in the order A1, B1, A2,
// B2, ..., designed for the rate: the outputs of the two chains differ by 90
// degrees within about 1 degree from 50 Hz up to 20 kHz (or near the Nyquist
// frequency at lower rates). At 44.1 kHz the sections are exactly the table's.
void DesignQuadratureNetwork(KBiquadFilter* sections, double rate);
