#pragma once
// KValueTime: a time in seconds on a quartic curve (position = fraction^(1/4),
// so short times get most of a control's travel), shown in milliseconds
// (FormatTimeMs) and typed in milliseconds (number x 0.001). The fine step
// moves the position. KValueTimeOffAtMin shows an end text ("Off" unless the
// owner replaces it, e.g. "Auto") at the low end. KValueLinearTime is the
// same time on a linear curve.
#include "plugin/values/curves/KValueOffAtEnd.h"
#include "plugin/values/numbers/KValueDouble.h"

class KValueTime : public KValueDouble {
public:
    KValueTime(double initial, double min, double max);

    KString GetText() const override;
    bool SetText(const KString& text) override;
    bool StepFine(int32_t count) override { return StepFineNormalized(count); }
    bool SetValueDirect(double x) override;
    double Curve(double fraction) const override;
    double InverseCurve(double position) const override;
    void InverseCurveBlock(double* values, int32_t count) const override;
    void InverseCurveBlockF(float* values, int32_t count) const override;
    KString FormatValue(double position) const override;
    double ParseToNormalized(const KString& text) const override;
};

class KValueTimeOffAtMin : public KValueOffAtEnd<KValueTime, KValueEnd::Min> {
public:
    using KValueOffAtEnd<KValueTime, KValueEnd::Min>::KValueOffAtEnd;
};

// KValueLinearTime: a time in seconds on a linear curve, shown and typed in
// milliseconds like KValueTime (the EQ band's detector delay).
class KValueLinearTime : public KValueDouble {
public:
    using KValueDouble::KValueDouble;

    KString GetText() const override;
    bool SetText(const KString& text) override;
    KString FormatValue(double position) const override;
    double ParseToNormalized(const KString& text) const override;
};
