#include "modules/analyzer/KSpectrumSmoother.h"

#include <algorithm>
#include <cmath>

void KSpectrumSmoother::SetKernelCount(int32_t count) {
    while (KernelCount() < count) kernels_.push_back(std::make_unique<KSmoothingKernel>());
    if (KernelCount() > count) kernels_.resize(static_cast<size_t>(std::max(count, 0)));
}

void KSpectrumSmoother::SetRange(double minimum, double maximum) {
    // NaN widths count as the narrowest.
    const double c = std::isnan(minimum) ? 1.0 : std::max(minimum, 1.0);
    const double d = std::isnan(maximum) ? c : std::max(maximum, c);
    if (std::fabs(d - maximum_) < 1e-10 && std::fabs(minimum_ - c) < 1e-10) return;
    minimum_ = c;
    maximum_ = d;
    const double octaves = std::ceil(std::log(d / c) * 1.4426950408889634);
    // Far beyond any display: a bounded bank.
    const int32_t g = octaves > 64.0 ? 64 : static_cast<int32_t>(octaves);
    if (g > 0) {
        SetKernelCount(g + 1);
        for (int32_t i = 0; i <= g; ++i) {
            kernels_[static_cast<size_t>(i)]->SetWidth(c + (d - c) * i * i / (static_cast<double>(g) * g), 0.0);
        }
    } else if (c > 1.0) {
        SetKernelCount(1);
        kernels_[0]->SetWidth(c, 0.0);
    } else {
        SetKernelCount(0);
    }
    ++rangeChanges_;
}
