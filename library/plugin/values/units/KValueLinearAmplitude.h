#pragma once
// KValueLinearAmplitude: a linear amplitude (an envelope's sustain and hold
// levels) shown in decibels (FormatAmplitudeDb of the value itself); typed
// decibels n become 10^(n / 20). Unlike KValueAmplitude, whose value is the
// square root of a level, the number is the level. Linear curve.
#include "plugin/values/numbers/KValueDouble.h"

class KValueLinearAmplitude : public KValueDouble {
public:
    using KValueDouble::KValueDouble;

    KString GetText() const override;
    bool SetText(const KString& text) override;
    KString FormatValue(double position) const override;
    double ParseToNormalized(const KString& text) const override;
};
