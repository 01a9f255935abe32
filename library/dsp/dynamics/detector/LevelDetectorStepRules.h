#pragma once
// The per-sample step rules of the level detector. Each takes the channel,
// the current level y, the target x, the coefficient c, ln(x + 1e-15) and the
// log state L (by reference) and returns the new level; the log members
// update L and return exp(L). The custom members read the detector's shapes
// through the channel's detector pointer.
struct KDetectorChannelState;

using KDetectorStepRule = double (*)(KDetectorChannelState& channel, double y, double x, double c, double lx,
                                     double& logState);

double StepLinearOnePole(KDetectorChannelState&, double y, double x, double c, double lx, double& logState);
double StepSqrtOnePole(KDetectorChannelState&, double y, double x, double c, double lx, double& logState);
double StepSquaredOnePole(KDetectorChannelState&, double y, double x, double c, double lx, double& logState);
double StepLogOnePole(KDetectorChannelState&, double y, double x, double c, double lx, double& logState);
double StepLogRise(KDetectorChannelState&, double y, double x, double c, double lx, double& logState);
double StepLogRiseSteep(KDetectorChannelState&, double y, double x, double c, double lx, double& logState);
double StepLogFall(KDetectorChannelState&, double y, double x, double c, double lx, double& logState);
double StepLogFallSteep(KDetectorChannelState&, double y, double x, double c, double lx, double& logState);
double StepCustomAttack(KDetectorChannelState&, double y, double x, double c, double lx, double& logState);
double StepCustomAttackLog(KDetectorChannelState&, double y, double x, double c, double lx, double& logState);
double StepCustomRelease(KDetectorChannelState&, double y, double x, double c, double lx, double& logState);
double StepCustomReleaseLog(KDetectorChannelState&, double y, double x, double c, double lx, double& logState);

// The rules of an attack or release mode (0 to 7; others give the mode 3
// rules) and whether they work on the logarithm of the level.
KDetectorStepRule AttackStepRule(int mode, bool* isLog);
KDetectorStepRule ReleaseStepRule(int mode, bool* isLog);
