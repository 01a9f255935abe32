#include "plugin/values/units/KValuePanorama.h"

#include "core/text/KValueText.h"

KString KValuePanorama::GetText() const { return FormatPan(Get()); }
bool KValuePanorama::SetText(const KString& text) { return StoreValidated(text.ToDouble() * 0.01); }
KString KValuePanorama::FormatValue(double position) const { return FormatPan(NormalizedToValue(position)); }
double KValuePanorama::ParseToNormalized(const KString& text) const {
    return ValueToNormalized(text.ToDouble() * 0.01);
}
