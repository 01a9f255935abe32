#include "plugin/parameters/eq/KEqPassFrequencyParameter.h"

#include <cmath>

#include "core/math/KLogFrequency.h"
#include "core/text/comparison/KStringCompare.h"
#include "core/text/formatting/KValueText.h"

KEqPassFrequencyValue::KEqPassFrequencyValue(KEqPassEnd end)
    : KValueDouble(kLog10Of20, kLog10Of20, kLog10Of20000), end_(end) {
    SetDefault(0.0);
    SetIncrements(0.00075, 0.0075);
    SetCentre(end == KEqPassEnd::High ? 1.0 : 0.0);
}

KString KEqPassFrequencyValue::GetText() const {
    const double x = Get();
    const bool atEnd = end_ == KEqPassEnd::Low ? x <= GetMin() + 1e-10 : GetMax() <= x + 1e-10;
    return atEnd ? endText_ : FormatFrequency(std::pow(10.0, x));
}

KString KEqPassFrequencyValue::FormatValue(double p) const {
    const bool atEnd = end_ == KEqPassEnd::Low ? !(p > 1e-10) : p + 1e-10 >= 1.0;
    return atEnd ? endText_ : FormatFrequency(std::pow(10.0, NormalizedToValue(p)));
}

double KEqPassFrequencyValue::ParseToNormalized(const KString& text) const {
    KString trimmed = text;
    trimmed.TrimLeft();
    trimmed.TrimRight();
    if (CompareTextNoCase(trimmed.ToLatin1().c_str(), endText_.ToLatin1().c_str()) == 0)
        return end_ == KEqPassEnd::Low ? 0.0 : 1.0;
    const double hz = ParseFrequency(text);
    return hz > 0.0 ? ValueToNormalized(std::log10(hz)) : 0.0;
}

bool KEqPassFrequencyValue::SetText(const KString& text) {
    const double before = Get();
    Set(NormalizedToValue(ParseToNormalized(text)));
    Validate();
    return std::fabs(Get() - before) >= 1e-10;
}
