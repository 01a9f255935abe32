#include "modulation/generator/PeriodResampling.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr int32_t kPeriodLength = 8192;
}  // namespace

void StretchPeriodLinear(float* b, int32_t n) {
    if (n <= 0 || n == kPeriodLength) return;
    if (n == 1) {
        std::fill(b + 1, b + kPeriodLength, b[0]);
        return;
    }
    const double c = static_cast<double>(n - 1) / (kPeriodLength - 1);
    auto at = [&](int32_t i) {
        const double t = i * c;
        const auto k = static_cast<int32_t>(t);
        return static_cast<float>(b[k] + (b[k + 1] - b[k]) * (t - k));
    };
    // Reading before writing: growing runs from the end (position i * c <= i),
    // shrinking from the start (position >= i).
    if (n < kPeriodLength) {
        b[kPeriodLength - 1] = b[n - 1];
        for (int32_t i = kPeriodLength - 2; i >= 1; --i) b[i] = at(i);
    } else {
        for (int32_t i = 1; i <= kPeriodLength - 2; ++i) b[i] = at(i);
        b[kPeriodLength - 1] = b[n - 1];
    }
}

void ResamplePeriodCubic(const float* y, int32_t n, float* d, double step) {
    if (n <= 0) {
        std::fill(d, d + kPeriodLength, 0.0f);
        return;
    }
    for (int32_t i = 0; i < kPeriodLength; ++i) {
        const double t = i * step;
        const double whole = std::floor(t);
        const double u = t - whole;
        // The position modulo n, kept non-negative for any step.
        const auto k = static_cast<int64_t>(std::fmod(whole, static_cast<double>(n)) + (whole < 0 ? n : 0)) % n;
        const double y0 = y[(k + n - 1) % n];
        const double y1 = y[k];
        const double y2 = y[(k + 1) % n];
        const double y3 = y[(k + 2) % n];
        const double c1 = 0.5 * (y2 - y0);
        const double c2 = y0 - 2.5 * y1 + 2.0 * y2 - 0.5 * y3;
        const double c3 = 0.5 * (y3 - y0) + 1.5 * (y1 - y2);
        d[i] = static_cast<float>(y1 + u * (c1 + u * (c2 + u * c3)));
    }
}
