#pragma once
// KValueAmplitude: holds the square root of a linear level (so that a linear
// control spreads decibels evenly enough) and shows the level in decibels
// (FormatAmplitudeDb of value squared); typed decibels n become
// sqrt(10^(n / 20)). Linear curve, fine step by Inc.
#include "plugin/values/numbers/KValueDouble.h"

class KValueAmplitude : public KValueDouble {
public:
    using KValueDouble::KValueDouble;

    KString GetText() const override;
    bool SetText(const KString& text) override;
    KString FormatValue(double position) const override;
    double ParseToNormalized(const KString& text) const override;

    static double FromDecibelText(const KString& text);
};
