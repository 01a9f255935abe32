// Mouse, wheel and key editing of the envelope graph, its cursor and the
// opening of its menu. Each pointer index has its own drag state; touch
// pointers (index above 0) grab at twice the distance.
#include "core/locks/KLockGuard.h"
#include "gui/controls/KInputEvent.h"
#include "gui/graphs/editor/KGraphEditor.h"
#include "gui/graphs/envelope/KEnvelopeGraph.h"
#include "gui/graphs/envelope/KEnvelopeGraphMenu.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int32_t kEnvelopeKeyA = 65;
constexpr int32_t kEnvelopeKeyDelete = 46;

// Fine drags: a share of the visible span per pixel, curvature steps per pixel.
constexpr double kFineMoveFactor = 0.0001;
constexpr double kFineCurvatureStep = 0.0005;
constexpr double kRelativeCurvatureStep = 0.005;
constexpr double kWheelSmoothingStep = 0.05;

// Cursor kinds of the window system.
constexpr int32_t kEnvelopeCursorArrow = 0;
constexpr int32_t kEnvelopeCursorHand = 4;
constexpr int32_t kEnvelopeCursorDraw = 6;
constexpr int32_t kEnvelopeCursorMove = 9;
constexpr int32_t kEnvelopeCursorVertical = 11;
constexpr int32_t kEnvelopeCursorHorizontal = 12;
constexpr int32_t kEnvelopeCursorNone = 13;

bool IsLocked(const KEnvelopePoint& p) { return (p.flags & kEnvelopePointLocked) != 0; }
bool IsFixedX(const KEnvelopePoint& p) { return (p.flags & kEnvelopePointFixed) != 0; }
bool IsFixedY(const KEnvelopePoint& p) { return (p.flags & kEnvelopePointProtected) != 0; }
bool IsFixedBoth(const KEnvelopePoint& p) { return IsFixedX(p) && IsFixedY(p); }
bool IsSelected(const KEnvelopePoint& p) { return (p.flags & kEnvelopePointSelected) != 0; }
bool IsGrabbable(const KEnvelopePoint& p) { return !IsLocked(p) && !IsFixedBoth(p); }

double Clamp(double v, double lo, double hi) { return v < lo ? lo : v > hi ? hi : v; }

int32_t IndexOf(const KEnvelope& envelope, const KEnvelopePoint* point) {
    for (int32_t i = 0; i < envelope.GetPointCount(); ++i)
        if (&envelope.GetPoint(i) == point) return i;
    return -1;
}

// The share of a free handle along one side of its segment: 2 (v - a) / (b -
// a) - 1. A side without extent (a flat or vertical segment) has no share to
// follow, and nothing that is not a number may reach a point: keep it.
double HandleShare(double v, double a, double b, double keep) {
    const double extent = b - a;
    if (!(std::fabs(extent) > 1e-12)) return keep;
    const double share = 2.0 * (v - a) / extent - 1.0;
    return std::isfinite(share) ? share : keep;
}

}  // namespace

