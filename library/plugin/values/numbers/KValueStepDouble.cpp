#include "plugin/values/numbers/KValueStepDouble.h"

#include "core/errors/KException.h"
#include "io/xml/KXmlNode.h"

#include <cmath>

namespace {

void CheckStep(double step, int32_t code) {
    if (!(std::isfinite(step) && step > 0.0)) throw KException(KString("The step of a value must be above 0."), code);
}

}  // namespace

KValueStepDouble::KValueStepDouble(double initial, double min, double max, double step)
    : KValueDouble(initial, min, max) {
    SetStepSize(step);
}

void KValueStepDouble::SetStepSize(double step) {
    CheckStep(step, KException::InvalidArgument);
    step_ = step;
    reciprocal_ = 1.0 / step;
    Validate();
}

void KValueStepDouble::LoadXML(KXmlNode& node) {
    KValueDouble::LoadXML(node);
    if (node.HasAttribute("step")) {
        const double step = node.GetAttribute().GetDouble();
        CheckStep(step, KException::InvalidData);
        step_ = step;
        reciprocal_ = 1.0 / step;
    }
    Validate();
}

void KValueStepDouble::Validate() {
    const double v = Get();
    // Not a number: the double value's rule (the default) first.
    if (std::isnan(v)) KValueDouble::Validate();
    Set(std::floor(Get() * reciprocal_ + 0.5) * step_);
    KValueDouble::Validate();
}
