#pragma once
// KLogFrequencyParameter: a continuous parameter whose value is the base-10
// logarithm of a frequency in hertz (the EQ band frequency, the tremolo
// rate), shown in hertz. A typed frequency that is not positive reads as
// position 0.
#include "plugin/parameters/kinds/KParameterDoubleOf.h"
#include "plugin/values/units/KValueLogFrequency.h"

class KLogFrequencyParameter : public KParameterDoubleOf<KValueLogFrequency> {
public:
    using KParameterDoubleOf<KValueLogFrequency>::KParameterDoubleOf;

    KString GetText() const override { return Value().GetText(); }
    KString FormatValue(double normalized) const override { return Value().FormatValue(normalized); }
    double ParseText(const KString& text) const override { return Value().ParseToNormalized(text); }
};
