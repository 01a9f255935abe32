#include "plugin/values/units/KValuePanorama.h"

#include "core/text/KValueText.h"

KString KValuePanorama::GetText() const { return FormatPan(Get()); }
KString KValuePanorama::FormatValue(double position) const { return FormatPan(NormalizedToValue(position)); }
