#include "gui/controls/KPaintRegion.h"

namespace {

int64_t Area(const KRect& r) { return r.IsEmpty() ? 0 : r.Width() * r.Height(); }

// The pixels the bounding box of two disjoint rectangles paints beyond them.
int64_t Waste(const KRect& a, const KRect& b) { return Area(a.United(b)) - Area(a) - Area(b); }

bool Overlap(const KRect& a, const KRect& b) { return !a.Intersected(b).IsEmpty(); }

// Close enough to paint as one: the box paints at most half as much again
// as the two rectangles (a meter and the caption that touches it, the two
// halves of a control invalidated in turn), so one paint call replaces two
// at a small cost in pixels.
bool WorthMerging(const KRect& a, const KRect& b) { return Waste(a, b) * 2 <= Area(a) + Area(b); }

}  // namespace

void KPaintRegion::Add(const KRect& rect) {
    if (rect.IsEmpty()) return;
    for (const KRect& r : *this)
        if (r.Contains(rect)) return;
    KRect joined = rect;
    // Each merge may make a box that meets further rectangles; every round
    // removes one, so this ends.
    while (true) {
        int32_t pick = -1;
        for (int32_t i = 0; i < count_ && pick < 0; ++i)
            if (Overlap(joined, rects_[i]) || WorthMerging(joined, rects_[i])) pick = i;
        if (pick < 0 && count_ == kMaxRects) {
            int64_t least = 0;
            for (int32_t i = 0; i < count_; ++i) {
                const int64_t waste = Waste(joined, rects_[i]);
                if (pick < 0 || waste < least) {
                    pick = i;
                    least = waste;
                }
            }
        }
        if (pick < 0) break;
        joined = joined.United(rects_[pick]);
        RemoveAt(pick);
    }
    rects_[count_++] = joined;
}

void KPaintRegion::AddDisjoint(const KRect& rect) {
    if (rect.IsEmpty()) return;
    if (count_ < kMaxRects)
        rects_[count_++] = rect;
    else
        Add(rect);
}

bool KPaintRegion::Covers(const KRect& rect) const {
    if (rect.IsEmpty()) return true;
    // The rectangles are disjoint: their shares of rect add up to its area
    // exactly when they cover it.
    int64_t covered = 0;
    for (const KRect& r : *this) covered += Area(r.Intersected(rect));
    return covered == Area(rect);
}

void KPaintRegion::IntersectInto(const KRect& clip, int32_t dx, int32_t dy, KPaintRegion& out) const {
    out.Clear();
    for (const KRect& r : *this) {
        const KRect share = r.Intersected(clip);
        if (!share.IsEmpty()) out.rects_[out.count_++] = share.Moved(dx, dy);
    }
}

KRect KPaintRegion::Bounds() const {
    KRect box = KRect::Empty();
    for (const KRect& r : *this) box = box.United(r);
    return box;
}

void KPaintRegion::RemoveAt(int32_t index) {
    for (int32_t i = index + 1; i < count_; ++i) rects_[i - 1] = rects_[i];
    --count_;
}
