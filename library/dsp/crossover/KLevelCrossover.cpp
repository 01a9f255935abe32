#include "dsp/crossover/KLevelCrossover.h"

#include <algorithm>
#include <cmath>

#include "core/math/KDecibels.h"
#include "platform/vector/KVec.h"

namespace {
// A slope of 0 would put the band edges at infinity.
constexpr double kMinimumSlope = 1e-6;
}  // namespace

void KLevelCrossover::Setup(int32_t bands, const double* thresholds, double slope) {
    bands_ = std::clamp(bands, 1, kMaxBands);
    slope_ = std::max(std::fabs(slope), kMinimumSlope);
    lower_.fill(0.0);
    upper_.fill(0.0);
    for (int32_t k = 0; k < bands_ - 1; ++k) {
        lower_[static_cast<std::size_t>(k)] = thresholds[k] - 6.0 / slope_;
        upper_[static_cast<std::size_t>(k)] = thresholds[k] + 6.0 / slope_;
    }
}

float KLevelCrossover::BandGain(int32_t b, float x) const {
    double acc = 0.0;
    for (int32_t k = 0; k < b; ++k) acc += std::min((x - lower_[static_cast<std::size_t>(k)]) * slope_, 0.0);
    for (int32_t k = b; k <= bands_ - 2; ++k) acc += std::min((upper_[static_cast<std::size_t>(k)] - x) * slope_, 0.0);
    return static_cast<float>(DecibelsToGain(static_cast<float>(acc)));
}

void KLevelCrossover::ApplyBandGain(int32_t b, const float* in, float* out, int32_t n, const float* track) const {
    if (bands_ <= 1) {
        if (in != out) KVec::Copy(in, out, n);
        return;
    }
    for (int32_t i = 0; i < n; ++i) out[i] = in[i] * BandGain(b, track[i]);
}
