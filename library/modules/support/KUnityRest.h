#pragma once
// KUnityRest: the processing value at which a gain parameter was last found
// resting at unity (its resting answer a start of exactly 1, no ramp), so
// that while the parameter and its ramp start stay on that value a block
// leaves the samples alone after two comparisons of bits instead of the
// resting test. Only a value the resting test accepted is kept, so a NaN is
// never kept; a value that moves by any bit (even to -0) is asked anew.
//
// One per call site of a gain, beside that gain's KRestingGain when no other
// call site asks that one, used with the same scale every block; audio
// thread only, nothing here allocates.
#include <bit>
#include <cstdint>

#include "plugin/buffers/KRestingGain.h"
#include "plugin/parameters/kinds/KParameterDouble.h"

class KUnityRest {
public:
    // True when the gain leaves the signal as it is this block: kept from an
    // earlier block, or found now by rest.RestsAtUnity(gain, scale) and kept.
    bool AtUnity(const KParameterDouble& gain, const KRestingGain& rest, double scale) {
        const uint64_t v = std::bit_cast<uint64_t>(gain.GetProcessingValue());
        if (kept_ && v == value_ && std::bit_cast<uint64_t>(gain.GetRampStart()) == v) return true;
        kept_ = rest.RestsAtUnity(gain, scale);
        value_ = v;
        return kept_;
    }

private:
    uint64_t value_ = 0;
    bool kept_ = false;
};