int32_t KEnvelopeGraph::OnMouse(KGraphEditor& editor, KInputEvent& event) {
    if (!envelope_) return 0;
    const KPoint at = EventPoint(editor, event);
    switch (event.code) {
    case kInputLeftDown:
    case kInputRightDown:
    case kInputMiddleDown:
    case kInputRightUp:
    case kInputLeftDoubleClick:
    case kInputWheel:
    case kInputKeyUp: {
        // Each of these may begin a change (a drag, a stroke, the menu's
        // session, one step): its owner keeps the state before it. Moves and
        // the left button's release only go on with one.
        const KEventPayload payload{nullptr, this};
        envelope_->gestureEvent.ExecuteImmediately(&payload);
        break;
    }
    default: break;
    }
    switch (event.code) {
    case kInputLeftDown: return OnLeftDown(editor, event, at);
    case kInputRightDown: {
        PointerState& state = GetPointerState(event.touchPointer);
        state.Reset();
        if (!(event.modifiers & kModifierControl)) return 0;
        state.lastX = at.x;
        state.lastY = at.y;
        ErasePoints(editor, event.touchPointer, at.x, at.y, at.x);
        return 1;
    }
    case kInputMiddleDown: {
        PointerState& state = GetPointerState(event.touchPointer);
        state.lastX = at.x;
        state.lastY = at.y;
        DrawPoints(editor, event.touchPointer, at.x, at.y, at.x);
        return 1;
    }
    case kInputLeftUp: return OnLeftUp(editor, event);
    case kInputRightUp: return OnRightUp(editor, event, at);
    case kInputLeftDoubleClick: return OnDoubleClick(editor, event, at);
    case kInputMouseMove: return OnMove(editor, event, at);
    case kInputWheel: return OnWheel(editor, event, at);
    case kInputKeyUp: return OnKeyUp(editor, event);
    case kInputFocusLost:
        ResetPointers();
        editor.Invalidate();
        return 0;
    default: return 0;
    }
}

int32_t KEnvelopeGraph::OnLeftDown(KGraphEditor& editor, KInputEvent& event, KPoint at) {
    const int32_t pointer = event.touchPointer;
    const bool touch = pointer > 0;
    PointerState& state = GetPointerState(pointer);
    state.Reset(at.x, at.y);
    if (!editor.GetClientRect().Contains(at)) return 0;
    if ((event.modifiers & kModifierControl) || envelope_->drawingMode) {
        DrawPoints(editor, pointer, at.x, at.y, at.x);
        return 1;
    }
    // The probes take the lock for reading themselves; the writes below take it for writing.
    const int32_t point = HitTestPoint(editor, touch, at.x, at.y);
    KLockGuard hold = KLockGuard::LockIfPresent(GetEnvelopeLock(), true, true);
    const int32_t n = envelope_->GetPointCount();
    if (point >= 0 && point < n && IsGrabbable(envelope_->GetPoint(point))) {
        const KEnvelopePoint& p = envelope_->GetPoint(point);
        if (!IsSelected(p) || envelope_->CountSelectedPoints() < 2) {
            envelope_->DeselectAllPoints();
            state.mode = DragPoint;
        } else {
            state.mode = DragSelection;
        }
        state.index = point;
        return 1;
    }
    hold.Release();
    const int32_t handle = HitTestHandle(editor, touch, at.x, at.y);
    if (handle >= 0 && !IsLocked(envelope_->GetPoint(handle))) {
        state.mode = DragCurvature;
        state.index = handle;
        return 1;
    }
    bool left = false;
    const int32_t smoothing = HitTestSmoothing(editor, touch, at.x, at.y, left);
    if (smoothing >= 0 && !IsLocked(envelope_->GetPoint(smoothing))) {
        state.mode = left ? DragSmoothingLeft : DragSmoothingRight;
        state.index = smoothing;
        return 1;
    }
    const int32_t line = HitTestLine(editor, touch, at.x, at.y);
    if (line >= 0 && !IsLocked(envelope_->GetPoint(line)) && !IsLocked(envelope_->GetPoint(line + 1))) {
        state.mode = DragLine;
        state.index = line;
        return 1;
    }
    state.mode = DragRectangle;
    state.index = 0;
    selection_[0] = selection_[2] = PixelToX(editor, at.x, false);
    selection_[1] = selection_[3] = PixelToY(editor, at.y, false);
    if (!(event.modifiers & kModifierShift)) {
        KLockGuard write = KLockGuard::LockIfPresent(GetEnvelopeLock(), true, true);
        envelope_->DeselectAllPoints();
    }
    editor.Invalidate();
    return 1;
}

