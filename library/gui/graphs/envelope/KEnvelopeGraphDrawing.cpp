// Point insertion, deletion, freehand drawing and erasing of the envelope
// graph. Freehand strokes sweep the pixel columns between two pointer
// positions: free points there go, points that may not go are moved to the
// pointer's height, and where nothing remains a point is made. Straight
// strokes are thinned so that they keep only their end points.
#include "core/locks/KLockGuard.h"
#include "gui/controls/KStyleInterface.h"
#include "gui/graphs/editor/KGraphEditor.h"
#include "gui/graphs/envelope/KEnvelopeGraph.h"

#include <algorithm>
#include <cmath>

namespace {

// Half the width of a draw or erase stroke, in style units.
constexpr int32_t kStrokeHalfWidth = 3;
// A point this close to the line of its neighbours is a straight stroke's.
constexpr double kStraightTolerance = 0.5;

constexpr uint32_t kNotFreeFlags = kEnvelopePointFixed | kEnvelopePointProtected | kEnvelopePointLocked;

bool IsFreePoint(const KEnvelopePoint& point) { return (point.flags & kNotFreeFlags) == 0; }

int32_t IndexOfPoint(const KEnvelope& envelope, const KEnvelopePoint* point) {
    for (int32_t i = 0; i < envelope.GetPointCount(); ++i)
        if (&envelope.GetPoint(i) == point) return i;
    return -1;
}

}  // namespace

int32_t KEnvelopeGraph::DeletePointAt(KGraphEditor& editor, int32_t pointer, int32_t x, int32_t y) {
    if (!envelope_ || envelope_->GetPointCount() <= minPoints) return 0;
    const int32_t hit = HitTestPoint(editor, pointer > 0, x, y);
    bool deleted = false;
    {
        KLockGuard hold = KLockGuard::LockIfPresent(GetEnvelopeLock(), true, true);
        if (hit >= 0 && hit < envelope_->GetPointCount() && IsFreePoint(envelope_->GetPoint(hit))) {
            envelope_->DeletePoint(hit, false, false);
            envelope_->Changed();
            deleted = true;
        }
    }
    if (!deleted) return 0;
    NotifyDragged(GetPointerState(pointer));
    editor.Invalidate();
    return 1;
}

void KEnvelopeGraph::DrawPoints(KGraphEditor& editor, int32_t pointer, int32_t x, int32_t y, int32_t lastX) {
    if (!envelope_) return;
    const int32_t w = editor.GetWindowStyle()->UnitsToPixelsX(kStrokeHalfWidth);
    bool found = false;
    {
        KLockGuard hold = KLockGuard::LockIfPresent(GetEnvelopeLock(), true, true);
        const bool snapX = envelope_->snapToGridX != 0;
        const bool snapY = envelope_->snapToGridY != 0;
        int32_t lo = 0, hi = 0;
        if (lastX < x) {
            lo = lastX + 1;
            hi = x + w;
        } else if (lastX == x) {
            lo = x - w;
            hi = x + w;
        } else {
            lo = x - w;
            hi = lastX - 1;
        }
        if (snapX) {
            lo = PixelOfX(PixelToX(editor, lo, true)) - 1;
            hi = PixelOfX(PixelToX(editor, hi, true)) + 1;
        }
        lo = std::max(lo, static_cast<int32_t>(std::nearbyint(mapping_.XToPixel(envelope_->minX))));
        hi = std::min(hi, static_cast<int32_t>(std::nearbyint(mapping_.XToPixel(envelope_->maxX))));
        const double toY = PixelToY(editor, y, snapY);
        KEnvelope::PointList& points = envelope_->GetPoints();
        for (int32_t i = 0; i < points.Count();) {
            KEnvelopePoint& p = *points[i];
            const int32_t px = PixelOfX(p.x);
            if (px < lo || px > hi) {
                ++i;
                continue;
            }
            if (IsFreePoint(p) && !snapX) {
                envelope_->DeletePoint(i, false, false);
                continue;
            }
            if (!(p.flags & kEnvelopePointProtected)) {
                p.y = toY;
                found = true;
            }
            ++i;
        }
        envelope_->Changed();
        envelope_->RemoveDuplicatePoints();
    }
    PointerState& state = GetPointerState(pointer);
    if (!found && envelope_->GetPointCount() < maxPoints) {
        InsertPoint(editor, pointer, x, y, lastX - x, false);
        state.index = -1;
    }
    NotifyDragged(state);
    editor.Invalidate();
}

