#include "dsp/eq/processing/KEqTransientDetector.h"

#include <algorithm>
#include <cmath>

void KEqTransientDetector::Setup(double window, double rate) {
    first_.SetLength(std::max(window, 0.01) * rate);
    second_.SetLength(window * rate);
}

void KEqTransientDetector::Clear() {
    if (empty_) return;
    first_.Clear();
    second_.Clear();
    empty_ = true;
}

void KEqTransientDetector::Process(const float* input, float* output, int32_t frames, double rateRatio,
                                   double coefficient, bool multiply) {
    if (first_.length < 1 || second_.length < 1 || coefficient <= 0.0) {
        for (int32_t i = 0; i < frames; ++i) output[i] = 0.0f;
        return;
    }
    const double k = second_.scale;
    if (frames > 0) empty_ = false;
    for (int32_t i = 0; i < frames; ++i) {
        const float x = input[i];
        first_.Add(&x, 1);
        const float rms = static_cast<float>(std::sqrt(std::max(first_.sum * first_.scale, 0.0)));
        const double before = second_.sum;
        second_.Add(&rms, 1);
        const double u = std::max(second_.sum * k, 1e-8) / std::max(before * k, 1e-8);
        const double m = u > 1.0 ? std::min((u - 1.0) * rateRatio, coefficient) / coefficient : 0.0;
        output[i] = static_cast<float>(multiply ? m * static_cast<double>(x) : m);
    }
}
