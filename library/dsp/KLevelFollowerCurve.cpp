// The transfer-curve side of the level follower.
#include "dsp/KLevelFollower.h"

// Until the follower's curves are wired to the envelope evaluator the curve
// is the identity (gain 1).
double LinearCurveGain(const KLevelFollower&, double) { return 1.0; }
double SqrtCurveGain(const KLevelFollower&, double) { return 1.0; }
double LogCurveGain(const KLevelFollower&, double) { return 1.0; }

void KLevelFollower::ApplyCurve(float*, int32_t) {}
double KLevelFollower::CurveReference(const KLevelFollowerSettings&) const { return -1.0; }
void KLevelFollower::PrepareCurves(KLevelFollowerSettings&) {
    firstGain = curveDomain == 2 ? LogCurveGain : curveDomain == 1 ? SqrtCurveGain : LinearCurveGain;
    secondGain = firstGain;
}
