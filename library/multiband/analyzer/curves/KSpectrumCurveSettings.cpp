#include "multiband/analyzer/curves/KSpectrumCurveSettings.h"

#include <algorithm>
#include <cmath>

#include "core/math/KDecibels.h"
#include "multiband/analyzer/curves/KSpectrumSmoother.h"

namespace {
// (ln 10 / 20) x 9.9658 octaves / 1024 points: the factor per point for one
// dB per octave across the display.
constexpr double kSlopePerPoint = 0.0011204639902226592;
}  // namespace

void KSpectrumCurveSettings::Process(float* curve) const {
    if (slope != nullptr) {
        const double s = *slope;
        const double r = std::fabs(s) < 1e-4 ? 1.0 : std::exp(s * kSlopePerPoint);
        if (std::fabs(r - 1.0) >= 1e-10) {
            double p = 1.0;
            for (int32_t i = 0; i < kPoints; ++i, p *= r) curve[i] *= static_cast<float>(p);
        }
    }
    if (gain != nullptr) {
        const auto g = static_cast<float>(DecibelsToGain(*gain));
        if (g != 1.0f) {
            for (int32_t i = 0; i < kPoints; ++i) curve[i] *= g;
        }
    }
    if (smoother != nullptr) {
        if (maximizedSmoothing != nullptr && *maximizedSmoothing)
            smoother->ApplyMaximized(curve, curve, kPoints);
        else
            smoother->Apply(curve, curve, kPoints);
    }
    const int32_t type = viewType != nullptr ? *viewType : 0;
    const int32_t bands = type == 1 ? 30 : (type == 2 ? 10 : 0);
    int32_t start = 0;
    for (int32_t k = 0; k < bands; ++k) {
        const int32_t end = kPoints * (k + 1) / bands;
        const float peak = *std::max_element(curve + start, curve + end);
        std::fill(curve + start, curve + end, peak);
        start = end;
    }
}

namespace spectrumcurve {

void AmplitudeToDecibels(float* curve, int32_t count) {
    for (int32_t i = 0; i < count; ++i) curve[i] = std::log(std::max(curve[i], 1e-10f)) * kDecibelsPerNeperF;
}

void DecibelsToLevels(float* curve, int32_t count, double floorDb) {
    const auto offset = static_cast<float>(-floorDb);
    const auto scale = static_cast<float>(-1.0 / floorDb);
    for (int32_t i = 0; i < count; ++i) curve[i] = std::clamp((curve[i] + offset) * scale, 0.0f, 1.0f);
}

Resampler ChooseResampler(double xmin, double xmax, int32_t left, int32_t right) {
    const double e = (xmax - xmin) * 1024.0 / (right - left + 1);
    Resampler r;
    if (!(e > 1.0)) return r;
    if (e <= 3.0) {
        r.kind = Resampler::MaxOfTwo;
        return r;
    }
    r.kind = Resampler::WindowMax;
    r.halfWidth = static_cast<int32_t>(std::min(e, 1e6)) / 2;
    return r;
}

float ReadLevel(const float* levels, double x, const Resampler& resampler) {
    constexpr int32_t last = KSpectrumCurveSettings::kPoints - 1;
    const double u = x * last;
    const int32_t p = std::clamp(static_cast<int32_t>(std::isnan(u) ? 0.0 : std::clamp(u, -1.0, 1e6)), 0, last - 1);
    switch (resampler.kind) {
    case Resampler::MaxOfTwo: return std::max(levels[p], levels[p + 1]);
    case Resampler::WindowMax: {
        const int32_t from = std::max(p - resampler.halfWidth, 0);
        const int32_t to = std::min(p + resampler.halfWidth, last);
        return *std::max_element(levels + from, levels + to + 1);
    }
    default: return levels[p] + static_cast<float>(u - p) * (levels[p + 1] - levels[p]);
    }
}

}  // namespace spectrumcurve
