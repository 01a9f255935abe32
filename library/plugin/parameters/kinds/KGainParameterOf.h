#pragma once
// KGainParameterOf<V>: a continuous gain parameter. In decibels (KValueDouble,
// KValueDoubleOffAtMax) GetRamp turns the ramp from the ramp start to the
// processing value into linear gains (exp(dB x ln 10 / 20)) and ApplyGain adds
// a factor in decibels; over KValueAmplitude (the square root of a level) the
// gains are the squares and ApplyGain multiplies by the square root of the
// factor.
#include <algorithm>
#include <cmath>
#include <type_traits>

#include "core/math/KDecibels.h"
#include "core/math/KExpCache.h"
#include "plugin/parameters/kinds/KParameterDoubleOf.h"
#include "plugin/values/units/KValueAmplitude.h"

template <class V>
class KGainParameterOf : public KParameterDoubleOf<V> {
public:
    using KParameterDoubleOf<V>::KParameterDoubleOf;

    // A factor that is not a positive number changes nothing (false).
    bool ApplyGain(double factor) override {
        V& value = this->Value();
        double x;
        if constexpr (kAmplitude)
            x = std::sqrt(factor) * std::fabs(value.Get());
        else
            x = GainToDecibels(factor) + value.Get();
        if (!(factor > 0.0) || std::isnan(x)) return false;
        x = std::clamp(x, value.GetMin(), value.GetMax());
        this->SetProcessing(x);
        value.Set(x);
        return true;
    }

    // count <= 0 gives no ramp: the step stays 0.
    bool GetRamp(int32_t count, double& start, double& step, double scale) override {
        const double c = this->GetProcessingValue();
        const double r = this->GetRampStart();
        if (std::fabs(c - r) >= 1e-10 && count > 0) {
            const double from = Gain(r), to = RestingGain(c);
            start = from * scale;
            step = (to - from) * scale / count;
            this->SetRampStart(c);
            return true;
        }
        start = RestingGain(c) * scale;
        step = 0.0;
        return false;
    }

private:
    static constexpr bool kAmplitude = std::is_base_of_v<KValueAmplitude, V>;
    // The gain the parameter rests at, kept while its value stays: a gain at
    // rest costs no exponential per block.
    double RestingGain(double x) {
        if constexpr (kAmplitude)
            return x * x;
        else
            return restingGain_(x * kNeperPerDecibel);
    }
    static double Gain(double x) {
        if constexpr (kAmplitude)
            return x * x;
        else
            return DecibelsToGain(x);
    }

    KExpCache restingGain_;
};