int32_t KEnvelopeGraph::OnMove(KGraphEditor& editor, KInputEvent& event, KPoint at) {
    editor.Invalidate();
    const int32_t pointer = event.touchPointer;
    PointerState& state = GetPointerState(pointer);
    const uint8_t keys = event.modifiers;
    if (state.index < 0) {
        const bool control = (keys & kModifierControl) != 0;
        if ((keys & kModifierMiddleButton) || ((keys & kModifierLeftButton) && (envelope_->drawingMode || control))) {
            DrawPoints(editor, pointer, at.x, at.y, state.lastX);
        } else if ((keys & kModifierRightButton) && control) {
            ErasePoints(editor, pointer, at.x, at.y, state.lastX);
        } else {
            return 0;
        }
        state.lastX = at.x;
        state.lastY = at.y;
        return 1;
    }
    state.cursorHeld = 0;
    switch (state.mode) {
    case DragRectangle:
        selection_[2] = PixelToX(editor, at.x, false);
        selection_[3] = PixelToY(editor, at.y, false);
        break;
    case DragPoint:
    case DragSelection: DragPoints(editor, state, event, at); break;
    case DragLine: DragLineTo(editor, state, event, at); break;
    case DragCurvature: DragCurvatureTo(editor, state, event, at); break;
    case DragSmoothingLeft:
    case DragSmoothingRight: DragSmoothingTo(editor, state, at); break;
    default: break;
    }
    if (state.cursorHeld && (at.x != state.lastX || at.y != state.lastY)) {
        const KPoint back = editor.SetMousePosition(KPoint{state.lastX, state.lastY}, at, pointer > 0);
        state.lastX = back.x;
        state.lastY = back.y;
    } else {
        state.lastX = at.x;
        state.lastY = at.y;
    }
    return 1;
}

void KEnvelopeGraph::DragPoints(KGraphEditor& editor, PointerState& state, KInputEvent& event, KPoint at) {
    {
        KLockGuard hold = KLockGuard::LockIfPresent(GetEnvelopeLock(), true, true);
        if (state.index < 0 || state.index >= envelope_->GetPointCount()) return;
        KEnvelopePoint* grabbed = &envelope_->GetPoint(state.index);
        if (!IsGrabbable(*grabbed)) return;
        std::vector<KEnvelopePoint*> moved;
        if (state.mode == DragPoint) {
            moved.push_back(grabbed);
        } else {
            for (int32_t i = 0; i < envelope_->GetPointCount(); ++i)
                if (IsSelected(envelope_->GetPoint(i))) moved.push_back(&envelope_->GetPoint(i));
        }
        const double minX = envelope_->minX, maxX = envelope_->maxX;
        const double minY = envelope_->minY, maxY = envelope_->maxY;
        const uint8_t keys = event.modifiers;
        if (keys & (kModifierControl | kModifierShift)) {
            state.cursorHeld = 1;
            double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;
            GetVisibleRange(editor, x0, y0, x1, y1);
            if (!IsFixedX(*grabbed)) {
                double dx = (x1 - x0) * (at.x - state.lastX) * kFineMoveFactor;
                if (grabbed->x + dx > maxX) dx = maxX - grabbed->x;
                if (grabbed->x + dx < minX) dx = minX - grabbed->x;
                for (KEnvelopePoint* p : moved)
                    if (!IsFixedX(*p) && !IsLocked(*p)) p->x += dx;
            }
            if (!IsFixedY(*grabbed)) {
                double dy = (y1 - y0) * (state.lastY - at.y) * kFineMoveFactor;
                if (grabbed->y + dy > maxY) dy = maxY - grabbed->y;
                if (grabbed->y + dy < minY) dy = minY - grabbed->y;
                for (KEnvelopePoint* p : moved)
                    if (!IsFixedY(*p) && !IsLocked(*p)) p->y += dy;
            }
        } else {
            const bool alt = (keys & kModifierAlt) != 0;
            const bool snapX = alt || envelope_->snapToGridX;
            const bool snapY = alt || envelope_->snapToGridY;
            if (!IsFixedX(*grabbed)) {
                double x = PixelToX(editor, at.x, snapX);
                if (state.mode == DragPoint) {
                    grabbed->x = x;
                } else {
                    x = Clamp(x, minX, maxX);
                    const double dx = x - grabbed->x;
                    for (KEnvelopePoint* p : moved)
                        if (!IsFixedX(*p) && !IsLocked(*p)) p->x += dx;
                }
            }
            if (!IsFixedY(*grabbed)) {
                double y = PixelToY(editor, at.y, snapY);
                if (state.mode == DragPoint) {
                    grabbed->y = y;
                } else {
                    y = Clamp(y, minY, maxY);
                    const double dy = y - grabbed->y;
                    for (KEnvelopePoint* p : moved)
                        if (!IsFixedY(*p) && !IsLocked(*p)) p->y += dy;
                }
            }
        }
        envelope_->Validate();
        state.index = IndexOf(*envelope_, grabbed);
    }
    NotifyDragged(state);
}

