// The band graph's input: selection, point, width and dynamic-handle drags,
// the wheel, double-clicks and the right button, per input pointer.
#include "core/events/KEventQueue.h"
#include "dsp/eq/KEqBandListHold.h"
#include "dsp/eq/KEqShapeProcessor.h"
#include "gui/graphs/editor/KGraphEditor.h"
#include "gui/graphs/eq/KPointGraph.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kSensitivity = 0.005;
constexpr double kFineSensitivity = 0.0005;
constexpr double kFineMove = 0.0005;

bool Held(const KInputEvent& e, uint8_t modifier) { return (e.modifiers & modifier) != 0; }

double Clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

}  // namespace

void KPointGraph::Fire(KEvent<KPointGraphEventArgs>& event, int32_t band, const KInputEvent* input) {
    KPointGraphEventArgs args{nullptr, this, band, input ? *input : KInputEvent{}};
    event.ExecuteImmediately(&args);
}

void KPointGraph::PostEvent(KEvent<KPointGraphEventArgs>& event, int32_t band) {
    KPointGraphEventArgs args{nullptr, this, band, KInputEvent{}};
    event.Post(&GetMainEventQueue(), args);
}

void KPointGraph::MarkBandChanged(PointerState& state, bool fire, int32_t band) {
    if (displayFlags & kLiveChanges) {
        if (fire) Fire(OnBandChanged, band);
    } else if (band >= 0 && band < 256) {
        state.changed.set(static_cast<size_t>(band));
    }
}

void KPointGraph::NotifyGroup(PointerState& state, int32_t except) {
    if (SelectedCount() < 2) return;
    for (int32_t b = 0; b < BandCount(); ++b)
        if (b != except && IsSelected(BandAt(b))) MarkBandChanged(state, true, b);
}

int32_t KPointGraph::HitPoint(KPoint p) const {
    const int32_t reach = markerRadiusPixels * 3 / 2;
    int32_t last = -1;
    for (int32_t i = 0; i < BandCount(); ++i) {
        const KPoint at = HitPixelOf(BandAt(i));
        if (std::abs(p.x - at.x) > reach || std::abs(p.y - at.y) > reach) continue;
        if (BandAt(i).on) return i;
        last = i;
    }
    return last;
}

int32_t KPointGraph::HitWidthHandle(KGraphEditor& editor, KPoint p, PointerState* state) const {
    const int32_t A = HandleReach(editor).farthest, rp = markerRadiusPixels;
    for (int32_t i = 0; i < BandCount(); ++i) {
        const KEqBand& band = BandAt(i);
        if (!band.on || !HasWidthHandle(band)) continue;
        const KPoint at = HitPixelOf(band);
        if (std::abs(p.y - at.y) > rp || std::abs(p.x - at.x) > A) continue;
        // Pressed left of the point: moving away to the left widens.
        if (state) state->inverted = (handleFlags & kWidthOneSided) || p.x < at.x;
        return i;
    }
    return -1;
}

int32_t KPointGraph::HitDynamicHandle(KGraphEditor& editor, KPoint p, PointerState* state) const {
    if (!(handleFlags & kDynamicHandles)) return -1;
    const int32_t A = HandleReach(editor).farthest, rp = markerRadiusPixels;
    const bool above = handleFlags & kDynamicAbove, below = handleFlags & kDynamicBelow;
    for (int32_t i = 0; i < BandCount(); ++i) {
        const KEqBand& band = BandAt(i);
        if (!band.on || !ShowsDynamicHandle(band)) continue;
        const KPoint at = HitPixelOf(band);
        if (std::abs(p.x - at.x) > rp) continue;
        const int32_t up = at.y - p.y;  // how far the pointer is above the point
        const bool hit = above && below ? std::abs(up) <= A
                         : above        ? up >= 0 && up <= A
                                        : below && -up >= 0 && -up <= A;
        if (!hit) continue;
        if (state) state->inverted = (handleFlags & kDynamicOneSided) || p.y < at.y;
        return i;
    }
    return -1;
}

