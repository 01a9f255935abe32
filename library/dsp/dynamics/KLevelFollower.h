#pragma once
// A level follower: a level detector followed by a transfer curve. Per sample
// it takes the detector's level (or, with the detector off, the incoming
// signal itself), evaluates the curve there, forms the gain curve(level) /
// level and maps it through a depth and a scale.
#include <cstdint>

#include "dsp/dynamics/KFollowerChannelState.h"
#include "dsp/dynamics/KLevelDetector.h"
#include "dsp/dynamics/KLevelFollowerSettings.h"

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
    // Meters of a follower that does not run: level 0, gain 1.
    void ProcessIdle(KFollowerChannelState& channel, int32_t count);
    // Runs the detector on count zeros (detector on) or drops the level to 0.
    void SettleChannel(KFollowerChannelState& channel, int32_t count);

    // The per-sample gain of the first or second curve at one level.
    double FirstGainAt(double level) const { return firstGain(curves.first, level); }
    double SecondGainAt(double level) const { return secondGain(curves.second, level); }

    double depth = 1.0;
    double dryShare = 0.0;
    double inputGain = 1.0;
    double curveScale = 1.0;
    double outputFactor = 1.0;  // w = a G m c, negated when inverted
    double companion = 1.0;     // 1 / (G m c)
    int32_t meterChannels = 0;
    int32_t curveDomain = 1;  // 0 linear, 1 square root, 2 logarithmic
    GainFunction firstGain = nullptr;
    GainFunction secondGain = nullptr;
    uint8_t levelMeterOn = 0;
    uint8_t gainMeterOn = 0;
    uint8_t detectorOn = 1;

    mutable KLevelFollowerCurves curves;  // the evaluators' cursors move on lookups

private:
    // levels -> curve(levels) in the curve domain, in place.
    void ApplyCurve(float* levels, int32_t count);
    // The curve's value at 1.0, or -1 when the curve has no points.
    double CurveReference(const KLevelFollowerSettings& settings) const;
    // Converts the curves into the domain and prepares the evaluators.
    void PrepareCurves(KLevelFollowerSettings& settings);
};
