#include "modulation/modulators/lfo/KLFOValues.h"

#include <algorithm>
#include <cmath>

#include "core/text/formatting/KValueText.h"
#include "plugin/values/numbers/KPowerOfTwoValue.h"

KString KValueQuarticFrequency::GetText() const { return FormatFrequency(Get()); }
bool KValueQuarticFrequency::SetText(const KString& text) { return StoreValidated(ParseFrequency(text)); }
KString KValueQuarticFrequency::FormatValue(double position) const {
    return FormatFrequency(NormalizedToValue(position));
}
double KValueQuarticFrequency::ParseToNormalized(const KString& text) const {
    return ValueToNormalized(ParseFrequency(text));
}

KString KValuePhase::GetText() const { return FormatPhase(Get()); }
bool KValuePhase::SetText(const KString& text) { return StoreValidated(text.ToDouble() / 360.0); }
KString KValuePhase::FormatValue(double position) const { return FormatPhase(NormalizedToValue(position)); }
double KValuePhase::ParseToNormalized(const KString& text) const { return ValueToNormalized(text.ToDouble() / 360.0); }

KValueQuarticPlain::KValueQuarticPlain(double initial, double min, double max) : KValueTime(initial, min, max) {
    SetFormat(KString("{0.4}"));
}

KString KValueSigned::GetText() const { return std::fabs(Get()) < 1e-10 ? KString("0") : KValueDouble::GetText(); }
KString KValueSigned::FormatValue(double position) const {
    return std::fabs(NormalizedToValue(position)) < 1e-10 ? KString("0") : KValueDouble::FormatValue(position);
}

namespace {
KString Power(int64_t n) { return KString::FromInteger(int64_t{1} << std::clamp<int64_t>(n, 0, 62)); }
}  // namespace

KString KParameterPowerOfTwo::GetText() const { return Power(Value().Get()); }

KString KParameterPowerOfTwo::FormatValue(double x) const {
    const KValueInt& v = Value();
    return Power(v.GetMin() +
                 static_cast<int64_t>(std::nearbyint(std::clamp(x, 0.0, 1.0) * (v.GetMax() - v.GetMin()))));
}

double KParameterPowerOfTwo::ParseText(const KString& text) const {
    const KValueInt& v = Value();
    const double typed = text.ToDouble();
    const auto m = static_cast<int32_t>(std::isfinite(typed) ? std::clamp(typed, 0.0, 2147483647.0) : 0.0);
    const int32_t n = std::clamp(KPowerOfTwoValue::ExponentOf(m), v.GetMin(), v.GetMax());
    return v.GetMax() > v.GetMin() ? double(n - v.GetMin()) / double(v.GetMax() - v.GetMin()) : 0.0;
}