void KPointGraph::ResetForActivation(KEqBand& band) {
    band.q = KEqBand::kDefaultWidth;
    band.type = 0;
    band.order = band.DefaultOrder();
    band.harmonicsDepth = 0.0;
    band.harmonicsMaxCount = 16;
    band.harmonicsSemitones = 12.0;
    std::fill(std::begin(band.harmonicItems), std::end(band.harmonicItems), uint8_t{1});
    band.harmonicsLinear = 0;
    band.channelEnable[0] = band.channelEnable[1] = 1;
    band.mute = 0;
    if (band.dynamics) band.dynamics->Reset(KEqBand::kDefaultWidth);
    band.SnapSmoothed();
}

void KPointGraph::HoldCursor(KGraphEditor& editor, KInputEvent& event, KPoint p, PointerState& state, bool hold) {
    if (!hold) {
        state.anchor = p;
    } else if (p != state.anchor) {
        state.anchor = event.touchPointer > 0 ? p : editor.SetMousePosition(state.anchor, p, false);
    }
}

int32_t KPointGraph::OnMouse(KGraphEditor& editor, KInputEvent& event) {
    if (event.touchPointer < 0 || event.touchPointer >= kPointers) return 0;
    const KPoint origin = editor.GetWindowPosition();
    const KPoint p{event.x - origin.x, event.y - origin.y};
    PointerState& state = pointers_[static_cast<size_t>(event.touchPointer)];
    switch (event.code) {
    case kInputLeftDown: return OnLeftDown(editor, event, p, state);
    case kInputMouseMove: return OnMove(editor, event, p, state);
    case kInputLeftUp: return OnLeftUp(editor, state);
    case kInputLeftDoubleClick: return OnDoubleClick(editor, p, state);
    case kInputRightDown: {
        state = PointerState{};
        const KRect& c = editor.GetClientRect();
        if (p.x < c.left || p.x > c.right || p.y < c.top || p.y > c.bottom) {
            rightBand_ = -1;
            return 0;
        }
        rightBand_ = BandCount() >= 1 ? HitPoint(p) : -1;
        if (rightBand_ >= 0) return 1;
        rightBand_ = HitWidthHandle(editor, p, nullptr);
        if (rightBand_ < 0) rightBand_ = HitDynamicHandle(editor, p, nullptr);
        return rightBand_ >= 0 ? 1 : 0;
    }
    case kInputRightUp: return OnRightUp(editor, p);
    case kInputWheel: return OnWheel(editor, event, p, state);
    case kInputFocusLost:
        for (PointerState& s : pointers_) s = PointerState{};
        return 0;
    default: return 0;
    }
}

int32_t KPointGraph::OnLeftDown(KGraphEditor& editor, KInputEvent& event, KPoint p, PointerState& state) {
    state = PointerState{};
    const KRect& c = editor.GetClientRect();
    if (p.x < c.left || p.x > c.right || p.y < c.top || p.y > c.bottom) return 0;
    const int32_t n = BandCount();
    const int32_t i = n >= 1 ? HitPoint(p) : -1;
    state.draggedBand = i;
    state.anchor = p;
    if (i >= 0) {
        if (listenBand) *listenBand = i;
        KEqBand& band = BandAt(i);
        bool kept;
        if (Held(event, kModifierShift)) {
            kept = IsSelected(band);
            SetSelected(band, !IsSelected(band));
        } else if (IsSelected(band)) {
            kept = true;
        } else {
            ClearSelection();
            SetSelected(band, true);
            kept = false;
        }
        PostEvent(OnBandClicked, i);
        Fire(OnBandChanged, i);
        Fire(OnBandPressed, i, &event);
        if (!kept) Fire(OnSelectionChanged, i);
        editor.Invalidate();
        return 1;
    }
    auto pressHandle = [&](int32_t j, KEvent<KPointGraphEventArgs>& pressed) {
        if (listenBand) *listenBand = j;
        if (!IsSelected(BandAt(j))) {
            ClearSelection();
            SetSelected(BandAt(j), true);
            editor.Invalidate();
        }
        Fire(pressed, j, &event);
        return 1;
    };
    state.widthBand = HitWidthHandle(editor, p, &state);
    if (state.widthBand >= 0) return pressHandle(state.widthBand, OnWidthHandlePressed);
    state.dynamicBand = HitDynamicHandle(editor, p, &state);
    if (state.dynamicBand >= 0) return pressHandle(state.dynamicBand, OnDynamicHandlePressed);

    state.rubberBand = false;
    ClearSelection();
    if ((displayFlags & kRubberBand) && !(event.modifiers & (kModifierControl | kModifierAlt | kModifierShift))) {
        state.rubberBand =
            std::any_of(eq_.graph.points.begin(), eq_.graph.points.end(), [](const KEqBand* b) { return b->on != 0; });
        rubber_[0] = rubber_[2] = ToValueX(p.x);
        rubber_[1] = rubber_[3] = ToValueY(p.y);
    }
    editor.Invalidate();
    return 0;
}

