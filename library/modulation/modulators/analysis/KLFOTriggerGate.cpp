#include "modulation/modulators/analysis/KLFOTriggerGate.h"

#include <cmath>

void KLFOTriggerGate::SetThresholds(double onDb, double offDb) {
    if (std::isfinite(onDb)) on_ = std::pow(10.0, onDb / 20.0);
    if (std::isfinite(offDb)) off_ = std::pow(10.0, offDb / 20.0);
}

bool KLFOTriggerGate::Scan(const float* levels, int32_t count, bool open) const {
    if (open) {
        for (int32_t i = 0; i < count; ++i)
            if (levels[i] < off_) return true;
        return false;
    }
    for (int32_t i = 0; i < count; ++i)
        if (levels[i] > on_) return true;
    return false;
}
