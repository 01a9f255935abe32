#pragma once
// KValuePercent: a fraction shown in percent (FormatPercent) and typed in
// percent (number x 0.01); linear curve, fine step by Inc.
#include "plugin/values/numbers/KValueDouble.h"

class KValuePercent : public KValueDouble {
public:
    using KValueDouble::KValueDouble;

    KString GetText() const override;
    bool SetText(const KString& text) override;
    KString FormatValue(double position) const override;
    double ParseToNormalized(const KString& text) const override;
};
