#include "gui/editors/generator/KValueShape.h"

#include "io/xml/KXmlNode.h"
#include "modulation/generator/WaveformTables.h"

#include <cmath>

KValueShape::KValueShape() : KValueDouble(kwaveform::kSine, 0.0, 15.0) { SetUp(); }

KValueShape::KValueShape(double* variable) : KValueDouble(variable, 0.0, 15.0) {
    SetUp();
    SetDefault(kwaveform::kSine);
}

void KValueShape::SetUp() {
    SetIncrements(0.01, 0.1);
    Validate();
}

void KValueShape::LoadXML(KXmlNode& node) {
    KValueDouble::LoadXML(node);
    if (node.HasAttribute("step")) {
        const double step = node.GetAttribute().GetDouble();
        // A step that is not a positive number would snap everything to one value.
        if (std::isfinite(step) && step > 0.0) step_ = step;
    }
    Validate();
}

KString KValueShape::GetText() const { return WaveformValueText(Get()); }

KString KValueShape::FormatValue(double position) const { return WaveformValueText(NormalizedToValue(position)); }

void KValueShape::Validate() {
    const double v = Get();
    if (std::isfinite(v)) {
        const double snapped = std::floor(v * (1.0 / step_) + 0.5) * step_;
        if (snapped != v) Set(snapped);
    }
    KValueDouble::Validate();
}
