#include "gui/drawing/geometry/KRect.h"

#include <utility>

namespace {
int32_t Outcode(const KRect& r, KPoint p) {
    int32_t code = 0;
    if (p.x < r.left) code |= 1;
    if (p.x > r.right) code |= 2;
    if (p.y < r.top) code |= 4;
    if (p.y > r.bottom) code |= 8;
    return code;
}

// base + a x b / d, truncated toward zero. Coordinates are any 32-bit values,
// so a difference needs 33 bits and a product 66: the product is formed in
// 128 bits and the quotient is exact. The caller moves a point only towards
// the other one (|a x b| <= |d| x |base - other|), so the result is a 32-bit
// coordinate between the two.
int32_t Towards(int32_t base, int64_t a, int64_t b, int64_t d) {
    const __int128 product = static_cast<__int128>(a) * b;
    return static_cast<int32_t>(base + static_cast<int64_t>(product / d));
}
}  // namespace

bool KRect::ClipLine(KPoint& p1, KPoint& p2) const {
    if (right < left || bottom < top) return false;
    if (p1.x > p2.x) std::swap(p1, p2);
    int32_t c1 = Outcode(*this, p1), c2 = Outcode(*this, p2);
    if ((c1 & c2) != 0) return false;
    int32_t joined = c1 | c2;
    // Differences in 64 bits: end points may lie anywhere in the 32-bit plane.
    auto d = [](int32_t a, int32_t b) { return int64_t{a} - b; };
    if (joined & 1) {
        p1.y = Towards(p1.y, d(p2.y, p1.y), d(left, p1.x), d(p2.x, p1.x));
        p1.x = left;
    }
    if (joined & 2) {
        p2.y = Towards(p2.y, -d(p2.y, p1.y), d(p2.x, right), d(p2.x, p1.x));
        p2.x = right;
    }
    c1 = Outcode(*this, p1);
    c2 = Outcode(*this, p2);
    if ((c1 & c2) != 0) return false;
    joined = c1 | c2;
    if (joined & 4) {
        if (p1.y < top) {
            p1.x = Towards(p1.x, d(top, p1.y), d(p2.x, p1.x), d(p2.y, p1.y));
            p1.y = top;
        } else {
            p2.x = Towards(p2.x, d(p2.x, p1.x), d(top, p2.y), d(p2.y, p1.y));
            p2.y = top;
        }
    }
    if (joined & 8) {
        if (p1.y > bottom) {
            p1.x = Towards(p1.x, -d(p2.x, p1.x), d(p1.y, bottom), d(p2.y, p1.y));
            p1.y = bottom;
        } else {
            p2.x = Towards(p2.x, -d(p2.x, p1.x), d(p2.y, bottom), d(p2.y, p1.y));
            p2.y = bottom;
        }
    }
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
