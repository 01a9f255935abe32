#pragma once
// The integer and floating-point geometry of the drawing code. Rectangles are
// inclusive on every side: (0, 0, 9, 7) covers 10 x 8 pixels, and a rectangle
// is empty when right < left or bottom < top. An image without pixels holds
// the empty rectangle (0, 0, -1, -1).
#include <algorithm>
#include <cstdint>

struct KSize {
    int32_t width = 0;
    int32_t height = 0;

    friend constexpr bool operator==(const KSize&, const KSize&) = default;
};

struct KPoint {
    int32_t x = 0;
    int32_t y = 0;

    friend constexpr bool operator==(const KPoint&, const KPoint&) = default;
};

// A point with sub-pixel coordinates (the point arrays of the polylines,
// graph curves and polygons).
struct KPoint2D {
    double x = 0.0;
    double y = 0.0;

    friend constexpr bool operator==(const KPoint2D&, const KPoint2D&) = default;
};

struct KRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = -1;
    int32_t bottom = -1;

    static constexpr KRect Empty() { return KRect{0, 0, -1, -1}; }
    constexpr bool IsEmpty() const { return right < left || bottom < top; }
    // The pixel counts; 0 or less for an empty rectangle.
    constexpr int64_t Width() const { return int64_t{right} - left + 1; }
    constexpr int64_t Height() const { return int64_t{bottom} - top + 1; }
    constexpr bool Contains(KPoint p) const { return p.x >= left && p.x <= right && p.y >= top && p.y <= bottom; }
    constexpr bool Contains(const KRect& r) const {
        return r.left >= left && r.top >= top && r.right <= right && r.bottom <= bottom;
    }
    // The bounding box of both (an empty side is ignored).
    KRect United(const KRect& r) const {
        if (r.IsEmpty()) return *this;
        if (IsEmpty()) return r;
        return KRect{std::min(left, r.left), std::min(top, r.top), std::max(right, r.right),
                     std::max(bottom, r.bottom)};
    }
    KRect Intersected(const KRect& r) const {
        return KRect{std::max(left, r.left), std::max(top, r.top), std::min(right, r.right),
                     std::min(bottom, r.bottom)};
    }
    constexpr KRect Moved(int32_t dx, int32_t dy) const { return KRect{left + dx, top + dy, right + dx, bottom + dy}; }
    // Clips the segment p1-p2 to this rectangle in 32-bit integer arithmetic
    // (divisions toward zero). True when some of it lies inside; the points
    // then hold the clipped segment with p1 the one of smaller x. On false
    // they may be swapped or partly clipped already.
    bool ClipLine(KPoint& p1, KPoint& p2) const;

    friend constexpr bool operator==(const KRect&, const KRect&) = default;
};

struct KRectF {
    double left = 0.0;
    double top = 0.0;
    double right = 0.0;
    double bottom = 0.0;

    friend constexpr bool operator==(const KRectF&, const KRectF&) = default;
};

// Clips the segment to the rectangle in doubles: false when the rectangle is
// not wider and higher than 1e-10 or the segment lies outside. Orders the
// points by x; clips against left and right, then top and bottom.
bool ClipLineD(const KRectF& rect, KPoint2D& p1, KPoint2D& p2);

// The segment from-to moved by origin, the sums taken in 64 bits: where a
// moved point leaves the 32-bit plane the segment is clipped to that plane,
// so it keeps its direction. The points keep their order; false when
// nothing of the segment lies in the plane.
bool OffsetSegment(KPoint from, KPoint to, KPoint origin, KPoint& outFrom, KPoint& outTo);
