#include "gui/drawing/geometry/KRect.h"

#include <cstdint>
#include <utility>

namespace {
struct Point64 {
    int64_t x;
    int64_t y;
};

int32_t Outcode(const KRect& r, Point64 p) {
    int32_t code = 0;
    if (p.x < r.left) code |= 1;
    if (p.x > r.right) code |= 2;
    if (p.y < r.top) code |= 4;
    if (p.y > r.bottom) code |= 8;
    return code;
}

// base + a x b / d, truncated toward zero. Coordinates are sums of two 32-bit
// values at most, so a difference needs 34 bits and a product 68: the product
// is formed in 128 bits and the quotient is exact. The caller moves a point
// only towards the other one (|a x b| <= |d| x |base - other|), so the result
// lies between the two.
int64_t Towards(int64_t base, int64_t a, int64_t b, int64_t d) {
    const __int128 product = static_cast<__int128>(a) * b;
    return base + static_cast<int64_t>(product / d);
}

// The clip of KRect::ClipLine on points beyond the 32-bit plane; on true both
// lie inside the rectangle, so they fit 32 bits.
bool ClipLine64(const KRect& r, Point64& p1, Point64& p2) {
    if (r.right < r.left || r.bottom < r.top) return false;
    if (p1.x > p2.x) std::swap(p1, p2);
    int32_t c1 = Outcode(r, p1), c2 = Outcode(r, p2);
    if ((c1 & c2) != 0) return false;
    int32_t joined = c1 | c2;
    if (joined & 1) {
        p1.y = Towards(p1.y, p2.y - p1.y, r.left - p1.x, p2.x - p1.x);
        p1.x = r.left;
    }
    if (joined & 2) {
        p2.y = Towards(p2.y, -(p2.y - p1.y), p2.x - r.right, p2.x - p1.x);
        p2.x = r.right;
    }
    c1 = Outcode(r, p1);
    c2 = Outcode(r, p2);
    if ((c1 & c2) != 0) return false;
    joined = c1 | c2;
    if (joined & 4) {
        if (p1.y < r.top) {
            p1.x = Towards(p1.x, r.top - p1.y, p2.x - p1.x, p2.y - p1.y);
            p1.y = r.top;
        } else {
            p2.x = Towards(p2.x, p2.x - p1.x, r.top - p2.y, p2.y - p1.y);
            p2.y = r.top;
        }
    }
    if (joined & 8) {
        if (p1.y > r.bottom) {
            p1.x = Towards(p1.x, -(p2.x - p1.x), p1.y - r.bottom, p2.y - p1.y);
            p1.y = r.bottom;
        } else {
            p2.x = Towards(p2.x, -(p2.x - p1.x), p2.y - r.bottom, p2.y - p1.y);
            p2.y = r.bottom;
        }
    }
    return true;
}

KPoint Narrow(Point64 p) { return KPoint{static_cast<int32_t>(p.x), static_cast<int32_t>(p.y)}; }
}  // namespace

bool KRect::ClipLine(KPoint& p1, KPoint& p2) const {
    Point64 a{p1.x, p1.y}, b{p2.x, p2.y};
    const bool visible = ClipLine64(*this, a, b);
    p1 = Narrow(a);
    p2 = Narrow(b);
    return visible;
}

bool OffsetSegment(KPoint from, KPoint to, KPoint origin, KPoint& outFrom, KPoint& outTo) {
    Point64 a{int64_t{from.x} + origin.x, int64_t{from.y} + origin.y};
    Point64 b{int64_t{to.x} + origin.x, int64_t{to.y} + origin.y};
    auto fits = [](Point64 p) { return p.x >= INT32_MIN && p.x <= INT32_MAX && p.y >= INT32_MIN && p.y <= INT32_MAX; };
    if (!fits(a) || !fits(b)) {
        const bool swapped = a.x > b.x;
        if (!ClipLine64(KRect{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, a, b)) return false;
        if (swapped) std::swap(a, b);
    }
    outFrom = Narrow(a);
    outTo = Narrow(b);
    return true;
}

bool ClipLineD(const KRectF& r, KPoint2D& p1, KPoint2D& p2) {
    if (!(r.right - r.left > 1e-10) || !(r.bottom - r.top > 1e-10)) return false;
    if (p1.x > p2.x) std::swap(p1, p2);
    if (p2.x < r.left || p1.x > r.right) return false;
    const double dx = p2.x - p1.x;
    if (p1.x < r.left) {
        p1.y += (p2.y - p1.y) * (r.left - p1.x) / dx;
        p1.x = r.left;
    }
    if (p2.x > r.right) {
        p2.y -= (p2.y - p1.y) * (p2.x - r.right) / (p2.x - p1.x);
        p2.x = r.right;
    }
    // Top and bottom, on whichever end lies beyond.
    for (KPoint2D* p : {&p1, &p2}) {
        KPoint2D& other = p == &p1 ? p2 : p1;
        if (p->y < r.top) {
            if (other.y < r.top) return false;
            p->x += (other.x - p->x) * (r.top - p->y) / (other.y - p->y);
            p->y = r.top;
        } else if (p->y > r.bottom) {
            if (other.y > r.bottom) return false;
            p->x += (other.x - p->x) * (p->y - r.bottom) / (p->y - other.y);
            p->y = r.bottom;
        }
    }
    return p1.x <= r.right + 1e-10 && p2.x >= r.left - 1e-10;
}
