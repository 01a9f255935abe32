#include "plugin/parameters/generator/KModulationSlot.h"

#include <algorithm>
#include <cmath>

#include "core/text/formatting/KValueText.h"

KBipolarPercentParameter::KBipolarPercentParameter() : KParameterDoubleOf<KValueDouble>(0.0, -1.0, 1.0) {
    Value().SetIncrements(0.0005, 0.005);
    Value().SetCentre(0.5);
}

KString KBipolarPercentParameter::GetText() const {
    if (textProvider_ != nullptr) return textProvider_->FormatPosition(GetNormalizedValue());
    return FormatSignedPercent(Value().Get());
}

KString KBipolarPercentParameter::FormatValue(double normalized) const {
    if (textProvider_ != nullptr) return textProvider_->FormatPosition(normalized);
    return FormatSignedPercent(Value().NormalizedToValue(normalized));
}

double KBipolarPercentParameter::ParseText(const KString& text) const { return text.ToDouble() * 0.005 + 0.5; }

KModulationSlotSet::KModulationSlotSet() { plain.Value().SetIncrements(0.00025, 0.0025); }
