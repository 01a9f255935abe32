#include "gui/controls/meters/sources/KReductionMeterSource.h"

#include "gui/controls/meters/sources/KMeterSourceOwner.h"

#include <algorithm>
#include <cmath>

namespace {

// The smallest gain a factor is taken from, and the factor's display ceiling.
constexpr double kSmallestGain = 1e-5;
constexpr double kLargestShownFactor = 100.0;

// A reduction factor back as a gain.
double AsGain(double factor) { return 1.0 / std::clamp(factor, 1.0, 1e10); }

double FactorOf(double gain) { return 1.0 / std::max(std::min(gain, 1.0), kSmallestGain); }

}  // namespace

double KReductionMeterSource::ToScale(double x) const { return std::log10(std::max(x, 1e-20)) + 1.0; }

double KReductionMeterSource::ToHistory(double x) const {
    const double range = owner_.GetDecibelRange();
    return (range - 20.0 * std::log10(std::max(x, 1e-20))) / range;
}

double KReductionMeterSource::GetRms() const { return AsGain(std::sqrt(combined_.meanSquare)); }

double KReductionMeterSource::GetPeak() const {
    double peak = 0.0;
    for (const KMeterChannelState& state : states_) peak = std::max(peak, state.peak);
    return AsGain(peak);
}

double KReductionMeterSource::GetMaximum() const { return AsGain(combined_.maximum); }

double KReductionMeterSource::GetChannelRms(int32_t i) const {
    const KMeterChannelState* state = ChannelState(i);
    return state != nullptr ? AsGain(std::sqrt(state->meanSquare)) : -1.0;
}

double KReductionMeterSource::GetChannelPeak(int32_t i) const {
    const KMeterChannelState* state = ChannelState(i);
    return state != nullptr ? AsGain(state->peak) : -1.0;
}

double KReductionMeterSource::GetChannelMaximum(int32_t i) const {
    const KMeterChannelState* state = ChannelState(i);
    return state != nullptr ? AsGain(state->maximum) : -1.0;
}

double KReductionMeterSource::SetValue(double gain) {
    const double factor = FactorOf(gain);
    combined_.meanSquare = factor * factor;
    combined_.maximum = std::max(combined_.maximum, factor);
    return factor;
}

double KReductionMeterSource::MeasureChannel(int32_t, const float* samples, int32_t count) const {
    if (samples == nullptr || count < 1) return defaultValue_;
    return *std::min_element(samples, samples + count);
}

void KReductionMeterSource::StoreChannelValue(int32_t i, double gain, int32_t count) {
    KMeterChannelState& state = states_[i];
    if (gain > 0.99999) gain = 1.0;
    const double factor = FactorOf(gain);
    const double shown = std::min(factor, kLargestShownFactor);
    state.meanSquare = std::max(shown * shown, std::pow(state.decay, count) * state.meanSquare);
    state.holdCounter += count;
    if (factor > state.peak || state.holdCounter >= state.holdLength) {
        state.peak = factor;
        state.holdCounter = 0;
    }
    state.maximum = std::max(state.maximum, factor);
}
