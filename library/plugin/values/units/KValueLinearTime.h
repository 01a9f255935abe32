#pragma once
// KValueLinearTime: a time in seconds on a linear curve, shown and typed in
// milliseconds like KValueTime (the EQ band's detector delay).
#include "plugin/values/numbers/KValueDouble.h"

class KValueLinearTime : public KValueDouble {
public:
    using KValueDouble::KValueDouble;

    KString GetText() const override;
    bool SetText(const KString& text) override;
    KString FormatValue(double position) const override;
    double ParseToNormalized(const KString& text) const override;
};
