#pragma once
// KLogStoredParameterOf<V>: a frequency parameter stored as its base-10
// logarithm. Reading snaps to the range ends within 1e-4, so 20 Hz written as
// 1.3010... reads back as exactly 20.
#include <cmath>

#include "plugin/parameters/kinds/KParameterDoubleOf.h"

template <class V>
class KLogStoredParameterOf : public KParameterDoubleOf<V> {
public:
    using KParameterDoubleOf<V>::KParameterDoubleOf;

    double ToStored(double value) const override { return std::log10(value); }
    double FromStored(double stored) const override {
        const double v = std::pow(10.0, stored);
        const double min = this->Value().GetMin(), max = this->Value().GetMax();
        if (v < min + 1e-4) return min;
        if (v > max - 1e-4) return max;
        return v;
    }
};
