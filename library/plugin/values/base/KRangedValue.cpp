#include "plugin/values/base/KRangedValue.h"

#include <cmath>

#include "core/errors/KException.h"

namespace {

double StepPosition(int32_t index, int32_t steps) {
    return steps < 2 ? 0.0 : static_cast<double>(index) / static_cast<double>(steps - 1);
}

}  // namespace

KString KRangedValue::GetStepText(int32_t index) const { return FormatValue(StepPosition(index, GetStepCount())); }

bool KRangedValue::SetStep(int32_t index) { return SetNormalized(StepPosition(index, GetStepCount())); }

double KNumericValue::SteppedPosition(double p, int32_t stepCount) {
    if (stepCount < 2) return p;
    const double s = stepCount - 1;
    return std::nearbyint(static_cast<double>(static_cast<float>(p)) * s) / s;
}

void KNumericValue::CheckFiniteRange(double min, double max, int32_t code) {
    if (!std::isfinite(min) || !std::isfinite(max) || max < min)
        throw KException("The value range must be finite with its minimum at most its maximum.", code);
}
