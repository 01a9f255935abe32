#pragma once
// The draws the generators take from the framework's shared 48-bit random
// generator (KRandom48): r = the next 32-bit value; a unit draw r / (2^32 - 1),
// a bipolar draw 2r / (2^32 - 1) - 1 and a seed draw r, where r = 2^32 - 1
// gives 0, -1 and 0 instead.
#include <cstdint>

#include "core/math/KRandom48.h"

namespace kgenerator {

inline double UnitDraw() {
    const uint32_t r = KRandom48::Next();
    return r == 0xFFFFFFFFu ? 0.0 : r / 4294967295.0;
}

inline double BipolarDraw() {
    const uint32_t r = KRandom48::Next();
    return r == 0xFFFFFFFFu ? -1.0 : 2.0 * r / 4294967295.0 - 1.0;
}

inline int64_t SeedDraw() {
    const uint32_t r = KRandom48::Next();
    return r == 0xFFFFFFFFu ? 0 : static_cast<int64_t>(r);
}

}  // namespace kgenerator
