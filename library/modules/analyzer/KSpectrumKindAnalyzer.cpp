#include "modules/analyzer/KSpectrumKindAnalyzer.h"

#include <algorithm>
#include <cmath>

namespace {
// Silence as a logarithm: the display floor is far above it.
constexpr float kLogFloor = -34.538776f;  // ln(1e-15)
}  // namespace

KSpectrumKindAnalyzer::KSpectrumKindAnalyzer(KSpectrumKind kind, int32_t bins, double averageFrames, bool logAveraging,
                                             double fallPerFrame)
    : kind_(kind),
      values_(static_cast<size_t>(std::max(bins, 0)), 0.0f),
      averageFrames_(std::max(averageFrames, 1.0)),
      fall_(fallPerFrame),
      logAveraging_(logAveraging) {
    Reset();
}

void KSpectrumKindAnalyzer::Reset() {
    std::fill(values_.begin(), values_.end(), logAveraging_ ? kLogFloor : 0.0f);
    frames_ = 0;
}

void KSpectrumKindAnalyzer::AddFrame(const float* magnitudes) {
    const size_t n = values_.size();
    ++frames_;
    // The first frames of an average weigh as much as the frames seen so far.
    double weight = 1.0;
    if (kind_ == KSpectrumKind::RunningAverage) weight = 1.0 / std::min(averageFrames_, static_cast<double>(frames_));
    if (kind_ == KSpectrumKind::LongTermAverage) weight = 1.0 / static_cast<double>(frames_);
    const float w = static_cast<float>(weight);
    const float fall = static_cast<float>(fall_);
    for (size_t k = 0; k < n; ++k) {
        const float x = logAveraging_ ? std::max(std::log(magnitudes[k] + 1e-15f), kLogFloor) : magnitudes[k];
        float& v = values_[k];
        switch (kind_) {
        case KSpectrumKind::RunningAverage:
        case KSpectrumKind::LongTermAverage: v += w * (x - v); break;
        case KSpectrumKind::FallingPeak: v = std::max(x, logAveraging_ ? v - fall : v * fall); break;
        case KSpectrumKind::MaximumHold: v = std::max(x, v); break;
        }
    }
}

void KSpectrumKindAnalyzer::CopySpectrum(float* target) const { std::copy(values_.begin(), values_.end(), target); }
