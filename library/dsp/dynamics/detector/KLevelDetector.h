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
#include <limits>

#include "dsp/dynamics/detector/KDetectorChannelState.h"
#include "dsp/dynamics/detector/KLevelDetectorSettings.h"
#include "dsp/dynamics/detector/LevelDetectorStepRules.h"
#include "dsp/envelopes/KEnvelope.h"
#include "dsp/envelopes/KEnvelopeEvaluator.h"

namespace LevelRuns {
// The floor or the limit applied to a step's result: with a floor above 1e-5
// the level never falls below it (and the limit has no effect), otherwise the
// limit caps it at 1.0.
struct LevelBound {
    bool floored;
    bool limit;
    double floor;
};
}  // namespace LevelRuns

class KLevelDetector {
public:
    // What the release-time rules read: alpha, beta, M and R (in seconds or
    // samples by mode), the threshold and the sample rate.
    struct ReleaseTimeParameters {
        double alpha = 0.0;
        double beta = 0.0;
        double minimumRelease = 0.0;  // M
        double releaseTime = 0.0;     // R
        double threshold = 0.0;       // theta
        double rate = 0.0;            // fs
        // Below this log state a release step's level surely lies at or
        // under the threshold, where the rule reads the level no further:
        // the level runs hand it the threshold in place of the level's
        // exponential. -infinity: the rule always takes the level.
        double quietLogLevel = -std::numeric_limits<double>::infinity();
        // Whether the rule then gives quietCoefficient and changes nothing
        // else, so that the runs take it without the call.
        bool quietConstant = false;
        double quietCoefficient = 0.0;
    };
    // Recomputes a channel's release coefficient from the level (every 16th
    // sample in the adaptive release time modes).
    using ReleaseTimeRule = double (*)(KDetectorChannelState& channel, const ReleaseTimeParameters& parameters,
                                       double level);

    KLevelDetector();
    // A detector whose custom shapes become flat lines only when first asked
    // for (AttackShape, ReleaseShape, a Setup in a custom mode), for owners
    // that make hundreds and set up few of them in those modes (the EQ's
    // sections). Asking may allocate: such an owner never sets one up in a
    // custom mode on the audio thread before it asked for the shapes.
    struct ShapesOnFirstUse {};
    explicit KLevelDetector(ShapesOnFirstUse);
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
    // Process for amplitudes: what Process does after its power stage and
    // square root (only equal to Process when PowerPassesThrough).
    void ProcessAmplitudes(KDetectorChannelState& channel, float* amplitudes, int32_t count) const;
    // ProcessAmplitudes for two channels whose amplitudes lie one after the
    // other (count of the first, then count of the second): the same levels,
    // with the passes over the block shared where the rules allow. The levels
    // go to firstOut and secondOut (null: in place), which may not overlap
    // amplitudes otherwise; amplitudes may be overwritten either way.
    void ProcessAmplitudePair(KDetectorChannelState& first, KDetectorChannelState& second, float* amplitudes,
                              int32_t count, float* firstOut = nullptr, float* secondOut = nullptr) const;
    // True when the power stage (averaging, decaying hold) leaves the powers
    // as they are, so a caller may hand over square roots it formed itself.
    bool PowerPassesThrough() const { return noAveraging_ && (trueHold_ || holdLength_ <= 0); }
    // Squares and links the channels' raw signals, then runs Process for each.
    // link 0 = independent, 1 = fully linked. Outputs may be the inputs.
    // Fully linked, every output holds the one level; with firstOnly only the
    // first is written (for a caller that reads no other).
    void ProcessLinked(const float* const* inputs, float* const* outputs, int32_t count, int32_t channels,
                       KDetectorChannelState* const* states, double link, bool firstOnly = false) const;
    // True when no channel is still falling above 1e-5.
    static bool IsSettled(int32_t channels, KDetectorChannelState* const* states);

    // Whether the log-release loop forms each channel's blockMaximum (the
    // start: yes). An owner that never reads it turns it off, and the loop's
    // one-channel runs then leave it as it was (the other roads still form
    // it): gathering the largest of every block's levels costs each block
    // its share. Setup keeps the choice.
    void KeepBlockMaximum(bool keep);

    // Both custom shapes back to flat lines at 1.0 over a Y range of 0..4.
    void ResetShapes();
    // The lock an editor takes to change the custom shapes while audio runs
    // (the owner's main lock, which processing holds); the shapes take it
    // too. Null (the start) leaves them unlocked.
    void SetLock(KLock* lock);
    KLock* GetLock() const { return lock_; }
    // The custom attack and release shapes (stored by their owner as
    // "CustomAttackShape" and "CustomReleaseShape"); Setup prepares their
    // evaluators for the custom modes only.
    KEnvelope& AttackShape() {
        MakePendingShapes();
        return attackShape_;
    }
    KEnvelope& ReleaseShape() {
        MakePendingShapes();
        return releaseShape_;
    }

