#include "plugin/values/units/KValueLinearTime.h"

#include "core/text/KValueText.h"

KString KValueLinearTime::GetText() const { return FormatTimeMs(Get()); }
bool KValueLinearTime::SetText(const KString& text) { return StoreValidated(text.ToDouble() * 0.001); }
KString KValueLinearTime::FormatValue(double position) const { return FormatTimeMs(NormalizedToValue(position)); }
double KValueLinearTime::ParseToNormalized(const KString& text) const {
    return ValueToNormalized(text.ToDouble() * 0.001);
}