// The frame of every band drag: the edit under the band list's edit lock,
// the positions clamped, then the band and its group reported, the graph
// repainted and the cursor held where the drag began when the edit asks.
template <typename Edit>
int32_t KPointGraph::DragBand(KGraphEditor& editor, KInputEvent& event, KPoint p, PointerState& state, int32_t band,
                              Edit&& edit) {
    bool hold = false;
    {
        const KEqBandListHold lock(eq_, KEqBandAccess::Edit);
        hold = edit(BandAt(band));
        ClampPositions();
    }
    MarkBandChanged(state, true, band);
    NotifyGroup(state, band);
    editor.Invalidate();
    HoldCursor(editor, event, p, state, hold);
    return 1;
}

int32_t KPointGraph::OnMove(KGraphEditor& editor, KInputEvent& event, KPoint p, PointerState& state) {
    const KGraphPointList& g = eq_.graph;
    const bool ctrl = Held(event, kModifierControl), alt = Held(event, kModifierAlt),
               shift = Held(event, kModifierShift);
    const double s = ctrl ? kFineSensitivity : kSensitivity;
    const bool group = SelectedCount() >= 2;
    if (state.draggedBand >= 0 && state.draggedBand < BandCount()) {
        return DragBand(editor, event, p, state, state.draggedBand, [&](KEqBand& band) {
            bool hold = false;
            const double x0 = band.x, y0 = band.y, w0 = band.q;
            if (alt && shift && HasWidthHandle(band)) {
                band.x = std::clamp(ToValueX(p.x), g.minX, g.maxX);
                band.q = Clamp01(w0 - (state.anchor.y - p.y) * s);
                if (widthListen) *widthListen = 1;
                hold = ctrl;
            } else {
                if (widthListen) *widthListen = 0;
                if (ctrl) {
                    const double fx = HasFlag(kFollowZoomX) ? editor.ViewXEnd() - editor.ViewXStart() : 1.0;
                    const double fy = HasFlag(kFollowZoomY) ? editor.ViewYEnd() - editor.ViewYStart() : 1.0;
                    if (!shift) band.x = x0 + (g.maxX - g.minX) * kFineMove * fx * (p.x - state.anchor.x);
                    if (!alt) band.y = y0 + (g.maxY - g.minY) * kFineMove * fy * (state.anchor.y - p.y);
                    hold = true;
                } else {
                    if (!shift) band.x = x0 + (p.x - state.anchor.x) * xInverse_;
                    if (!alt) band.y = y0 + (p.y - state.anchor.y) * yInverse_;
                }
                band.x = std::clamp(band.x, g.minX, g.maxX);
                band.y = std::clamp(band.y, g.minY, g.maxY);
            }
            if (group) {
                const double dx = band.x - x0, dy = band.y - y0, dw = band.q - w0;
                for (KEqBand* b : g.points) {
                    if (b == &band || !IsSelected(*b)) continue;
                    b->x = std::clamp(b->x + dx, g.minX, g.maxX);
                    b->y = std::clamp(b->y + dy, g.minY, g.maxY);
                    b->q = Clamp01(b->q + dw);
                }
            }
            return hold;
        });
    }
    if (state.widthBand >= 0 && state.widthBand < BandCount()) {
        return DragBand(editor, event, p, state, state.widthBand, [&](KEqBand& band) {
            const double w0 = band.q;
            const int32_t delta = state.inverted ? p.x - state.anchor.x : state.anchor.x - p.x;
            band.q = Clamp01(w0 - ((handleFlags & kWidthOneSided) ? -delta : delta) * s);
            if (group)
                for (KEqBand* b : g.points)
                    if (b != &band && IsSelected(*b)) b->q = Clamp01(b->q + band.q - w0);
            return true;
        });
    }
    if (state.dynamicBand >= 0 && state.dynamicBand < BandCount()) {
        return DragBand(editor, event, p, state, state.dynamicBand, [&](KEqBand& band) {
            if (band.dynamics) {
                const double d0 = band.dynamics->depth;
                const int32_t dy = state.inverted ? p.y - state.anchor.y : state.anchor.y - p.y;
                const double u1 = Clamp01(0.5 + d0 / 48.0 - dy * s);
                band.dynamics->depth = 48.0 * u1 - 24.0;
                const double change = band.dynamics->depth - d0;
                if (group)
                    for (KEqBand* b : g.points)
                        if (b != &band && IsSelected(*b) && b->dynamics)
                            b->dynamics->depth = 48.0 * Clamp01((b->dynamics->depth + change + 24.0) / 48.0) - 24.0;
            }
            return true;
        });
    }
    if (state.rubberBand) {
        rubber_[2] = ToValueX(p.x);
        rubber_[3] = ToValueY(p.y);
        const double xl = std::min(rubber_[0], rubber_[2]) - 1e-10, xh = std::max(rubber_[0], rubber_[2]) + 1e-10;
        const double yl = std::min(rubber_[1], rubber_[3]) - 1e-10, yh = std::max(rubber_[1], rubber_[3]) + 1e-10;
        for (KEqBand* b : g.points) SetSelected(*b, b->on && b->x >= xl && b->x <= xh && b->y >= yl && b->y <= yh);
        editor.Invalidate();
        state.anchor = p;
        return 1;
    }
    state.anchor = p;
    return 0;
}

