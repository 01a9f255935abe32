#pragma once
// KLinearGainParameterOf<V>: a continuous parameter whose number is a linear
// amplitude (an envelope's sustain and hold levels, KValueLinearAmplitude).
// A gain applied to it multiplies the level, and its ramp runs linearly in
// amplitude from the ramp start to the processing value; the decibel-valued
// gains (KGainParameterOf) ramp through exp instead.
#include <algorithm>
#include <cmath>

#include "plugin/parameters/kinds/KParameterDoubleOf.h"
#include "plugin/values/units/KValueLinearAmplitude.h"

template <class V>
class KLinearGainParameterOf : public KParameterDoubleOf<V> {
public:
    using KParameterDoubleOf<V>::KParameterDoubleOf;

    // factor x value, kept in the range; a factor that gives no number
    // changes nothing (false).
    bool ApplyGain(double factor) override {
        V& value = this->Value();
        const double x = factor * value.Get();
        if (std::isnan(x)) return false;
        const double y = std::max(std::min(value.GetMax(), x), value.GetMin());
        this->SetProcessing(y);
        value.Set(y);
        return true;
    }

    // count <= 0 gives no ramp: the step stays 0.
    bool GetRamp(int32_t count, double& start, double& step, double scale) override {
        const double c = this->GetProcessingValue();
        const double r = this->GetRampStart();
        if (std::fabs(c - r) >= 1e-10 && count > 0) {
            start = r * scale;
            step = scale * (c - r) / count;
            this->SetRampStart(c);
            return true;
        }
        start = c * scale;
        step = 0.0;
        return false;
    }
};

// The amplitude of the modulators and the envelope: a linear level shown in
// decibels (typed -6 dB holds 0.501). The modules' square-root amplitude
// (KValueAmplitude, KParameterVolume) keeps its meaning in stored states.
using KParameterAmplitude = KLinearGainParameterOf<KValueLinearAmplitude>;