void KEnvelopeGraph::DragLineTo(KGraphEditor& editor, PointerState& state, KInputEvent& event, KPoint at) {
    {
        KLockGuard hold = KLockGuard::LockIfPresent(GetEnvelopeLock(), true, true);
        const int32_t i = state.index;
        if (i < 0 || i + 1 >= envelope_->GetPointCount()) return;
        const double range = envelope_->maxY - envelope_->minY;
        double dy = 0.0;
        if (event.modifiers & kModifierControl) {
            state.cursorHeld = 1;
            const double visible = HasFlag(0x40) ? (editor.ViewYEnd() - editor.ViewYStart()) * range : range;
            dy = (state.lastY - at.y) * kFineMoveFactor * visible;
        } else {
            envelope_->Evaluate(evaluator_, false, true);
            const double x = PixelToX(editor, at.x, envelope_->snapToGridX != 0);
            dy = PixelToY(editor, at.y, envelope_->snapToGridY != 0) - evaluator_.ValueAt(x);
        }
        if (!std::isfinite(dy)) return;
        for (int32_t k = i; k <= i + 1; ++k) {
            KEnvelopePoint& p = envelope_->GetPoint(k);
            if (!IsFixedY(p) && !IsLocked(p)) p.y += dy;
        }
        envelope_->Validate();
    }
    NotifyDragged(state);
}

void KEnvelopeGraph::DragCurvatureTo(KGraphEditor& editor, PointerState& state, KInputEvent& event, KPoint at) {
    {
        KLockGuard hold = KLockGuard::LockIfPresent(GetEnvelopeLock(), true, true);
        const int32_t i = state.index;
        if (i < 0 || i + 1 >= envelope_->GetPointCount()) return;
        KEnvelopePoint& p = envelope_->GetPoint(i);
        const KEnvelopePoint& next = envelope_->GetPoint(i + 1);
        const uint32_t typeFlags = GetEnvelopePointTypeFlags(p.type);
        const bool adjustsX = (typeFlags & kPointTypeUsesHorizontalCurvature) != 0;
        const bool adjustsC = (typeFlags & kPointTypeUsesCurvature) != 0;
        const double ex = state.lastX - at.x;
        const double ey = state.lastY - at.y;
        const double sy = p.y >= next.y ? ey : -ey;
        if (event.modifiers & (kModifierControl | kModifierShift)) {
            state.cursorHeld = 1;
            if (adjustsX) p.horizontalCurvature += ex * kFineCurvatureStep;
            if (adjustsC) p.curvature += sy * kFineCurvatureStep;
        } else if (typeFlags & kPointTypeEditorHandle) {
            if (adjustsX) p.horizontalCurvature += ex * kRelativeCurvatureStep;
            if (adjustsC) p.curvature += sy * kRelativeCurvatureStep;
        } else {
            const double mx = PixelToX(editor, at.x, false);
            const double my = PixelToY(editor, at.y, false);
            if (adjustsX) p.horizontalCurvature = HandleShare(mx, p.x, next.x, p.horizontalCurvature);
            if (adjustsC) p.curvature = HandleShare(my, p.y, next.y, p.curvature);
        }
        p.horizontalCurvature = Clamp(p.horizontalCurvature, -1.0, 1.0);
        p.curvature = Clamp(p.curvature, -1.0, 1.0);
        if (IsSelected(p) && envelope_->CountSelectedPoints() > 1)
            for (int32_t k = 0; k < envelope_->GetPointCount(); ++k) {
                KEnvelopePoint& other = envelope_->GetPoint(k);
                if (&other == &p || !IsSelected(other) || IsLocked(other)) continue;
                other.horizontalCurvature = p.horizontalCurvature;
                other.curvature = p.curvature;
            }
    }
    NotifyDragged(state);
}