void KEnvelopeGraph::ErasePoints(KGraphEditor& editor, int32_t pointer, int32_t x, int32_t /*y*/, int32_t lastX) {
    if (!envelope_) return;
    const int32_t w = editor.GetWindowStyle()->UnitsToPixelsX(kStrokeHalfWidth);
    bool deleted = false;
    {
        KLockGuard hold = KLockGuard::LockIfPresent(GetEnvelopeLock(), true, true);
        int32_t lo = 0, hi = 0;
        if (lastX < x) {
            lo = lastX + 1;
            hi = x + w;
        } else if (lastX == x) {
            lo = x;
            hi = x + w;
        } else {
            lo = x - w;
            hi = lastX - 1;
        }
        KEnvelope::PointList& points = envelope_->GetPoints();
        for (int32_t i = 0; i < points.Count();) {
            const int32_t px = PixelOfX(points[i]->x);
            if (px >= lo && px <= hi && IsFreePoint(*points[i])) {
                envelope_->DeletePoint(i, false, false);
                deleted = true;
                continue;
            }
            ++i;
        }
        envelope_->Changed();
    }
    if (deleted) NotifyDragged(GetPointerState(pointer));
    editor.Invalidate();
}

void KEnvelopeGraph::InsertPoint(KGraphEditor& editor, int32_t pointer, int32_t x, int32_t y, int32_t direction,
                                 bool onCurve) {
    if (!envelope_ || envelope_->GetPointCount() >= maxPoints) return;
    const bool snapY = envelope_->snapToGridY != 0;
    // The hit test takes the lock for reading itself, before we take it for writing.
    const bool onLine = onCurve && !snapY && HitTestLine(editor, pointer > 0, x, y) >= 0;
    PointerState& state = GetPointerState(pointer);
    {
        KLockGuard hold = KLockGuard::LockIfPresent(GetEnvelopeLock(), true, true);
        const double mx = PixelToX(editor, x, envelope_->snapToGridX != 0);
        int32_t at = 0;
        const int32_t count = envelope_->GetPointCount();
        while (at < count && !(envelope_->GetPoint(at).x > mx)) ++at;
        double my = 0.0;
        if (onLine) {
            envelope_->Evaluate(evaluator_);
            my = evaluator_.ValueAt(mx);
        } else {
            my = PixelToY(editor, y, snapY);
        }
        KEnvelopePoint point(mx, my, 0.0);
        if (count > 0) point.CopyShapeFrom(envelope_->GetPoint(at > 0 ? at - 1 : 0));
        const KEnvelopePoint* added = &envelope_->InsertPoint(at, point);
        envelope_->Changed();
        int32_t index = IndexOfPoint(*envelope_, added);
        state.mode = DragPoint;
        state.index = index;

        // Thinning of a straight stroke: the point between the new one and
        // the one before it goes when it lies on their line. Only free points
        // go; fixed or locked ones belong to the shape.
        const int32_t n = envelope_->GetPointCount();
        int32_t a = -1, b = -1;
        if (direction < 0 && index >= 2) {
            a = index - 2;
            b = index - 1;
        } else if (direction > 0 && index >= 0 && index < n - 2) {
            a = index + 2;
            b = index + 1;
        }
        if (b >= 0 && IsFreePoint(envelope_->GetPoint(b))) {
            const double ax = PixelOfX(envelope_->GetPoint(a).x), ay = PixelOfY(envelope_->GetPoint(a).y);
            const double bx = PixelOfX(envelope_->GetPoint(b).x), by = PixelOfY(envelope_->GetPoint(b).y);
            const double nx = x, ny = y;
            if (ax != nx) {
                const double lineY = ay + (ny - ay) * (bx - ax) / (nx - ax);
                if (std::fabs(by - lineY) <= kStraightTolerance) {
                    envelope_->DeletePoint(b, false, false);
                    envelope_->Changed();
                    state.index = IndexOfPoint(*envelope_, added);
                }
            }
        }
    }
    editor.Invalidate();
    NotifyDragged(state);
}
