#include "plugin/values/units/KValuePercent.h"

#include "core/text/formatting/KValueText.h"

KString KValuePercent::GetText() const { return FormatPercent(Get()); }
bool KValuePercent::SetText(const KString& text) { return StoreValidated(text.ToDouble() * 0.01); }
KString KValuePercent::FormatValue(double position) const { return FormatPercent(NormalizedToValue(position)); }
double KValuePercent::ParseToNormalized(const KString& text) const { return ValueToNormalized(text.ToDouble() * 0.01); }

KString KValuePanorama::GetText() const { return FormatPan(Get()); }
KString KValuePanorama::FormatValue(double position) const { return FormatPan(NormalizedToValue(position)); }
