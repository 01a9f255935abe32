#pragma once
// KSpanList: the covered runs of an alpha mask, sorted by row (ascending),
// each run a row and its first and last column (both inclusive) in mask
// pixels. A mask that carries one is painted on its runs only: the software
// drawer leaves every pixel outside them alone, so a sparse mask skips its
// uncovered pixels.
#include "core/containers/KAlignedArray.h"

#include <cstdint>

struct KSpan {
    int32_t row = 0;
    int32_t firstX = 0;
    int32_t lastX = 0;
};

class KSpanList {
public:
    // Appends a run; the caller adds them in row order.
    void Add(const KSpan& span) { spans_.Add(span); }
    int32_t Count() const { return spans_.Count(); }
    const KSpan& operator[](int32_t index) const { return spans_[index]; }
    void Clear() { spans_.Clear(false, true); }

private:
    KAlignedArray<KSpan, 1> spans_;
};
