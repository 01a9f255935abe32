#include "plugin/values/units/KValueTempo.h"

#include <algorithm>

KValueTempo::KValueTempo(double initial, double min, double max) : KValueDouble(initial, min, max) {
    SetFormat(KString("{0} bpm"));
}

bool KValueTempo::SetFromPeriod(double seconds) {
    StoreValidated(60.0 / std::max(seconds, 1.0));
    return true;
}
