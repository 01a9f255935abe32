#include "gui/controls/meters/sources/KHeldLevelMeterSource.h"

#include <algorithm>
#include <cmath>

void KHeldLevelMeterSource::StoreChannelValue(int32_t i, double value, int32_t count) {
    KMeterChannelState& s = states_[i];
    const int32_t n = std::max(count, 0);
    s.maximum = std::max(s.maximum, value);
    combined_.maximum = std::max(combined_.maximum, value);
    s.meanSquare = std::max(value * value, s.meanSquare * std::pow(s.decay, n));
    s.holdCounter = n > INT32_MAX - s.holdCounter ? INT32_MAX : s.holdCounter + n;
    if (value > s.peak || s.holdCounter >= s.holdLength) {
        s.peak = value;
        s.holdCounter = 0;
    }
}

double KDecibelLevelSource::ToScale(double level) const {
    return 20.0 * std::log10(std::max(level, 1e-20)) / 80.0 + 1.0;
}
