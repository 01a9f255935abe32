#include "plugin/values/numbers/KValueDoubleSigned.h"

#include <algorithm>

KValueDoubleSigned::KValueDoubleSigned(double initial, double min, double max) : KValueDouble(initial, min, max) {
    SetFormat(KString("{+0.2}"));
    KValueDoubleSigned::RangeChanged();
}

void KValueDoubleSigned::RangeChanged() {
    KValueDouble::RangeChanged();
    const double min = GetMin(), max = GetMax();
    SetCentre(max > min ? std::clamp(-min / (max - min), 0.0, 1.0) : 0.0);
}
