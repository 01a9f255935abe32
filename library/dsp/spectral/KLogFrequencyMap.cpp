#include "dsp/spectral/KLogFrequencyMap.h"

#include <algorithm>
#include <cmath>
#include <numbers>

void KLogFrequencyMap::SetGrid(int32_t points, double lowHz, double highHz) {
    if (points == points_ && std::fabs(lowHz - lowHz_) < 1e-10 && std::fabs(highHz - highHz_) < 1e-10) return;
    gridChanged_ = true;
    points_ = points;
    lowHz_ = lowHz;
    highHz_ = highHz;
    // Stored settings reach here through the analyzer: a grid that cannot be
    // spaced stays empty instead of holding NaN frequencies.
    if (points < 2 || !(lowHz > 0.0) || !(highHz > 0.0) || !std::isfinite(lowHz) || !std::isfinite(highHz)) {
        grid_.clear();
        logLow_ = logHigh_ = pointsPerDecade_ = 0.0;
        return;
    }
    logLow_ = std::log10(lowHz);
    logHigh_ = std::log10(highHz);
    const double span = logHigh_ - logLow_;
    pointsPerDecade_ = span != 0.0 ? points / span : 0.0;
    grid_.resize(static_cast<size_t>(points));
    for (int32_t i = 0; i < points; ++i) {
        const double x = logLow_ + i * span / (points - 1);
        grid_[static_cast<size_t>(i)] = static_cast<float>(std::exp(x * std::numbers::ln10));
    }
}

int32_t KLogFrequencyMap::Setup(int32_t fftSize, int32_t points, double sampleRate, double lowHz, double highHz) {
    SetGrid(points, lowHz, highHz);
    if (!gridChanged_ && fftSize == fftSize_ && std::fabs(sampleRate - sampleRate_) <= 1e-10) return binLimit_;
    gridChanged_ = false;
    fftSize_ = fftSize;
    sampleRate_ = sampleRate;
    const int32_t p = PointCount();
    if (fftSize < 2 || !(sampleRate > 0.0) || p == 0) {
        positions_.clear();
        work_.clear();
        transition_ = 0;
        binLimit_ = 0;
        return 0;
    }
    positions_.resize(static_cast<size_t>(p));
    const double top = sampleRate / 2.0 - 1.0;
    const double scale = 2.0 * (fftSize / 2) / sampleRate;
    for (int32_t i = 0; i < p; ++i) {
        const double f = std::min(static_cast<double>(grid_[static_cast<size_t>(i)]), top);
        positions_[static_cast<size_t>(i)] = static_cast<float>(f * scale);
    }
    work_.assign(static_cast<size_t>(fftSize / 2), 0.0f);
    transition_ = p;
    for (int32_t i = 1; i < p; ++i) {
        if (positions_[static_cast<size_t>(i - 1)] < positions_[static_cast<size_t>(i)] - 1.0f) {
            transition_ = i;
            break;
        }
    }
    binLimit_ = static_cast<int32_t>(positions_[static_cast<size_t>(std::min(transition_, p - 1))]) + 2;
    return binLimit_;
}
