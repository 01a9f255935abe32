// What painting and mouse editing share: curvature handles, smoothing
// areas, pixel to model mapping with snapping, and the four hit tests.
#include "core/locks/KLockGuard.h"
#include "gui/controls/KStyleInterface.h"
#include "gui/graphs/editor/KGraphEditor.h"
#include "gui/graphs/envelope/KEnvelopeGraph.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Grab distances in style units.
constexpr int32_t kPointGrab = 6;
constexpr int32_t kHandleGrab = 4;
constexpr int32_t kLineGrab = 2;
constexpr int32_t kSmoothingGrabY = 6;
constexpr int32_t kSmoothingGrabX = 8;

bool WithinPixels(double a, double b, double d) { return std::fabs(a - b) <= d; }

}  // namespace

bool EnvelopeTypeHasHandle(int32_t type) {
    return (GetEnvelopePointTypeFlags(type) & (kPointTypeUsesHorizontalCurvature | kPointTypeUsesCurvature)) != 0;
}

bool EnvelopeTypeHandleOnCurve(int32_t type) { return (GetEnvelopePointTypeFlags(type) & kPointTypeEditorHandle) != 0; }

void GetEnvelopeSmoothingLimits(const KEnvelope& envelope, int32_t index, double& left, double& right) {
    const int32_t n = envelope.GetPointCount();
    const KEnvelopePoint& p = envelope.GetPoint(index);
    const bool hasPrevious = index > 0;
    const bool hasNext = index + 1 < n;
    if (p.flags & kEnvelopePointProportional) {
        double h = 1.7e308;
        if (hasPrevious) h = std::min(h, (p.x - envelope.GetPoint(index - 1).x) * 0.5);
        if (hasNext) h = std::min(h, (envelope.GetPoint(index + 1).x - p.x) * 0.5);
        left = p.x - h;
        right = p.x + h;
        return;
    }
    if (hasPrevious) left = (envelope.GetPoint(index - 1).x + p.x) * 0.5;
    if (hasNext) right = (envelope.GetPoint(index + 1).x + p.x) * 0.5;
    if (!hasPrevious) left = hasNext ? 2.0 * p.x - right : p.x;
    if (!hasNext) right = hasPrevious ? 2.0 * p.x - left : p.x;
}

void GetEnvelopeSmoothingRange(const KEnvelope& envelope, int32_t index, double& left, double& right) {
    double l = 0.0, r = 0.0;
    GetEnvelopeSmoothingLimits(envelope, index, l, r);
    const KEnvelopePoint& p = envelope.GetPoint(index);
    const double s = (p.flags & kEnvelopePointSidesLocked) ? p.smoothLeft : p.smoothRight;
    left = p.x + (l - p.x) * p.smoothLeft;
    right = p.x + (r - p.x) * s;
}

int32_t KEnvelopeGraph::GrabDistance(KGraphEditor& editor, int32_t units, bool touch) {
    const int32_t pixels = editor.GetWindowStyle()->UnitsToPixelsX(units);
    return touch ? pixels * 2 : pixels;
}

KEnvelopeXY KEnvelopeGraph::GetHandlePosition(int32_t segment) {
    KLockGuard hold = KLockGuard::LockIfPresent(GetEnvelopeLock(), true, false);
    return HandleOf(*envelope_, segment);
}

KEnvelopeXY KEnvelopeGraph::HandleOf(const KEnvelope& envelope, int32_t segment) {
    const KEnvelopePoint& p = envelope.GetPoint(segment);
    const KEnvelopePoint& q = envelope.GetPoint(segment + 1);
    if (EnvelopeTypeHandleOnCurve(p.type)) {
        if (std::fabs(p.x - q.x) >= 1e-5) {
            const double x = (p.x + q.x) * 0.5;
            return {x, evaluator_.ValueAt(x)};
        }
        return {p.x, (p.y + q.y) * 0.5};
    }
    return {(p.x * (1.0 - p.horizontalCurvature) + q.x * (1.0 + p.horizontalCurvature)) * 0.5,
            (p.y * (1.0 - p.curvature) + q.y * (1.0 + p.curvature)) * 0.5};
}

double KEnvelopeGraph::PixelToX(KGraphEditor& editor, double column, bool snap) const {
    const KEnvelopeViewMapping& m = mapping_;
    const double u = (column - m.xOrigin) * m.xInvScale;
    if (!snap) return u - m.xOffset;
    return m.minX + (m.maxX - m.minX) * editor.SnapX((u - (m.xOffset + m.minX)) * m.xNorm);
}

