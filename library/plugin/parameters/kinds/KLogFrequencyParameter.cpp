#include "plugin/parameters/kinds/KLogFrequencyParameter.h"

#include <cmath>

#include "core/text/KValueText.h"

KString KLogFrequencyParameter::GetText() const { return FormatFrequency(std::pow(10.0, Value().Get())); }

KString KLogFrequencyParameter::FormatValue(double normalized) const {
    return FormatFrequency(std::pow(10.0, Value().NormalizedToValue(normalized)));
}

double KLogFrequencyParameter::ParseText(const KString& text) const {
    const double hz = ParseFrequency(text);
    return Value().ValueToNormalized(hz > 0.0 ? std::log10(hz) : 0.0);
}
