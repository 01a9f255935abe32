#include "modulation/shape/KParameterGeneratorShape.h"

#include "modulation/generator/WaveformTables.h"

#include <cmath>

KString KParameterGeneratorShape::GetText() const { return WaveformValueText(Value().Get()); }

KString KParameterGeneratorShape::FormatValue(double normalized) const {
    return WaveformValueText(Value().NormalizedToValue(normalized));
}

void KParameterGeneratorShape::Validate() {
    KValuePercent& v = Value();
    const double quantised = std::floor(v.Get() * 100.0 + 0.5) * 0.01;
    if (std::isfinite(quantised) && quantised != v.Get()) v.Set(quantised);
    v.Validate();
}

bool KParameterGeneratorShape::SetNormalizedValue(double normalized) {
    KValuePercent& v = Value();
    const double before = v.Get();
    const double target = v.NormalizedToValue(normalized);
    v.MarkChanged();
    if (!std::isnan(target)) *v.ValuePointer() = target;
    Validate();
    PostDeferredChange();
    return v.Get() != before;
}
