#include "plugin/values/curves/KValueSquareRootPercent.h"

#include <cmath>

#include "core/text/formatting/KStringFormatter.h"

namespace {

KString PercentText(double value) {
    const double percent = value * 100.0;
    return KStringFormatter::Format(KString(std::fabs(percent) < 1.0 ? "{0.2}%" : "{0.1}%"), percent);
}

}  // namespace

KString KValueSquareRootPercent::GetText() const { return PercentText(Get()); }

KString KValueSquareRootPercent::FormatValue(double position) const { return PercentText(NormalizedToValue(position)); }

double KValueSquareRootPercent::Curve(double fraction) const { return std::sqrt(fraction > 0.0 ? fraction : 0.0); }

void KValueSquareRootPercent::InverseCurveBlock(double* values, int32_t count) const {
    for (int32_t i = 0; i < count; ++i) values[i] *= values[i];
}

void KValueSquareRootPercent::InverseCurveBlockF(float* values, int32_t count) const {
    for (int32_t i = 0; i < count; ++i) values[i] *= values[i];
}
