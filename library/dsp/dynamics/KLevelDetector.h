#pragma once
// Level detector: turns blocks of side-chain powers into level values (linear
// amplitude, 1.0 = full scale). One detector serves any number of channels,
// each with its own KDetectorChannelState.
//
// Per block and channel: averaging and hold on the power, square root back to
// amplitude, an optional sliding maximum (true hold), then a per-sample
// attack/release recursion whose step rules follow the attack and release
// modes and whose release time can follow the level.
#include <cstdint>

#include "dsp/dynamics/KDetectorChannelState.h"
#include "dsp/dynamics/KLevelDetectorSettings.h"
#include "dsp/dynamics/LevelDetectorStepRules.h"
#include "dsp/envelopes/KEnvelope.h"
#include "dsp/envelopes/KEnvelopeEvaluator.h"

class KLevelDetector {
public:
    // Recomputes a channel's release coefficient from the level (every 16th
    // sample in the adaptive release time modes).
    using ReleaseTimeRule = double (*)(KDetectorChannelState& channel, double level);

    KLevelDetector();
    virtual ~KLevelDetector();
    KLevelDetector(const KLevelDetector&) = delete;
    KLevelDetector& operator=(const KLevelDetector&) = delete;

    // Derives coefficients, lengths and rules from the settings.
    void Setup(const KLevelDetectorSettings& settings);
    // Binds a channel to this detector; must follow every Setup.
    void InitChannel(KDetectorChannelState& channel) const;
    // Forgets the channel's signal history (InitChannel must follow).
    static void ResetChannel(KDetectorChannelState& channel);

    // In place: count powers in, count levels out.
    void Process(KDetectorChannelState& channel, float* samples, int32_t count) const;
    // Squares and links the channels' raw signals, then runs Process for each.
    // link 0 = independent, 1 = fully linked. Outputs may be the inputs.
    void ProcessLinked(const float* const* inputs, float* const* outputs, int32_t count, int32_t channels,
                       KDetectorChannelState* const* states, double link) const;
    // True when no channel is still falling above 1e-5.
    static bool IsSettled(int32_t channels, KDetectorChannelState* const* states);

    // Both custom shapes back to flat lines at 1.0 over a Y range of 0..4.
    void ResetShapes();

    // The custom shapes' values at a level distance (custom step modes),
    // through the evaluators' cursors.
    double AttackShapeAt(double distance) const;
    double ReleaseShapeAt(double distance) const;

    // Derived values (read by the step and release-time rules).
    double sampleRate = 0.0;
    uint8_t trueRms = 1;
    uint8_t noAveraging = 0;
    double averagingLength = 0.0;
    double averagingFeed = 0.0;
    double averagingFeedback = 0.0;
    uint8_t trueHold = 1;
    uint8_t limitLevel = 0;
    double holdDecay = 0.0;
    int32_t holdLength = 0;
    double attackCoefficient = 0.0;
    double levelFloor = 0.0;
    int32_t releaseTimeMode = 0;
    double manualReleaseCoefficient = 0.0;
    // Release-time parameters.
    double alpha = 0.0;
    double beta = 0.0;
    double minimumRelease = 0.0;  // M
    double releaseTime = 0.0;     // R
    double threshold = 0.0;       // theta
    double rate = 0.0;            // fs
    KDetectorStepRule attackRule = nullptr;
    KDetectorStepRule releaseRule = nullptr;
    ReleaseTimeRule releaseTimeRule = nullptr;  // null: manual
    uint8_t attackLog = 0;
    uint8_t releaseLog = 0;
    void* owner = nullptr;
    // Custom attack and release shapes (stored by their owner as
    // "CustomAttackShape" and "CustomReleaseShape"); their evaluators are
    // prepared by Setup for the custom modes only.
    KEnvelope attackShape;
    KEnvelope releaseShape;
    mutable KEnvelopeEvaluator attackEvaluator;
    mutable KEnvelopeEvaluator releaseEvaluator;

    static constexpr int32_t kChunk = 1024;  // largest stack scratch block

private:
    void ProcessPower(KDetectorChannelState& channel, float* x, int32_t n) const;
    void ProcessLevels(KDetectorChannelState& channel, float* x, int32_t n) const;
    template <class AttackStep>
    void ProcessLevelsLogRelease(KDetectorChannelState& channel, float* x, int32_t n, AttackStep attackStep) const;
};

// exp(-1/samples), or 0 (an immediate step) when |samples| < 1e-10.
double OnePoleCoefficient(double samples);
