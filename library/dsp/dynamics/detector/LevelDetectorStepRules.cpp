#include "dsp/dynamics/detector/LevelDetectorStepRules.h"

#include <algorithm>
#include <cmath>

#include "dsp/dynamics/detector/KDetectorChannelState.h"
#include "dsp/dynamics/detector/KLevelDetector.h"

namespace {
// L moves towards lx at rate k; the level is exp(L).
inline double LogUpdate(double k, double lx, double& logState) {
    logState = logState + k * (lx - logState);
    return std::exp(logState);
}
}  // namespace

double StepLinearOnePole(KDetectorChannelState&, double y, double x, double c, double, double&) {
    return (y - x) * c + x;
}

double StepSqrtOnePole(KDetectorChannelState&, double y, double x, double c, double, double&) {
    const double sx = std::sqrt(x);
    const double r = (std::sqrt(y) - sx) * c + sx;
    return r * r;
}

double StepSquaredOnePole(KDetectorChannelState&, double y, double x, double c, double, double&) {
    return std::sqrt((y * y - x * x) * c + x * x);
}

double StepLogOnePole(KDetectorChannelState&, double, double, double c, double lx, double& logState) {
    logState = (logState - lx) * c + lx;
    return std::exp(logState);
}

double StepLogRise(KDetectorChannelState&, double y, double x, double c, double lx, double& logState) {
    return LogUpdate(std::min((0.9 - y + x) * (1.0 - c), 1.0), lx, logState);
}

double StepLogRiseSteep(KDetectorChannelState&, double y, double x, double c, double lx, double& logState) {
    return LogUpdate(std::min(((x - y) * 4.0 + 0.9) * (1.0 - c), 1.0), lx, logState);
}

double StepLogFall(KDetectorChannelState&, double y, double x, double c, double lx, double& logState) {
    return LogUpdate(std::min((1.0 - c) * (y + 0.9 - x), 1.0), lx, logState);
}

double StepLogFallSteep(KDetectorChannelState&, double y, double x, double c, double lx, double& logState) {
    const double a = std::max((y - x) * 2.1 + 0.7, 0.9);
    return LogUpdate(std::min((1.0 - c) * a * a, 1.0), lx, logState);
}

// The custom rules follow the detector's attack or release shape: the shape's
// value s at the distance d sets the rate k = min((s^2 + 1e-10)(1 - c), 1).
namespace {
inline double CustomRate(double s, double c) { return std::min((s * s + 1e-10) * (1.0 - c), 1.0); }
}  // namespace

double StepCustomAttack(KDetectorChannelState& ch, double y, double x, double c, double, double&) {
    const double d = x - y;
    const double k = CustomRate(ch.detector->AttackShapeAt(d), c);
    return y + k * d;
}

double StepCustomAttackLog(KDetectorChannelState& ch, double y, double x, double c, double lx, double& logState) {
    const double d = x - y;
    return LogUpdate(CustomRate(ch.detector->AttackShapeAt(d), c), lx, logState);
}

double StepCustomRelease(KDetectorChannelState& ch, double y, double x, double c, double, double&) {
    const double d = y - x;
    const double k = CustomRate(ch.detector->ReleaseShapeAt(d), c);
    return y - k * d;
}

double StepCustomReleaseLog(KDetectorChannelState& ch, double y, double x, double c, double lx, double& logState) {
    const double d = y - x;
    return LogUpdate(CustomRate(ch.detector->ReleaseShapeAt(d), c), lx, logState);
}

KDetectorStepRule AttackStepRule(int mode, bool* isLog) {
    KDetectorStepRule rule = StepLinearOnePole;
    bool log = false;
    switch (mode) {
    case 0:
        rule = StepLogOnePole;
        log = true;
        break;
    case 1: rule = StepSqrtOnePole; break;
    case 2:
        rule = StepLogRise;
        log = true;
        break;
    case 3: rule = StepLinearOnePole; break;
    case 4: rule = StepSquaredOnePole; break;
    case 5:
        rule = StepLogRiseSteep;
        log = true;
        break;
    case 6: rule = StepCustomAttack; break;
    case 7:
        rule = StepCustomAttackLog;
        log = true;
        break;
    default: break;
    }
    if (isLog) *isLog = log;
    return rule;
}

KDetectorStepRule ReleaseStepRule(int mode, bool* isLog) {
    KDetectorStepRule rule = StepLogOnePole;
    bool log = true;
    switch (mode) {
    case 0:
        rule = StepSquaredOnePole;
        log = false;
        break;
    case 1:
        rule = StepLinearOnePole;
        log = false;
        break;
    case 2:
        rule = StepSqrtOnePole;
        log = false;
        break;
    case 3: rule = StepLogOnePole; break;
    case 4: rule = StepLogFall; break;
    case 5: rule = StepLogFallSteep; break;
    case 6:
        rule = StepCustomRelease;
        log = false;
        break;
    case 7: rule = StepCustomReleaseLog; break;
    default: break;
    }
    if (isLog) *isLog = log;
    return rule;
}
