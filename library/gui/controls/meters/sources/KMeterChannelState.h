#pragma once
// The value state of one meter channel, or of a meter source's combined
// values: mean square with its ballistics, the held peak, the maximum since
// the last reset and the history of one value per column.
#include "gui/controls/meters/sources/KValueHistory.h"

#include <cstdint>

struct KMeterChannelState {
    // 1 - exp(-1/256) and exp(-1/256): a response of 256 samples.
    static constexpr double kDefaultAttack = 0.0038986305298824853;
    static constexpr double kDefaultDecay = 0.9961013694701175;
    static constexpr int32_t kDefaultHoldLength = 256;

    double meanSquare = 0.0;
    double attack = kDefaultAttack;
    // Per sample.
    double decay = kDefaultDecay;
    double peak = 0.0;
    // Samples since the peak was taken.
    int32_t holdCounter = 0;
    int32_t holdLength = kDefaultHoldLength;
    double maximum = 0.0;
    KValueHistory history;
    // Cleared whenever a history value is written or the history is re-based.
    bool pending = false;
};
