#pragma once
// A level follower: a level detector followed by a transfer curve. Per sample
// it takes the detector's level (or, with the detector off, the incoming
// signal itself), evaluates the curve there, forms the gain curve(level) /
// level and maps it through a depth and a scale.
#include <cstdint>
#include <utility>

#include "dsp/dynamics/detector/KLevelDetector.h"
#include "dsp/dynamics/follower/KFollowerChannelState.h"
#include "dsp/dynamics/follower/KLevelFollowerSettings.h"
#include "dsp/envelopes/KCurve.h"
#include "dsp/simd/math/BlockMath.h"
#include "dsp/simd/vector/VectorF32Kernels.h"

class KLevelFollower;

// Per-sample gain functions curve(x) / x of the three domains.
double LinearCurveGain(KEnvelopeEvaluator& curve, double level);
double SqrtCurveGain(KEnvelopeEvaluator& curve, double level);
double LogCurveGain(KEnvelopeEvaluator& curve, double level);

class KLevelFollower : public KLevelDetector {
public:
    using GainFunction = double (*)(KEnvelopeEvaluator& curve, double level);

    KLevelFollower();
    ~KLevelFollower() override;

    // Derives everything from the settings; converts the settings' curve
    // points in place for the square-root and logarithmic domains, so the
    // owner passes working copies of its curves.
    void SetupFollower(KLevelFollowerSettings& settings);

    // In place: weighted powers (detector on) or signal values (detector
    // off) in, output gains out.
    void ProcessChannel(KFollowerChannelState& channel, float* samples, int32_t count);
    // Forms each channel's detector input from the sources, runs
    // ProcessChannel and writes the gain to the outputs (writeGain) or
    // multiplies the outputs by it.
    void ProcessLinked(const float* const* sources, float* const* outputs, int32_t count, int32_t channels,
                       KFollowerChannelState* const* states, double link, bool writeGain);
    // ProcessLinked multiplying, with the audio read from audio: outputs =
    // audio * gain, the bits of a copy of the audio into the outputs
    // followed by ProcessLinked. audio[k] may be outputs[k]; unless audio is
    // the outputs themselves, no channel's output may be another channel's
    // audio or output.
    void ProcessLinkedFrom(const float* const* sources, const float* const* audio, float* const* outputs, int32_t count,
                           int32_t channels, KFollowerChannelState* const* states, double link);
    // ProcessLinkedFrom of a stereo pair at a link of 1, bit for bit. The
    // compressor stage's shared block takes this entry: while the set-up
    // left the pair's own road open (no detector, the square-root domain, an
    // input gain) a block of a chunk or less goes straight down it, without
    // the frame and the questions of the other roads.
    // In line (below), so that the stage's block makes the pair's kernel
    // calls from its own frame rather than through one of this entry's.
    void ProcessLinkedPairFrom(const float* const* sources, const float* const* audio, float* const* outputs,
                               int32_t count, KFollowerChannelState* const* states);
    // Meters of a follower that does not run: level 0, gain 1.
    void ProcessIdle(KFollowerChannelState& channel, int32_t count);
    // Runs the detector on count zeros (detector on) or drops the level to 0.
    void SettleChannel(KFollowerChannelState& channel, int32_t count);

    // The per-sample gain of the first or second curve at one level.
    double FirstGainAt(double level) const { return firstGain_(curves_.first, level); }
    double SecondGainAt(double level) const { return secondGain_(curves_.second, level); }

    // With the detector off the incoming signal itself is the level.
    void SetDetectorOn(bool on) {
        detectorOn_ = on;
        OpenPairRoad();
    }
    // Per-channel copies of the level and of the gain, for display.
    void SetLevelMeter(bool on) { levelMeterOn_ = on; }
    void SetGainMeter(bool on) { gainMeterOn_ = on; }
    bool LevelMeterOn() const { return levelMeterOn_; }
    bool GainMeterOn() const { return gainMeterOn_; }
    // How many channel meters the last block wrote (1 when fully linked).
    int32_t MeterChannels() const { return meterChannels_; }
    // The largest level the last block wrote to the level meter, once: NaN
    // when that block did not know it (the meters then measure it).
    float TakeLevelPeak() { return std::exchange(levelPeak_, __builtin_nanf("")); }