    // The custom shapes' values at a level distance (custom step modes),
    // through the evaluators' cursors.
    double AttackShapeAt(double distance) const;
    double ReleaseShapeAt(double distance) const;

    // What Setup derived for the hold stage: whether the sliding maximum
    // runs, the hold length in samples and the decay-hold factor.
    bool UsesTrueHold() const { return trueHold_; }
    int32_t HoldLength() const { return holdLength_; }
    double HoldDecay() const { return holdDecay_; }
    // What the log-release loop of the default release reads of this
    // detector (LevelRunBuilds.h): the bound, the release-time rule and its
    // parameters, the attack rule.
    struct LogRules {
        LevelRuns::LevelBound bound;
        ReleaseTimeRule timeRule;  // null: manual release time
        const ReleaseTimeParameters* releaseTime;
        KDetectorStepRule attackRule;  // a non-log rule; StepLinearOnePole takes the grouped form
        bool noBlockMaximum;           // the channel's blockMaximum is not formed
    };
    // Formed once a Setup, not at every block's call.
    const LogRules& LogReleaseRules() const { return logRules_; }

    static constexpr int32_t kChunk = 1024;  // largest stack scratch block

private:
    void ProcessPower(KDetectorChannelState& channel, float* x, int32_t n) const;
    // ProcessLinked's other roads: every block but the fully linked pair's
    // on the log-release road, which its lean entry takes itself.
    [[gnu::noinline]] void ProcessLinkedRoads(const float* const* inputs, float* const* outputs, int32_t count,
                                              int32_t channels, KDetectorChannelState* const* states, double link,
                                              bool firstOnly) const;
    // logs: ln(x + 1e-15) of the block as LnBlock forms it, or null to form
    // it here (always formed here outside the log-release loop).
    void ProcessLevels(KDetectorChannelState& channel, float* x, int32_t n, const float* logs = nullptr) const;
    // Every other rule pair, step by step (its scratch lives here, so the
    // log-release road above sets up none).
    [[gnu::noinline]] void ProcessLevelsByStep(KDetectorChannelState& channel, float* x, int32_t n) const;
    // The loop for the default log one-pole release with a non-log attack
    // (LevelRunBuilds.h), and what it reads of the detector.
    bool LogReleaseLoop() const { return releaseRule_ == StepLogOnePole && !attackLog_; }
    // What Setup decides for every block until the next Setup: whether the
    // levels are bounded below, whether Process takes the log-release loop
    // on the amplitudes' logarithms (no sliding maximum), and whether the
    // powers also pass through unchanged (the linked pair's one pass).
    void DecideBlockRoads();
    bool floored_ = false;
    bool logRoad_ = false;
    bool passingLogRoad_ = false;
    // The log road whose power is the moving window's mean alone (no
    // decaying hold): the linked pair's block goes through it in ProcessLinked.
    bool windowLogRoad_ = false;
    LogRules logRules_{};
    bool keepsBlockMaximum_ = true;
    void MakePendingShapes() {
        if (shapesPending_) ResetShapes();
    }

    double sampleRate_ = 0.0;
    bool trueRms_ = true;
    bool noAveraging_ = false;
    double averagingLength_ = 0.0;
    double averagingFeed_ = 0.0;
    double averagingFeedback_ = 0.0;
    bool trueHold_ = true;
    bool limitLevel_ = false;
    double holdDecay_ = 0.0;
    int32_t holdLength_ = 0;
    double attackCoefficient_ = 0.0;
    double levelFloor_ = 0.0;
    KReleaseTimeMode releaseTimeMode_ = KReleaseTimeMode::Manual;
    double manualReleaseCoefficient_ = 0.0;
    ReleaseTimeParameters releaseTime_;
    KDetectorStepRule attackRule_ = nullptr;
    KDetectorStepRule releaseRule_ = nullptr;
    ReleaseTimeRule releaseTimeRule_ = nullptr;  // null: manual
    bool attackLog_ = false;
    bool releaseLog_ = false;
    KEnvelope attackShape_;
    KEnvelope releaseShape_;
    mutable KEnvelopeEvaluator attackEvaluator_;
    mutable KEnvelopeEvaluator releaseEvaluator_;
    KLock* lock_ = nullptr;
    bool shapesPending_ = false;  // the shapes are still empty (ShapesOnFirstUse)
};

// exp(-1/samples), or 0 (an immediate step) when |samples| < 1e-10.
double OnePoleCoefficient(double samples);
