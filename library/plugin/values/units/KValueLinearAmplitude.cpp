#include "plugin/values/units/KValueLinearAmplitude.h"

#include <cmath>

#include "core/text/formatting/KValueText.h"

namespace {
double FromDecibels(const KString& text) { return std::pow(10.0, text.ToDouble() / 20.0); }
}  // namespace

KString KValueLinearAmplitude::GetText() const { return FormatAmplitudeDb(Get()); }
bool KValueLinearAmplitude::SetText(const KString& text) { return StoreValidated(FromDecibels(text)); }
KString KValueLinearAmplitude::FormatValue(double position) const {
    return FormatAmplitudeDb(NormalizedToValue(position));
}
double KValueLinearAmplitude::ParseToNormalized(const KString& text) const {
    return ValueToNormalized(FromDecibels(text));
}
