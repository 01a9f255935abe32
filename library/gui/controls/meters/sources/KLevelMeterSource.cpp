#include "gui/controls/meters/sources/KLevelMeterSource.h"

#include <algorithm>
#include <cmath>

double KLevelMeterSource::GetPeak() const {
    double peak = 0.0;
    for (int32_t i = 0; i < static_cast<int32_t>(states_.size()); ++i) peak = std::max(peak, GetChannelPeak(i));
    return peak;
}

double KLevelMeterSource::GetChannelRms(int32_t i) const {
    const KMeterChannelState* state = ChannelState(i);
    return state != nullptr ? std::sqrt(state->meanSquare) : -1.0;
}

double KLevelMeterSource::GetChannelPeak(int32_t i) const {
    const KMeterChannelState* state = ChannelState(i);
    return state != nullptr ? state->peak : -1.0;
}

double KLevelMeterSource::GetChannelMaximum(int32_t i) const {
    const KMeterChannelState* state = ChannelState(i);
    return state != nullptr ? state->maximum : -1.0;
}

double KLevelMeterSource::MeasureChannel(int32_t, const float* samples, int32_t count) const {
    if (samples == nullptr) return defaultValue_;
    if (count < 1) return 0.0;
    return *std::max_element(samples, samples + count);
}

void KLevelMeterSource::StoreChannelValue(int32_t i, double value, int32_t) {
    states_[i].meanSquare = value * value;
    combined_.maximum = std::max(combined_.maximum, value);
}
