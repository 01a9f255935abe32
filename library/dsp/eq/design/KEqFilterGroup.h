#pragma once
// KEqFilterGroup: one band filter of the EQ as a cascade of biquad sections,
// applied first to last, with one dynamic-gain weight per section: the
// share of the band's current gain (dB) that the section follows at run
// time (0: the section keeps its designed coefficients).
#include <cstdint>

#include "core/containers/KRoomVector.h"
#include "dsp/simd/filters/KBiquadFilter.h"

struct KEqFilterGroup {
    int32_t designType = 0;
    // In room the owner of many groups lends (KEqBandSection::Reserve), or
    // on the heap.
    KRoomVector<KBiquadFilter> sections;
    KRoomVector<double> weights;

    int32_t Count() const { return static_cast<int32_t>(sections.size()); }
    // Empties the cascade; the storage is kept for the next design.
    void Clear() {
        sections.clear();
        weights.clear();
    }
};
