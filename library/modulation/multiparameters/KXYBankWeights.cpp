#include "modulation/multiparameters/KXYBankWeights.h"

#include <algorithm>
#include <cmath>
#include <numbers>

void ComputeXYBankWeights(int32_t count, double x, double y, double exponent, double* weights) {
    if (count < 1) return;
    x = std::clamp(x, 0.0, 1.0);
    y = std::clamp(y, 0.0, 1.0);
    if (count == 4) {
        weights[0] = (1.0 - x) * (1.0 - y);
        weights[1] = x * (1.0 - y);
        weights[2] = (1.0 - x) * y;
        weights[3] = x * y;
        return;
    }
    double sum = 0.0;
    for (int32_t i = 0; i < count; ++i) {
        const double angle = 2.0 * std::numbers::pi * i / count;
        const double bx = 0.5 + 0.5 * std::sin(angle);
        const double by = 0.5 - 0.5 * std::cos(angle);
        const double distance = std::max(std::hypot(x - bx, y - by), 1e-10);
        const double w = 1.0 / std::pow(distance, exponent);
        weights[i] = std::isfinite(w) ? w : 1e300;
        sum += weights[i];
    }
    for (int32_t i = 0; i < count; ++i) weights[i] = sum > 0.0 ? weights[i] / sum : 1.0 / count;
}
