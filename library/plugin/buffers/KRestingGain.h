#pragma once
// KRestingGain: the answer a gain parameter's GetRamp gave the last time it
// rested (no ramp), with the processing value and scale it was given for.
// A resting answer (start, step 0, false) depends on nothing but those two,
// so while the parameter rests at the same value and scale a block takes it
// from here instead of asking again: a gain at rest costs no parameter work.
// Any other processing value, a ramp start off it or another scale asks
// GetRamp again.
//
// One per parameter (call sites with different scales each ask again),
// owned by the module's block code (audio thread only, no locking). Nothing
// here allocates.
#include <cstdint>
#include <limits>

#include "plugin/parameters/kinds/KParameterDouble.h"

class KRestingGain {
public:
    // What gain.GetRamp(count, start, step, scale) gives, and the same
    // parameter state after it.
    bool GetRamp(KParameterDouble& gain, int32_t count, double& start, double& step, double scale) {
        if (count > 0 && Rests(gain, scale)) {
            start = start_;
            step = 0.0;
            return false;
        }
        const double v = gain.GetProcessingValue();
        const bool ramp = gain.GetRamp(count, start, step, scale);
        if (ramp || count <= 0) {
            value_ = std::numeric_limits<double>::quiet_NaN();
        } else {
            value_ = v;
            scale_ = scale;
            start_ = start;
        }
        return ramp;
    }
    // True when a block of count > 0 would get the kept resting answer with
    // a start of exactly 1: the gain leaves the signal as it is.
    bool RestsAtUnity(const KParameterDouble& gain, double scale) const { return start_ == 1.0 && Rests(gain, scale); }

private:
    // The parameter rests on the kept value (its ramp start on it, so no
    // ramp can start) and is asked with the kept scale.
    bool Rests(const KParameterDouble& gain, double scale) const {
        const double v = gain.GetProcessingValue();
        return v == value_ && gain.GetRampStart() == v && scale == scale_;
    }

    double value_ = std::numeric_limits<double>::quiet_NaN();  // NaN: nothing kept
    double scale_ = 0.0;
    double start_ = 0.0;
};
