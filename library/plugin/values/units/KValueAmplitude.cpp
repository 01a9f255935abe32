#include "plugin/values/units/KValueAmplitude.h"

#include <cmath>

#include "core/text/formatting/KValueText.h"

double KValueAmplitude::FromDecibelText(const KString& text) {
    return std::sqrt(std::pow(10.0, text.ToDouble() / 20.0));
}

KString KValueAmplitude::GetText() const { return FormatAmplitudeDb(Get() * Get()); }
bool KValueAmplitude::SetText(const KString& text) { return StoreValidated(FromDecibelText(text)); }
KString KValueAmplitude::FormatValue(double position) const {
    const double v = NormalizedToValue(position);
    return FormatAmplitudeDb(v * v);
}
double KValueAmplitude::ParseToNormalized(const KString& text) const {
    return ValueToNormalized(FromDecibelText(text));
}
