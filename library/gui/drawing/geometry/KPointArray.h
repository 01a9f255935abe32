#pragma once
// KPointArray: the 64-bit float points of a polyline, 32 of them inline and
// more in a 32-byte-aligned heap block, so graphs of a few points need no
// allocation.
#include "core/containers/KAlignedArray.h"
#include "gui/drawing/geometry/KRect.h"

class KPointArray : public KAlignedArray<KPoint2D, 32> {
public:
    static constexpr int32_t kInline = 32;

    // Capacity n (0 or less: none): 0 frees the heap block; up to 32 moves the
    // points back inline; more moves them to a heap block or resizes it.
    // Points beyond n are dropped.
    void Reserve(int32_t n) {
        if (n < 0) n = 0;
        if (n < count_) SetRawCount(n);
        Resize(n);
    }
};