void KEnvelopeGraph::DragSmoothingTo(KGraphEditor& editor, PointerState& state, KPoint at) {
    {
        KLockGuard hold = KLockGuard::LockIfPresent(GetEnvelopeLock(), true, true);
        const int32_t i = state.index;
        if (i < 0 || i >= envelope_->GetPointCount() || envelope_->GetPointCount() < 2) return;
        KEnvelopePoint& p = envelope_->GetPoint(i);
        double left = 0.0, right = 0.0;
        GetEnvelopeSmoothingLimits(*envelope_, i, left, right);
        const bool leftSide = state.mode == DragSmoothingLeft;
        const double limit = leftSide ? left : right;
        const double t = (PixelToX(editor, at.x, false) - p.x) / (limit - p.x);
        if (!std::isfinite(t)) return;
        const double share = Clamp(t, 0.0, 1.0);
        if (p.flags & kEnvelopePointSidesLocked) {
            p.smoothLeft = p.smoothRight = share;
        } else if (leftSide) {
            p.smoothLeft = share;
        } else {
            p.smoothRight = share;
        }
        if (IsSelected(p) && envelope_->CountSelectedPoints() > 1)
            for (int32_t k = 0; k < envelope_->GetPointCount(); ++k) {
                KEnvelopePoint& other = envelope_->GetPoint(k);
                if (&other == &p || !IsSelected(other) || IsLocked(other)) continue;
                other.smoothLeft = p.smoothLeft;
                other.smoothRight = p.smoothRight;
            }
    }
    NotifyDragged(state);
}

int32_t KEnvelopeGraph::OnLeftUp(KGraphEditor& editor, KInputEvent& event) {
    PointerState& state = GetPointerState(event.touchPointer);
    if (state.index < 0) return 0;
    state.index = -1;
    if (state.mode == DragRectangle) {
        KLockGuard hold = KLockGuard::LockIfPresent(GetEnvelopeLock(), true, true);
        if (!(event.modifiers & kModifierShift)) envelope_->DeselectAllPoints();
        if (selection_[0] > selection_[2]) std::swap(selection_[0], selection_[2]);
        if (selection_[1] > selection_[3]) std::swap(selection_[1], selection_[3]);
        for (int32_t i = 0; i < envelope_->GetPointCount(); ++i) {
            KEnvelopePoint& p = envelope_->GetPoint(i);
            if (selection_[0] <= p.x + 1e-10 && p.x <= selection_[2] + 1e-10 && selection_[1] <= p.y + 1e-10 &&
                p.y <= selection_[3] + 1e-10)
                p.flags |= kEnvelopePointSelected;
        }
    }
    editor.Invalidate();
    return 1;
}

