#include "plugin/values/units/KValueLinearFrequency.h"

#include "core/text/formatting/KValueText.h"

KString KValueLinearFrequency::GetText() const { return FormatFrequency(Get()); }
bool KValueLinearFrequency::SetText(const KString& text) { return StoreValidated(ParseFrequency(text)); }
KString KValueLinearFrequency::FormatValue(double position) const {
    return FormatFrequency(NormalizedToValue(position));
}
double KValueLinearFrequency::ParseToNormalized(const KString& text) const {
    return ValueToNormalized(ParseFrequency(text));
}
