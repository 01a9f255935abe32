#include "multiband/analyzer/curves/KSpectrumSmoother.h"

#include <algorithm>
#include <cmath>

#include "core/locks/KLockGuard.h"
#include "dsp/envelopes/KEnvelope.h"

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

void KSpectrumSmoother::Apply(const float* source, float* target, int32_t count) {
    Smooth(source, target, count, false);
}

void KSpectrumSmoother::ApplyMaximized(const float* source, float* target, int32_t count) {
    Smooth(source, target, count, true);
}

void KSpectrumSmoother::Smooth(const float* source, float* target, int32_t count, bool maximized) {
    if (count <= 0) return;
    // The painters and the curve refresh may run on different threads: the
    // kernels' buffers are shared, so even one kernel is applied under the lock.
    KLockGuard guard(lock_);
    const int32_t f = KernelCount();
    if (f < 1) {
        if (target != source) std::copy(source, source + count, target);
        return;
    }
    if (f == 1) {
        if (maximized)
            kernels_[0]->ApplySum(source, target, count);
        else
            kernels_[0]->Apply(source, target, count, true);
        return;
    }
    const bool rebuilt = envelope_ != nullptr && envelope_->Evaluate(evaluator_);
    if (rebuilt || positions_.size() != static_cast<size_t>(count) || cachedRange_ != rangeChanges_) {
        positions_.resize(static_cast<size_t>(count));
        const double step = count < 3 ? 1.0 : 1.0 / (count - 1);
        for (int32_t j = 0; j < count; ++j) {
            const double v = envelope_ != nullptr ? envelope_->GetValueAt(j * step) : 0.0;
            positions_[static_cast<size_t>(j)] = static_cast<float>(v * v * (f - 1));
        }
        cachedRange_ = rangeChanges_;
    }
    if (scratch_.size() < static_cast<size_t>(f)) scratch_.resize(static_cast<size_t>(f));
    for (int32_t i = 0; i < f; ++i) {
        std::vector<float>& out = scratch_[static_cast<size_t>(i)];
        if (out.size() < static_cast<size_t>(count)) out.resize(static_cast<size_t>(count));
        if (maximized)
            kernels_[static_cast<size_t>(i)]->ApplySum(source, out.data(), count);
        else
            kernels_[static_cast<size_t>(i)]->Apply(source, out.data(), count, true);
    }
    for (int32_t j = 0; j < count; ++j) {
        const float t = positions_[static_cast<size_t>(j)];
        const size_t uj = static_cast<size_t>(j);
        if (!(t >= 0.0f)) {
            target[j] = scratch_[0][uj];
            continue;
        }
        if (t < static_cast<float>(f - 1)) {
            const auto k = static_cast<int32_t>(t);
            const float a = scratch_[static_cast<size_t>(k)][uj];
            const float b = scratch_[static_cast<size_t>(k + 1)][uj];
            target[j] = a + (t - static_cast<float>(k)) * (b - a);
        } else {
            target[j] = scratch_[static_cast<size_t>(f - 1)][uj];
        }
    }
}
