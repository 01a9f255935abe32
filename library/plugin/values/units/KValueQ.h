#pragma once
// KValueQ: an EQ band's Q held as a position p in 0..1 and shown as the Q it
// stands for, Q = 20 - 19.95 p^(1/4) with two decimals ("{0;.2}"): p = 1 is
// Q 0.05, p = 0 is Q 20. A typed Q becomes p = ((20 - Q) / 19.95)^4,
// clamped to 0..1.
#include "plugin/values/numbers/KValueDouble.h"

class KValueQ : public KValueDouble {
public:
    KValueQ(double initial, double min, double max);

    KString GetText() const override { return FormatQ(Get()); }
    // True when the position moved by 1e-10 or more.
    bool SetText(const KString& text) override;
    KString FormatValue(double position) const override { return FormatQ(NormalizedToValue(position)); }
    double ParseToNormalized(const KString& text) const override;

    static double QOfPosition(double p);
    static double PositionOfQ(double q);
    static KString FormatQ(double p);
};