int32_t KPointGraph::OnLeftUp(KGraphEditor& editor, PointerState& state) {
    int32_t result = 0;
    if (state.Dragging()) {
        editor.Invalidate();
        result = 1;
    }
    const int32_t last = std::min(BandCount(), 256);
    for (int32_t b = 0; b < last; ++b) {
        if (state.changed.test(static_cast<size_t>(b)) || (listenBand && *listenBand == b)) {
            Fire(OnBandChanged, b);
            result = 1;
        }
    }
    if (listenBand) *listenBand = -1;
    if (widthListen) *widthListen = 0;
    state = PointerState{};
    return result;
}

int32_t KPointGraph::OnDoubleClick(KGraphEditor& editor, KPoint p, PointerState& state) {
    state = PointerState{};
    const KRect& c = editor.GetClientRect();
    if (p.x < c.left || p.x > c.right || p.y < c.top || p.y > c.bottom) return 0;
    const int32_t n = BandCount();
    const int32_t i = n >= 1 ? HitPoint(p) : -1;
    if (i >= 0) {
        const bool group = SelectedCount() >= 2;
        {
            const KEqBandListHold lock(eq_, KEqBandAccess::Edit);
            KEqBand& band = BandAt(i);
            band.on = band.on ? 0 : 1;
            if (group)
                for (KEqBand* b : eq_.graph.points)
                    if (IsSelected(*b)) b->on = band.on;
        }
        Fire(OnBandToggled, i);
        if (group) NotifyGroup(state, i);
        editor.Invalidate();
        return 1;
    }
    // The resets below take the lock as every other edit does: the audio
    // thread rebuilds from these values.
    int32_t j = HitWidthHandle(editor, p, nullptr);
    if (j >= 0) {
        {
            const KEqBandListHold lock(eq_, KEqBandAccess::Edit);
            BandAt(j).q = KEqBand::kDefaultWidth;
        }
        Fire(OnBandChanged, j);
        editor.Invalidate();
        return 1;
    }
    j = HitDynamicHandle(editor, p, nullptr);
    if (j >= 0) {
        {
            const KEqBandListHold lock(eq_, KEqBandAccess::Edit);
            if (BandAt(j).dynamics) BandAt(j).dynamics->depth = 0.0;
        }
        Fire(OnBandChanged, j);
        editor.Invalidate();
        return 1;
    }
    if (n < 1) return 0;
    const double x = ToValueX(p.x), y = ToValueY(p.y);
    int32_t nearest = -1;
    double best = 0.0;
    for (int32_t b = 0; b < n; ++b) {
        const KEqBand& band = BandAt(b);
        if (band.on) continue;
        const double d = (band.x - x) * (band.x - x) + (band.y - y) * (band.y - y);
        if (nearest < 0 || d < best) {
            nearest = b;
            best = d;
        }
    }
    if (nearest < 0) return 0;
    {
        const KEqBandListHold lock(eq_, KEqBandAccess::Edit);
        KEqBand& band = BandAt(nearest);
        ResetForActivation(band);
        band.on = 1;
        band.x = std::clamp(x, eq_.graph.minX, eq_.graph.maxX);
        band.y = std::clamp(y, eq_.graph.minY, eq_.graph.maxY);
    }
    state.draggedBand = nearest;
    state.anchor = p;
    if (listenBand) *listenBand = nearest;
    Fire(OnBandToggled, nearest);
    editor.Invalidate();
    return 1;
}

