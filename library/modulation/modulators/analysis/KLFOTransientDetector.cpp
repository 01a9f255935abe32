#include "modulation/modulators/analysis/KLFOTransientDetector.h"

#include <algorithm>
#include <cmath>

#include "dsp/spectral/splitter/KTransientDetector.h"

double KLFOTransientDetector::Window::Push(float x) {
    sum += static_cast<double>(x) - static_cast<double>(ring[static_cast<size_t>(at)]);
    ring[static_cast<size_t>(at)] = x;
    if (++at >= static_cast<int32_t>(ring.size())) at = 0;
    return sum;
}

void KLFOTransientDetector::Setup(double sampleRate) {
    const double rate = std::isfinite(sampleRate) && sampleRate > 0.0 ? sampleRate : 0.0;
    // Window lengths are bounded: a rate beyond reason gets a ten-second window at most.
    auto length = [rate](double seconds) {
        return static_cast<size_t>(std::clamp(seconds * std::min(rate, 1.0e6), 1.0, 1.0e7));
    };
    first_ = Window{};
    second_ = Window{};
    first_.ring.assign(length(std::max(kWindowTime, 0.01)), 0.0f);
    second_.ring.assign(length(kWindowTime), 0.0f);
    previous_ = 0.0;
    sensitivity_ = rate / 44100.0;
    ceiling_ = KTransientDetector::CeilingFor(kWindowTime);
}

template <bool kAttackOnly>
void KLFOTransientDetector::Run(const float* in, float* out, int32_t count, bool multiply) {
    const double c1 = 1.0 / static_cast<double>(first_.ring.size());
    const double c2 = 1.0 / static_cast<double>(second_.ring.size());
    for (int32_t i = 0; i < count; ++i) {
        // A sample that is not a number would stay in the sums for good.
        const float r = std::isfinite(in[i]) ? in[i] : 0.0f;
        const double m = std::sqrt(std::max(first_.Push(r) * c1, 0.0));
        const double l = second_.Push(static_cast<float>(m));
        const double u = std::max(l * c2, 1e-8) / std::max(previous_ * c2, 1e-8);
        previous_ = l;
        double y;
        if constexpr (kAttackOnly) {
            y = u > 1.0 ? std::min((u - 1.0) * sensitivity_, ceiling_) / ceiling_ : 0.0;
        } else {
            y = std::min((std::max(u, 1.0 / u) - 1.0) * sensitivity_, ceiling_) / ceiling_;
        }
        out[i] = static_cast<float>(multiply ? y * r : y);
    }
}

void KLFOTransientDetector::Process(const float* in, float* out, int32_t count, bool multiply) {
    Run<false>(in, out, count, multiply);
}

void KLFOTransientDetector::ProcessAttackOnly(const float* in, float* out, int32_t count, bool multiply) {
    Run<true>(in, out, count, multiply);
}
