#include "gui/description/KValueSignalGeneratorShape.h"

#include "io/xml/KXmlNode.h"
#include "modulation/generator/WaveformTables.h"

#include <cmath>

KValueSignalGeneratorShape::KValueSignalGeneratorShape(double initial) : KValueDouble(initial, 0.0, 15.0) { Fix(); }

KValueSignalGeneratorShape::KValueSignalGeneratorShape(double* variable) : KValueDouble(variable, 0.0, 15.0) { Fix(); }

void KValueSignalGeneratorShape::Fix() {
    SetName(KString("value"));
    SetFormat(KString());
    SetIncrements(0.01, 0.1);
}

void KValueSignalGeneratorShape::LoadXML(KXmlNode& node) {
    KValueDouble::LoadXML(node);
    if (node.HasAttribute("step")) {
        const double step = node.GetAttribute().GetDouble();
        // A step that is no positive number would make every value NaN.
        if (std::isfinite(step) && step > 0) {
            step_ = step;
            reciprocal_ = 1.0 / step;
        }
    }
}

void KValueSignalGeneratorShape::Validate() {
    double* value = ValuePointer();
    if (!std::isnan(*value)) {
        *value = std::floor(*value * reciprocal_ + 0.5) * step_;
        MarkChanged();
    }
    KValueDouble::Validate();
}

KString KValueSignalGeneratorShape::GetText() const { return WaveformValueText(Get()); }

KString KValueSignalGeneratorShape::FormatValue(double position) const { return WaveformValueText(15.0 * position); }