int32_t KPointGraph::OnRightUp(KGraphEditor& editor, KPoint p) {
    const KRect& c = editor.GetClientRect();
    const int32_t v = rightBand_;
    if (p.x < c.left || p.x > c.right || p.y < c.top || p.y > c.bottom || v < 0) return 0;
    const int32_t n = BandCount();
    if (n >= 1 && HitPoint(p) == v) {
        PostEvent(OnBandMenu, v);
        return 1;
    }
    const bool group = SelectedCount() >= 2;
    const bool width = HitWidthHandle(editor, p, nullptr) == v;
    if (!width && HitDynamicHandle(editor, p, nullptr) != v) return 1;
    {
        const KEqBandListHold lock(eq_, KEqBandAccess::Edit);
        for (int32_t b = 0; b < n; ++b) {
            KEqBand& band = BandAt(b);
            if (b != v && !(group && IsSelected(band))) continue;
            if (width)
                band.q = KEqBand::kDefaultWidth;
            else if (band.dynamics)
                band.dynamics->depth = 0.0;
        }
        ClampPositions();
    }
    Fire(OnBandChanged, v);
    if (group)
        for (int32_t b = 0; b < n; ++b)
            if (b != v && IsSelected(BandAt(b))) Fire(OnBandChanged, b);
    editor.Invalidate();
    return 1;
}

int32_t KPointGraph::OnWheel(KGraphEditor& editor, KInputEvent& event, KPoint p, PointerState& state) {
    const KRect& c = editor.GetClientRect();
    if (Held(event, kModifierAlt) || p.x < c.left || p.x > c.right || p.y < c.top || p.y > c.bottom) return 0;
    if (BandCount() == 0) return 0;
    const int32_t i = HitPoint(p);
    if (i < 0 || !HasWidthHandle(BandAt(i))) return 0;
    const int32_t delta = event.wheelDelta;
    const int32_t notches = std::abs(delta) >= 120 ? delta / 120 : (delta > 0) - (delta < 0);
    const Reach reach = HandleReach(editor);
    const double step = Held(event, kModifierControl) ? kFineSensitivity : 1.0 / (reach.farthest - reach.nearest);
    {
        const KEqBandListHold lock(eq_, KEqBandAccess::Edit);
        KEqBand& band = BandAt(i);
        const double w0 = band.q;
        band.q = Clamp01(w0 + step * notches);
        if (SelectedCount() >= 2)
            for (KEqBand* b : eq_.graph.points)
                if (b != &band && IsSelected(*b)) b->q = Clamp01(b->q + band.q - w0);
        ClampPositions();
    }
    MarkBandChanged(state, true, i);
    NotifyGroup(state, i);
    editor.Invalidate();
    return 1;
}
