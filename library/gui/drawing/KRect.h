#pragma once
// The framework's integer rectangle and point. A KRect is inclusive: right
// and bottom belong to it, and it is empty when right < left or
// bottom < top; the empty rectangle is (0, 0, -1, -1). A native rectangle
// (right and bottom exclusive) becomes a KRect by subtracting 1 from right
// and bottom.
#include <algorithm>
#include <cstdint>

struct KPoint {
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const KPoint&) const = default;
};

struct KRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = -1;
    int32_t bottom = -1;

    static constexpr KRect Empty() { return KRect{0, 0, -1, -1}; }
    constexpr bool IsEmpty() const { return right < left || bottom < top; }
    constexpr int32_t Width() const { return right - left + 1; }
    constexpr int32_t Height() const { return bottom - top + 1; }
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
    bool operator==(const KRect&) const = default;
};
