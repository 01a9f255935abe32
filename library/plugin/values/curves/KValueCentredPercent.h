#pragma once
// KValueCentredPercent: a percent value whose curve is steep around the
// centre: with x = 2p - 1, curve(p) = 0.5 + 0.5 sign(x) sqrt(|x|) and
// inverse(p) = 0.5 + 0.5 x |x|. The fine step moves the position.
#include "plugin/values/units/KValuePercent.h"

class KValueCentredPercent : public KValuePercent {
public:
    using KValuePercent::KValuePercent;

    bool StepFine(int32_t count) override { return StepFineNormalized(count); }
    double Curve(double fraction) const override;
    double InverseCurve(double position) const override;
    void InverseCurveBlock(double* values, int32_t count) const override;
    void InverseCurveBlockF(float* values, int32_t count) const override;
};
