#include "multiband/analyzer/curves/KSmoothingKernel.h"

#include <algorithm>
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
    fftLength_ = 0;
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
    unnormalised_ = taps_;
    const float scale = static_cast<float>(1.0 / sum_);
    for (float& t : taps_) t *= scale;
}

namespace {
int32_t PowerOfTwoAtLeast(int32_t n) {
    int32_t p = 1;
    while (p < n) p *= 2;
    return p;
}
}  // namespace

int32_t KSmoothingKernel::Prepare(int32_t count, bool useFFT) {
    const int32_t direct = count + 2 * halfWidth_;
    const int32_t length = useFFT && direct >= 3 ? PowerOfTwoAtLeast(direct) : direct;
    if (pad_.size() < static_cast<size_t>(length)) pad_.resize(static_cast<size_t>(PowerOfTwoAtLeast(length)));
    if (useFFT && length != fftLength_) {
        transform_.assign(static_cast<size_t>(length), 0.0f);
        std::copy(taps_.begin(), taps_.end(), transform_.begin());
        fft_.SetSize(length);
        fft_.Forward(transform_.data());
        fftLength_ = length;
    }
    return length;
}

void KSmoothingKernel::Pad(const float* source, int32_t count, int32_t length, int32_t offset) {
    float* pad = pad_.data() + offset;
    const int32_t n = halfWidth_;
    std::fill(pad, pad + n, source[0]);
    std::copy(source, source + count, pad + n);
    std::fill(pad + n + count, pad + length, source[count - 1]);
}

void KSmoothingKernel::Direct(float* target, int32_t count, const float* pad, const float* taps) {
    const int32_t width = 2 * halfWidth_ + 1;
    for (int32_t j = 0; j < count; ++j) target[j] = taps[0] * pad[j];
    for (int32_t k = 1; k < width; ++k) {
        const float c = taps[k];
        const float* p = pad + k;
        for (int32_t j = 0; j < count; ++j) target[j] += c * p[j];
    }
}

void KSmoothingKernel::Apply(const float* source, float* target, int32_t count, bool allowFFT) {
    if (count <= 0) return;
    if (halfWidth_ <= 1) {
        if (target != source) std::copy(source, source + count, target);
        return;
    }
    const bool useFFT = allowFFT && halfWidth_ >= kFftHalfWidth;
    const int32_t length = Prepare(count, useFFT);
    Pad(source, count, length, 0);
    if (!useFFT) {
        Direct(target, count, pad_.data(), taps_.data());
        return;
    }
    float* x = pad_.data();
    fft_.Forward(x);
    const float* h = transform_.data();
    x[0] *= h[0];
    x[1] *= h[1];
    for (int32_t k = 2; k < length; k += 2) {
        const float re = x[k] * h[k] - x[k + 1] * h[k + 1];
        const float im = x[k] * h[k + 1] + x[k + 1] * h[k];
        x[k] = re;
        x[k + 1] = im;
    }
    fft_.Inverse(x);
    const float scale = fft_.GetScale();
    if (std::fabs(scale - 1.0f) >= 1e-10f) {
        for (int32_t i = 0; i < length; ++i) x[i] *= scale;
    }
    std::copy(x + 2 * halfWidth_, x + 2 * halfWidth_ + count, target);
}

void KSmoothingKernel::ApplySum(const float* source, float* target, int32_t count) {
    if (count <= 0) return;
    if (halfWidth_ <= 1) {
        if (target != source) std::copy(source, source + count, target);
        return;
    }
    const int32_t length = count + 2 * halfWidth_;
    if (pad_.size() < static_cast<size_t>(count + length)) {
        pad_.resize(static_cast<size_t>(PowerOfTwoAtLeast(count + length)));
    }
    // The scratch area holds the result until the end, so target may be source.
    Pad(source, count, length, count);
    Direct(pad_.data(), count, pad_.data() + count, unnormalised_.data());
    std::copy(pad_.data(), pad_.data() + count, target);
}
