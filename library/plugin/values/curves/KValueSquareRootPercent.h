#pragma once
// KValueSquareRootPercent: a fraction whose control position is its square
// root (fine control near 0), shown in percent with one decimal ("12.5%")
// or two below 1 % ("0.25%"), typed in percent (number x 0.01). The fine
// step moves the position.
#include "plugin/values/units/KValuePercent.h"

class KValueSquareRootPercent : public KValuePercent {
public:
    using KValuePercent::KValuePercent;

    KString GetText() const override;
    KString FormatValue(double position) const override;
    bool StepFine(int32_t count) override { return StepFineNormalized(count); }
    double Curve(double fraction) const override;
    double InverseCurve(double position) const override { return position * position; }
    void InverseCurveBlock(double* values, int32_t count) const override;
    void InverseCurveBlockF(float* values, int32_t count) const override;
};
