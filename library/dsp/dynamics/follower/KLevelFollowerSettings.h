#pragma once
// The settings of a level follower: the detector settings, then the gain
// mapping and the transfer curves (level in to level out, linear amplitude).
#include <cstdint>

#include "dsp/dynamics/detector/KLevelDetectorSettings.h"
#include "dsp/envelopes/KEnvelope.h"
#include "dsp/envelopes/KEnvelopeEvaluator.h"

struct KLevelFollowerSettings : KLevelDetectorSettings {
    double depth = 1.0;           // share of the curve's gain in the output
    double inputGain = 1.0;       // G on the detector input (G^2 on powers)
    double curveScale = 1.0;      // c0
    double gainMultiplier = 1.0;  // m
    double normalisation = 0.0;   // how far curve(1.0) is normalised to 1
    bool invert = false;
    int32_t curveDomain = 1;  // 0 linear, 1 square root, 2 logarithmic
    bool secondCurveOn = false;
    KEnvelope curve;        // level in to level out
    KEnvelope secondCurve;  // empty: a copy of the first
};

// The prepared curves of a follower.
struct KLevelFollowerCurves {
    KEnvelopeEvaluator first;
    KEnvelopeEvaluator second;
};
