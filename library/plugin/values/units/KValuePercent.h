#pragma once
// The percent values: KValuePercent, a fraction shown in percent
// (FormatPercent) and typed in percent (number x 0.01), linear curve, fine
// step by Inc; and the stereo position built on it.
#include "plugin/values/numbers/KValueDouble.h"

class KValuePercent : public KValueDouble {
public:
    using KValueDouble::KValueDouble;

    KString GetText() const override;
    bool SetText(const KString& text) override;
    KString FormatValue(double position) const override;
    double ParseToNormalized(const KString& text) const override;
};

// KValuePanorama: a stereo position from -1 (left) to 1 (right), shown by
// FormatPan ("center", "40% left") and typed in percent like KValuePercent;
// linear curve, fine step by Inc.
class KValuePanorama : public KValuePercent {
public:
    using KValuePercent::KValuePercent;

    KString GetText() const override;
    KString FormatValue(double position) const override;
};
