#include "plugin/values/numbers/KPowerOfTwoValue.h"

#include <algorithm>
#include <cmath>

#include "core/text/formatting/KStringFormatter.h"

int32_t KPowerOfTwoValue::ExponentOf(int32_t n) {
    int32_t e = 0;
    while (n >= 2) {
        n >>= 1;
        ++e;
    }
    return e;
}

KString KPowerOfTwoValue::PowerText(int64_t exponent) const {
    // Exponents beyond 62 do not fit the text's 64-bit integer.
    const int64_t power = int64_t{1} << std::clamp<int64_t>(exponent, 0, 62);
    if (GetFormat().IsEmpty()) return KString::FromInteger(power);
    return KStringFormatter::Format(GetFormat(), power);
}

KString KPowerOfTwoValue::GetText() const { return PowerText(Get()); }

bool KPowerOfTwoValue::SetText(const KString& text) {
    const int32_t before = Get();
    Set(ExponentOf(ParseLeadingInteger(text)));
    Validate();
    return Get() != before;
}

KString KPowerOfTwoValue::FormatValue(double position) const {
    const double p = std::isnan(position) ? 0.0 : std::clamp(position, 0.0, 1.0);
    return PowerText(static_cast<int64_t>(std::nearbyint(GetMin() + (static_cast<double>(GetMax()) - GetMin()) * p)));
}

double KPowerOfTwoValue::ParseToNormalized(const KString& text) const {
    return ValueToNormalized(ExponentOf(ParseLeadingInteger(text)));
}
