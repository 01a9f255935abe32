#pragma once
// KValuePanorama: a stereo position from -1 (left) to 1 (right), shown by
// FormatPan ("center", "40% left") and typed in percent like KValuePercent;
// linear curve, fine step by Inc.
#include "plugin/values/units/KValuePercent.h"

class KValuePanorama : public KValuePercent {
public:
    using KValuePercent::KValuePercent;

    KString GetText() const override;
    KString FormatValue(double position) const override;
};
