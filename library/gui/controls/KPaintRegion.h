#pragma once
// What a window repaints in one paint pass: a few rectangles that never
// overlap. Changes far apart stay apart (two meters at the two edges of an
// editor repaint as two strips, not as the box around both and every
// control inside it); changes that overlap, or lie so close that their box
// wastes little, merge into their bounding box, and when the region is full
// the two rectangles whose box wastes least merge. Since the rectangles are
// disjoint, a control painted once per rectangle paints each of its pixels
// once, as one paint clipped to the whole region would.
#include "gui/drawing/KRect.h"

#include <array>
#include <cstdint>

class KPaintRegion {
public:
    static constexpr int32_t kMaxRects = 8;

    bool IsEmpty() const { return count_ == 0; }
    int32_t Count() const { return count_; }
    const KRect* begin() const { return rects_.data(); }
    const KRect* end() const { return rects_.data() + count_; }
    void Clear() { count_ = 0; }

    // Joins the rectangle (an empty one is ignored), merging as above.
    void Add(const KRect& rect);
    // Joins a rectangle that meets none of the region's (the caller knows):
    // kept as it is while there is room, else joined as by Add.
    void AddDisjoint(const KRect& rect);
    // Whether every pixel of the rectangle lies in the region.
    bool Covers(const KRect& rect) const;
    // The part of the region inside clip, moved by (dx, dy), into out
    // (cleared first).
    void IntersectInto(const KRect& clip, int32_t dx, int32_t dy, KPaintRegion& out) const;
    // The bounding box of the region (empty for an empty region).
    KRect Bounds() const;

private:
    void RemoveAt(int32_t index);

    std::array<KRect, kMaxRects> rects_{};
    int32_t count_ = 0;
};