    double Depth() const { return depth_; }
    double DryShare() const { return dryShare_; }
    // w = a G m c, negated when inverted, and its companion 1 / (G m c).
    double OutputFactor() const { return outputFactor_; }
    double Companion() const { return companion_; }

protected:
    void SetMeterChannels(int32_t count) { meterChannels_ = count; }

private:
    // The meters and the gains of a block of detector levels (or signal
    // values), in place.
    void LevelsToGains(KFollowerChannelState& channel, float* levels, int32_t count);
    // The gains of the levels into out (which may be levels), and the gain
    // meter's values when gainMeter is not null; element by element, so any
    // channels may share one call.
    void CurveGains(const float* levels, float* out, float* gainMeter, int32_t count);
    // The fully linked stereo pair without detector in the square-root
    // domain (the compressor stage's usual block) as two passes around the
    // curve, multiplying audio into outputs; false, having done nothing,
    // when the block is not such a pair.
    bool ProcessLinkedPair(const float* const* sources, const float* const* audio, float* const* outputs, int32_t count,
                           int32_t channels, KFollowerChannelState* const* states, double link);
    // The pair's two passes once the block is known to be such a pair.
    void RunLinkedPair(const float* const* sources, const float* const* audio, float* const* outputs, int32_t count,
                       KFollowerChannelState* const* states);
    // Whether what only the set-up and the detector switch change lets a
    // linked stereo pair take its own road; set wherever those change.
    void OpenPairRoad() { pairRoad_ = !detectorOn_ && curveDomain_ == 1 && halfInputGainF_ != 0.0f; }
    // y = curve(levels + 1e-15) in the curve domain.
    void ApplyCurve(const float* levels, float* y, int32_t count);
    // The curve's value at 1.0, or -1 when the curve has no points.
    double CurveReference(const KLevelFollowerSettings& settings) const;
    // Converts the curves into the domain and prepares the evaluators.
    void PrepareCurves(KLevelFollowerSettings& settings);

    double depth_ = 1.0;
    double dryShare_ = 0.0;
    double inputGain_ = 1.0;
    double curveScale_ = 1.0;
    double outputFactor_ = 1.0;
    double companion_ = 1.0;
    // The block kernels' float settings, converted once a set-up rather than
    // once a block: the output factor, the depth, the dry share and half the
    // input gain (the linked pair's mean of two channels).
    float outputFactorF_ = 1.0f;
    float depthF_ = 1.0f;
    float dryShareF_ = 0.0f;
    float halfInputGainF_ = 0.5f;
    int32_t meterChannels_ = 0;
    float levelPeak_ = __builtin_nanf("");
    int32_t curveDomain_ = 1;  // 0 linear, 1 square root, 2 logarithmic
    GainFunction firstGain_ = nullptr;
    GainFunction secondGain_ = nullptr;
    bool levelMeterOn_ = false;
    bool gainMeterOn_ = false;
    bool detectorOn_ = true;
    bool pairRoad_ = false;
    mutable KLevelFollowerCurves curves_;  // the evaluators' cursors move on lookups
    // The first curve as linear pieces, for the fused log-domain gains (count
    // 0: the segment path).
    BlockMath::LinearCurve linearFirst_;
    mutable KEnvelopeEvaluator referenceEvaluator_;
};

inline void KLevelFollower::ProcessLinkedPairFrom(const float* const* s, const float* const* audio, float* const* o,
                                                  int32_t n, KFollowerChannelState* const* states) {
    if (pairRoad_ && n > 0 && n <= kChunk) {
        RunLinkedPair(s, audio, o, n, states);
        return;
    }
    ProcessLinkedFrom(s, audio, o, n, 2, states, 1.0);
}

// In line in both entries: the pair's road is the one body.
[[gnu::always_inline]] inline void KLevelFollower::RunLinkedPair(const float* const* s, const float* const* audio,
                                                                 float* const* o, int32_t n,
                                                                 KFollowerChannelState* const* states) {
    const float half = halfInputGainF_;
    // The eight passes from the key to the gained outputs as two around the
    // curve.
    KFollowerChannelState& c = *states[0];
    // Scratch at the stack's own alignment: the kernels load and store
    // unaligned, and a 32-byte slot would cost every block a realigned frame.
    float t[kChunk];
    float* levels = levelMeterOn_ ? GrowChannelBuffer(c.levelMeter, n) : t;
    float* meter = gainMeterOn_ ? GrowChannelBuffer(c.gainMeter, n) : nullptr;
    float y[kChunk];
    // The largest level only for the level meter, the one reader of it.
    const float peak = SimdKernels::LinkedLevelRoots(levels, y, s[0], s[1], n, half, levelMeterOn_);
    if (levelMeterOn_) levelPeak_ = peak;
    c.level = levels[n - 1];
    KCurve::Evaluate(curves_.first, y, y, n);
    SimdKernels::PairTimesCurveGains(o[0], o[1], meter, audio[0], audio[1], levels, y, n, outputFactorF_, depthF_,
                                     dryShareF_);
    meterChannels_ = 1;
    states[1]->followsFirst = true;
}
