#include "plugin/values/curves/KValueCentredPercent.h"

#include <cmath>

namespace {

template <class T>
T Inverse(T p) {
    const T x = 2 * p - 1;
    return T(0.5) + T(0.5) * x * std::fabs(x);
}

}  // namespace

double KValueCentredPercent::Curve(double fraction) const {
    const double x = 2.0 * fraction - 1.0;
    return 0.5 + 0.5 * std::copysign(std::sqrt(std::fabs(x)), x);
}

double KValueCentredPercent::InverseCurve(double position) const { return Inverse(position); }

void KValueCentredPercent::InverseCurveBlock(double* values, int32_t count) const {
    for (int32_t i = 0; i < count; ++i) values[i] = Inverse(values[i]);
}

void KValueCentredPercent::InverseCurveBlockF(float* values, int32_t count) const {
    for (int32_t i = 0; i < count; ++i) values[i] = Inverse(values[i]);
}
