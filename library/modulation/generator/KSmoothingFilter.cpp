#include "modulation/generator/KSmoothingFilter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/memory/KPooledBuffer.h"
#include "modulation/generator/GeneratorFFT.h"
#include "platform/fft/KFFT.h"

namespace {
constexpr int32_t kDirectLimit = 31;
}

void KSmoothingFilter::Setup(double width) {
    std::lock_guard<std::mutex> hold(mutex_);
    const double a = std::clamp(std::isnan(width) ? 1.0 : width, 1.0, static_cast<double>(kMaxReach));
    width_ = a;
    reach_ = static_cast<int32_t>(std::ceil(a));
    double sum = 1.0;
    double w[kMaxReach + 1];
    w[0] = 1.0;
    for (int32_t j = 1; j <= reach_; ++j) {
        const double r = 2.0 * j / a;
        w[j] = std::exp(-r * r);
        sum += 2.0 * w[j];
    }
    for (int32_t j = 0; j <= reach_; ++j) weights_[j] = static_cast<float>(w[j] / sum);
}

void KSmoothingFilter::ApplyCircular(float* data, int32_t count) {
    std::lock_guard<std::mutex> hold(mutex_);
    ApplyLocked(data, count);
}

void KSmoothingFilter::SmoothCircular(double width, float* data, int32_t count) {
    Setup(width);
    ApplyCircular(data, count);
}

void KSmoothingFilter::ApplyLocked(float* data, int32_t count) {
    const int32_t K = reach_;
    if (K < 2 || count <= 0 || data == nullptr) return;
    if (K >= kDirectLimit && count == kgeneratorfft::kSize) {
        KPooledBufferHolder scratch(static_cast<int32_t>(sizeof(float)) * count);
        float* kernel = scratch.As<float>();
        std::memset(kernel, 0, sizeof(float) * static_cast<size_t>(count));
        kernel[0] = weights_[0];
        for (int32_t j = 1; j <= K; ++j) {
            kernel[j] += weights_[j];
            kernel[count - j] += weights_[j];
        }
        KGeneratorFFT fft;
        fft.Get().Forward(kernel);
        fft.Get().Forward(data);
        // The kernel is even, so its spectrum is real: scale every bin.
        data[0] *= kernel[0];
        data[1] *= kernel[1];
        for (int32_t k = 2; k < count; k += 2) {
            data[k] *= kernel[k];
            data[k + 1] *= kernel[k];
        }
        fft.Get().Inverse(data);
        return;
    }
    const int32_t extended = count + 2 * K;
    KPooledBufferHolder scratch(static_cast<int32_t>(sizeof(float)) * extended);
    float* x = scratch.As<float>();
    for (int32_t i = 0; i < extended; ++i) {
        int32_t src = (i - K) % count;
        if (src < 0) src += count;
        x[i] = data[src];
    }
    for (int32_t n = 0; n < count; ++n) {
        const float* c = x + n + K;
        double acc = weights_[0] * c[0];
        for (int32_t j = 1; j <= K; ++j) acc += weights_[j] * (static_cast<double>(c[j]) + c[-j]);
        data[n] = static_cast<float>(acc);
    }
}
