#pragma once
// KValuePanorama: a stereo position from -1 (left) to 1 (right), shown by
// FormatPan ("center", "40% left") and typed in percent (number x 0.01);
// linear curve, fine step by Inc.
#include "plugin/values/numbers/KValueDouble.h"

class KValuePanorama : public KValueDouble {
public:
    using KValueDouble::KValueDouble;

    KString GetText() const override;
    bool SetText(const KString& text) override;
    KString FormatValue(double position) const override;
    double ParseToNormalized(const KString& text) const override;
};
