#pragma once
// KValuePercentOrText: a percent value that shows a word in place of its
// percentage at the bottom of its range ("Mono" for a stereo width whose
// minimum folds both channels together). Typed numbers are percent.
#include "plugin/values/curves/KValueOffAtEnd.h"
#include "plugin/values/units/KValuePercent.h"

class KValuePercentOrText : public KValueOffAtEnd<KValuePercent, KValueEnd::Min> {
public:
    // The value starts at 0 clamped into [min, max]; the zero position is
    // the normalised position of 0.
    KValuePercentOrText(double min, double max, const KString& text);
};