int32_t KEnvelopeGraph::OnRightUp(KGraphEditor& editor, KInputEvent& event, KPoint at) {
    if (event.modifiers & (kModifierControl | kModifierShift)) return 0;
    const bool touch = event.touchPointer > 0;
    std::vector<KEnvelopePoint*> list;
    bool showInsert = true;
    if (!envelope_->drawingMode) {
        bool left = false;
        const int32_t point = HitTestPoint(editor, touch, at.x, at.y);
        KLockGuard hold = KLockGuard::LockIfPresent(GetEnvelopeLock(), true, false);
        if (point >= 0) {
            KEnvelopePoint& p = envelope_->GetPoint(point);
            if (IsSelected(p) && envelope_->CountSelectedPoints() > 1) {
                for (int32_t i = 0; i < envelope_->GetPointCount(); ++i)
                    if (IsSelected(envelope_->GetPoint(i))) list.push_back(&envelope_->GetPoint(i));
            } else {
                list.push_back(&p);
            }
            showInsert = false;
        } else {
            hold.Release();
            if (const int32_t handle = HitTestHandle(editor, touch, at.x, at.y); handle >= 0) {
                list.push_back(&envelope_->GetPoint(handle));
            } else if (const int32_t bar = HitTestSmoothing(editor, touch, at.x, at.y, left); bar >= 0) {
                list.push_back(&envelope_->GetPoint(bar));
            } else if (const int32_t line = HitTestLine(editor, touch, at.x, at.y); line >= 0) {
                list.push_back(&envelope_->GetPoint(line));
                list.push_back(&envelope_->GetPoint(line + 1));
            }
        }
    }
    if (list.empty() && showInsert) GetSelection(list);
    ShowMenu(editor, at, list, showInsert);
    return 1;
}

int32_t KEnvelopeGraph::OnDoubleClick(KGraphEditor& editor, KInputEvent& event, KPoint at) {
    if (!editor.GetClientRect().Contains(at)) return 0;
    const int32_t pointer = event.touchPointer;
    const bool touch = pointer > 0;
    if (DeletePointAt(editor, pointer, at.x, at.y)) {
        NotifyChanged();
        return 1;
    }
    const int32_t handle = HitTestHandle(editor, touch, at.x, at.y);
    if (handle >= 0 && !IsLocked(envelope_->GetPoint(handle))) {
        {
            KLockGuard hold = KLockGuard::LockIfPresent(GetEnvelopeLock(), true, true);
            KEnvelopePoint& p = envelope_->GetPoint(handle);
            p.horizontalCurvature = 0.0;
            p.curvature = 0.0;
        }
        editor.Invalidate();
        NotifyPointChanged(handle);
        return 1;
    }
    bool left = false;
    const int32_t bar = HitTestSmoothing(editor, touch, at.x, at.y, left);
    if (bar >= 0 && !IsLocked(envelope_->GetPoint(bar))) {
        {
            KLockGuard hold = KLockGuard::LockIfPresent(GetEnvelopeLock(), true, true);
            KEnvelopePoint& p = envelope_->GetPoint(bar);
            p.smoothLeft = 0.0;
            p.smoothRight = 0.0;
        }
        editor.Invalidate();
        NotifyPointChanged(bar);
        return 1;
    }
    {
        KLockGuard hold = KLockGuard::LockIfPresent(GetEnvelopeLock(), true, true);
        envelope_->DeselectAllPoints();
    }
    InsertPoint(editor, pointer, at.x, at.y, 0, true);
    return 1;
}

