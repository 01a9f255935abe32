#include "modules/analyzer/KSmoothingKernel.h"

#include <cmath>

void KSmoothingKernel::SetWidth(double width, double shape) {
    if (!taps_.empty() && std::fabs(width - width_) < 1e-10 && std::fabs(shape - shape_) < 1e-10) return;
    width_ = width;
    shape_ = shape;
    const double up = std::ceil(width);
    if (!(up > 0.0)) return;
    const int32_t n = up > 1e6 ? 1000000 : static_cast<int32_t>(up);
    halfWidth_ = n;
    taps_.assign(static_cast<size_t>(2 * n + 1), 0.0f);
    taps_[static_cast<size_t>(n)] = 1.0f;
    const double h = 2.0 / width;
    for (int32_t k = 1; k <= n; ++k) {
        const double x = k * h;
        const float exponent = static_cast<float>(-(x * x));
        taps_[static_cast<size_t>(n - k)] = std::exp(exponent);
    }
    if (std::fabs(shape) >= 1e-10) {
        const float s = static_cast<float>(shape);
        for (int32_t k = 0; k < n; ++k) {
            float& t = taps_[static_cast<size_t>(k)];
            t = (1.0f - s) * t + s;
        }
    }
    double half = 0.0;
    for (int32_t k = 0; k < n; ++k) half += taps_[static_cast<size_t>(k)];
    for (int32_t k = 0; k < n; ++k) taps_[static_cast<size_t>(2 * n - k)] = taps_[static_cast<size_t>(k)];
    sum_ = 2.0 * half + 1.0;
    const float scale = static_cast<float>(1.0 / sum_);
    for (float& t : taps_) t *= scale;
}
