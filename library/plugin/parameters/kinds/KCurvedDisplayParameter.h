#pragma once
// KCurvedDisplayParameter: the EQ band's Q parameter over KValueQ: a position
// shown as the Q it stands for ("{0;.2}" of 20 - 19.95 p^(1/4)), typed Q read
// back as ((20 - Q) / 19.95)^4, clamped to 0..1.
#include "plugin/parameters/kinds/KParameterDoubleOf.h"
#include "plugin/values/units/KValueQ.h"

class KCurvedDisplayParameter : public KParameterDoubleOf<KValueQ> {
public:
    using KParameterDoubleOf<KValueQ>::KParameterDoubleOf;

    KString FormatValue(double normalized) const override { return KValueQ::FormatQ(normalized); }
    double ParseText(const KString& text) const override { return KValueQ::PositionOfQ(text.ToDouble()); }
};
