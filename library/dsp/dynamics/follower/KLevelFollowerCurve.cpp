// The transfer-curve side of the level follower.
#include <algorithm>
#include <cmath>

#include "dsp/dynamics/follower/KLevelFollower.h"
#include "dsp/envelopes/KCurve.h"
#include "dsp/simd/math/BlockMath.h"
#include "dsp/simd/vector/VectorF32Kernels.h"
#include "platform/vector/KVec.h"

namespace {

void ToSqrtDomain(KEnvelope& curve) {
    for (KEnvelopePoint* p : curve.GetPoints()) {
        p->x = std::sqrt(p->x);
        p->y = std::sqrt(p->y);
    }
}

void ToLogDomain(KEnvelope& curve) {
    for (KEnvelopePoint* p : curve.GetPoints()) {
        p->x = std::log(std::max(p->x, 1e-30));
        p->y = std::log(std::max(p->y, 1e-30));
    }
    curve.minX = curve.minY = -690.0;
    curve.maxX = curve.maxY = 690.0;
    curve.Validate();
}

}  // namespace

double LinearCurveGain(KEnvelopeEvaluator& curve, double x) { return curve.ValueAt(x) / x; }

double SqrtCurveGain(KEnvelopeEvaluator& curve, double x) {
    const double v = curve.ValueAt(std::sqrt(x));
    return v * v / x;
}

double LogCurveGain(KEnvelopeEvaluator& curve, double x) {
    if (x <= 1e-10) return 1.0;
    return std::exp(curve.ValueAt(std::log(x))) / x;
}

void KLevelFollower::ApplyCurve(const float* levels, float* y, int32_t n) {
    switch (curveDomain_) {
    case 1:
        SimdKernels::SquareRootOfSum(y, levels, n, 1e-15f);
        KCurve::Evaluate(curves_.first, y, y, n);
        SimdKernels::Square(y, y, n);
        break;
    case 2:
        BlockMath::LnBlock(levels, 1e-15f, y, n);
        KCurve::Evaluate(curves_.first, y, y, n);
        BlockMath::ExpBlock(y, y, n);
        break;
    default:
        SimdKernels::AddConstant(y, levels, n, 1e-15f);
        KCurve::Evaluate(curves_.first, y, y, n);
        break;
    }
}

double KLevelFollower::CurveReference(const KLevelFollowerSettings& s) const {
    if (s.curve.GetPointCount() == 0) return -1.0;
    // Through a kept evaluator: a set-up on the audio thread (a moving
    // threshold) reuses its storage instead of building a fresh one.
    s.curve.Evaluate(referenceEvaluator_, false, true);
    return referenceEvaluator_.ValueFromStart(1.0);
}

void KLevelFollower::PrepareCurves(KLevelFollowerSettings& s) {
    const bool second = s.secondCurveOn;
    switch (curveDomain_) {
    case 1:
        ToSqrtDomain(s.curve);
        if (second) ToSqrtDomain(s.secondCurve);
        firstGain_ = secondGain_ = SqrtCurveGain;
        break;
    case 2:
        ToLogDomain(s.curve);
        if (second) ToLogDomain(s.secondCurve);
        firstGain_ = secondGain_ = LogCurveGain;
        break;
    default: firstGain_ = secondGain_ = LinearCurveGain; break;
    }
    s.curve.Evaluate(curves_.first, false, true);
    if (curveDomain_ != 2 || !KCurve::LinearPieces(curves_.first, linearFirst_)) linearFirst_.count = 0;
    if (second) {
        if (s.secondCurve.GetPointCount() == 0) s.secondCurve.CopyFrom(s.curve);
        s.secondCurve.Evaluate(curves_.second, false, true);
    }
}
