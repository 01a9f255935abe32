#pragma once
// KValueRatio: a compression ratio on the quartic curve of a time (so that
// the gentle ratios get most of a knob's travel). Shown as "{0.2} : 1" from
// 1 up, "1 : {0.2}" of 2 - x below 1, and "Infinity" at 100; typed as a
// number or as "1 : v", which reads as 2 - v (then clamped into the range).
#include "plugin/values/curves/KValueTime.h"

class KValueRatio : public KValueTime {
public:
    // The ratio that stands for an infinite one.
    static constexpr double kInfinity = 100.0;

    using KValueTime::KValueTime;

    KString GetText() const override;
    bool SetText(const KString& text) override;
    KString FormatValue(double position) const override;
    double ParseToNormalized(const KString& text) const override;

    static KString RatioText(double ratio);
    // The value a typed text stands for, before clamping.
    static double ParseRatio(const KString& text);
};
