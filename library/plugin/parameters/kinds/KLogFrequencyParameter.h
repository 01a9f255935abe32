#pragma once
// KLogFrequencyParameter: a continuous parameter whose value is the base-10
// logarithm of a frequency in hertz (the EQ band frequency), shown in hertz.
// A typed frequency that is not positive reads as the logarithm 0.
#include "plugin/parameters/kinds/KParameterDoubleOf.h"

class KLogFrequencyParameter : public KParameterDoubleOf<KValueDouble> {
public:
    using KParameterDoubleOf<KValueDouble>::KParameterDoubleOf;

    KString GetText() const override;
    KString FormatValue(double normalized) const override;
    double ParseText(const KString& text) const override;
};