double KEnvelopeGraph::PixelToY(KGraphEditor& editor, double row, bool snap) const {
    const KEnvelopeViewMapping& m = mapping_;
    const double u = (row - m.yOrigin) * m.yInvScale;
    if (!snap) return u - m.yOffset;
    return m.minY + (m.maxY - m.minY) * editor.SnapY((u - (m.yOffset + m.minY)) * m.yNorm);
}

void KEnvelopeGraph::GetVisibleRange(KGraphEditor& editor, double& x0, double& y0, double& x1, double& y1) const {
    const double a = HasFlag(0x20) ? editor.ViewXStart() : 0.0;
    const double b = HasFlag(0x20) ? editor.ViewXEnd() : 1.0;
    const double e = HasFlag(0x40) ? editor.ViewYStart() : 0.0;
    const double f = HasFlag(0x40) ? editor.ViewYEnd() : 1.0;
    const double dx = envelope_->maxX - envelope_->minX;
    const double dy = envelope_->maxY - envelope_->minY;
    x0 = envelope_->minX + a * dx;
    y0 = envelope_->minY + e * dy;
    x1 = envelope_->minX + b * dx;
    y1 = envelope_->minY + f * dy;
}

int32_t KEnvelopeGraph::HitTestPoint(KGraphEditor& editor, bool touch, int32_t x, int32_t y) {
    if (!envelope_) return -1;
    const int32_t d = GrabDistance(editor, kPointGrab, touch);
    KLockGuard hold = KLockGuard::LockIfPresent(GetEnvelopeLock(), true, false);
    for (int32_t i = 0; i < envelope_->GetPointCount(); ++i) {
        const KEnvelopePoint& p = envelope_->GetPoint(i);
        if (std::abs(PixelOfX(p.x) - x) <= d && std::abs(PixelOfY(p.y) - y) <= d) return i;
    }
    return -1;
}

int32_t KEnvelopeGraph::HitTestHandle(KGraphEditor& editor, bool touch, int32_t x, int32_t y) {
    if (!envelope_) return -1;
    const int32_t d = GrabDistance(editor, kHandleGrab, touch);
    KLockGuard hold = KLockGuard::LockIfPresent(GetEnvelopeLock(), true, false);
    envelope_->Evaluate(evaluator_);
    for (int32_t i = 0; i + 1 < envelope_->GetPointCount(); ++i) {
        if (!EnvelopeTypeHasHandle(envelope_->GetPoint(i).type)) continue;
        const KEnvelopeXY h = GetHandlePosition(i);
        if (std::abs(PixelOfX(h.x) - x) <= d && std::abs(PixelOfY(h.y) - y) <= d) return i;
    }
    return -1;
}

int32_t KEnvelopeGraph::HitTestLine(KGraphEditor& editor, bool touch, int32_t x, int32_t y) {
    if (!envelope_) return -1;
    const int32_t d = GrabDistance(editor, kLineGrab, touch);
    KLockGuard hold = KLockGuard::LockIfPresent(GetEnvelopeLock(), true, false);
    const int32_t n = envelope_->GetPointCount();
    if (n < 2) return -1;
    envelope_->Evaluate(evaluator_);
    const double mx = PixelToX(editor, x, false);
    const double value = evaluator_.ValueAt(mx);
    if (!WithinPixels(PixelOfY(value), y, d)) return -1;
    int32_t last = -1;
    for (int32_t i = 0; i < n; ++i)
        if (envelope_->GetPoint(i).x <= mx) last = i;
    return last >= 0 && last < n - 1 ? last : -1;
}

int32_t KEnvelopeGraph::HitTestSmoothing(KGraphEditor& editor, bool touch, int32_t x, int32_t y, bool& leftSide) {
    if (!envelope_) return -1;
    const int32_t dy = GrabDistance(editor, kSmoothingGrabY, touch);
    const int32_t dx = GrabDistance(editor, kSmoothingGrabX, touch);
    KLockGuard hold = KLockGuard::LockIfPresent(GetEnvelopeLock(), true, false);
    const int32_t n = envelope_->GetPointCount();
    if (n < 2) return -1;
    for (int32_t i = 0; i < n; ++i) {
        const KEnvelopePoint& p = envelope_->GetPoint(i);
        if (std::abs(PixelOfY(p.y) - y) > dy) continue;
        double left = 0.0, right = 0.0;
        GetEnvelopeSmoothingRange(*envelope_, i, left, right);
        const int32_t px = PixelOfX(p.x);
        const bool hit = std::abs(px - x) <= dx || (x >= PixelOfX(left) && x <= PixelOfX(right));
        if (!hit) continue;
        leftSide = x < px;
        return i;
    }
    return -1;
}