int32_t KEnvelopeGraph::OnWheel(KGraphEditor& editor, KInputEvent& event, KPoint at) {
    if (event.modifiers & (kModifierControl | kModifierAlt | kModifierShift)) return 0;
    if (envelope_->drawingMode) return 0;
    bool left = false;
    const int32_t bar = HitTestSmoothing(editor, event.touchPointer > 0, at.x, at.y, left);
    if (bar < 0) return 0;
    const int32_t delta = event.wheelDelta;
    const int32_t notches = std::abs(delta) >= 120 ? delta / 120 : (delta > 0) - (delta < 0);
    const double step = kWheelSmoothingStep * notches;
    int32_t selected = 0;
    {
        KLockGuard hold = KLockGuard::LockIfPresent(GetEnvelopeLock(), true, true);
        selected = envelope_->CountSelectedPoints();
        const bool group = IsSelected(envelope_->GetPoint(bar)) && selected > 0;
        for (int32_t i = 0; i < envelope_->GetPointCount(); ++i) {
            KEnvelopePoint& p = envelope_->GetPoint(i);
            if (group ? !IsSelected(p) : i != bar) continue;
            p.smoothLeft = Clamp(p.smoothLeft + step, 0.0, 1.0);
            p.smoothRight =
                (p.flags & kEnvelopePointSidesLocked) ? p.smoothLeft : Clamp(p.smoothRight + step, 0.0, 1.0);
        }
    }
    NotifyPointChanged(selected < 2 ? bar : -1);
    editor.Invalidate();
    return 1;
}

int32_t KEnvelopeGraph::OnKeyUp(KGraphEditor& editor, KInputEvent& event) {
    const bool control = (event.modifiers & kModifierControl) != 0;
    if (event.keyCode == kEnvelopeKeyA && control) {
        {
            KLockGuard hold = KLockGuard::LockIfPresent(GetEnvelopeLock(), true, true);
            envelope_->SelectAllPoints();
        }
        editor.Invalidate();
        return 1;
    }
    if (event.keyCode == kEnvelopeKeyDelete) {
        bool deleted = false;
        {
            KLockGuard hold = KLockGuard::LockIfPresent(GetEnvelopeLock(), true, true);
            if (envelope_->CountSelectedPoints() > 0) {
                envelope_->DeleteSelectedPoints();
                deleted = true;
            }
        }
        if (deleted) NotifyChanged();
        editor.Invalidate();
        return 1;
    }
    return 0;
}

int32_t KEnvelopeGraph::GetCursor(KGraphEditor& editor, KPoint point, KCursorImage*& /*extra*/) {
    const PointerState& state = pointers_[0];
    if (state.index >= 0) {
        if (state.cursorHeld) return kEnvelopeCursorNone;
        switch (state.mode) {
        case DragRectangle: return kEnvelopeCursorArrow;
        case DragPoint:
        case DragSelection: return kEnvelopeCursorMove;
        case DragCurvature: return kEnvelopeCursorHand;
        case DragLine: return kEnvelopeCursorVertical;
        default: return kEnvelopeCursorHorizontal;
        }
    }
    const uint8_t keys = editor.GetModifierKeys();
    if (keys & kModifierAlt) return -1;
    if (!envelope_) return -1;
    if (envelope_->drawingMode) return kEnvelopeCursorDraw;
    const int32_t p = HitTestPoint(editor, false, point.x, point.y);
    if (p >= 0 && IsGrabbable(envelope_->GetPoint(p))) return kEnvelopeCursorMove;
    const int32_t handle = HitTestHandle(editor, false, point.x, point.y);
    if (handle >= 0 && !IsLocked(envelope_->GetPoint(handle))) return kEnvelopeCursorHand;
    bool left = false;
    const int32_t bar = HitTestSmoothing(editor, false, point.x, point.y, left);
    if (bar >= 0 && !IsLocked(envelope_->GetPoint(bar))) return kEnvelopeCursorHorizontal;
    const int32_t line = HitTestLine(editor, false, point.x, point.y);
    if (line >= 0 && !IsLocked(envelope_->GetPoint(line)) && !IsLocked(envelope_->GetPoint(line + 1)))
        return kEnvelopeCursorVertical;
    return (keys & kModifierControl) ? kEnvelopeCursorDraw : kEnvelopeCursorArrow;
}

void KEnvelopeGraph::ShowMenu(KGraphEditor& editor, KPoint position, std::vector<KEnvelopePoint*>& list,
                              bool showInsert) {
    KEnvelopeGraphMenu menu(&editor, this, &position, list, showInsert);
    menu.ExecuteMenu();
}
