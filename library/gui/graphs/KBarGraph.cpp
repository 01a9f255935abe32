#include "gui/graphs/KBarGraph.h"

#include "gui/controls/KControl.h"
#include "gui/controls/KInputEvent.h"
#include "gui/controls/menus/KPopupMenu.h"
#include "gui/drawing/KDrawer.h"
#include "gui/graphs/editor/KGraphEditor.h"

#include <algorithm>
#include <cmath>

bool KBarGraph::swapRightClick = false;

namespace {

constexpr int32_t kCursorArrow = 0;
constexpr int32_t kCursorDrag = 6;
constexpr int32_t kCursorHidden = 13;
constexpr int32_t kIconDefaultValue = 116;
constexpr int32_t kIconHelp = 30;
constexpr double kFinePerPixel = 0.001;

}  // namespace

bool KBarGraph::BeginBars(KGraphEditor& editor, KDrawer& drawer, int32_t count, BarFrame& frame) const {
    if (count < 1) return false;
    const KRect& plot = editor.GetPlotRect();
    const double xs = editor.ViewXStart();
    const double xe = editor.ViewXEnd();
    const double ys = editor.ViewYStart();
    const double ye = editor.ViewYEnd();
    if (!(xe > xs) || !(ye > ys) || !(maximum > minimum)) return false;
    const double span = plot.right - (plot.left + 1);
    frame.scale = span / (xe - xs);
    frame.width = frame.scale / count;
    if (frame.width < 1.0) return false;
    frame.inner = KRect{plot.left + 1, plot.top + 1, plot.right - 1, plot.bottom - 1};
    frame.previous = drawer.GetClipRect();
    frame.clip = frame.previous.Intersected(frame.inner);
    if (frame.clip.IsEmpty()) return false;
    drawer.SetClipRect(frame.clip);
    frame.rows = (plot.bottom - (plot.top + 1)) / (ye - ys);
    frame.xStart = xs;
    frame.yStart = ys;
    return true;
}

int32_t KBarGraph::BarAt(KGraphEditor& editor, KPoint point) const {
    const int32_t n = BarCount();
    const double at = std::trunc(n * editor.PixelToRelativeX(point.x));
    if (!(at >= 0.0) || at >= n) return -1;
    return static_cast<int32_t>(at);
}

// 1 when handled, -1 when no bar was hit.
int32_t KBarGraph::SetValueAt(KGraphEditor& editor, KInputEvent& event, PointerState& state, KPoint point) {
    const double width = maximum - minimum;
    if ((event.modifiers & kModifierControl) != 0) {
        if (state.locked == -1) state.locked = BarAt(editor, point);
        if (state.locked < 0 || state.locked >= BarCount()) {
            state.locked = -1;
            return -1;
        }
        const int32_t d = dragStart_.y - point.y;
        if (d == 0) return 1;
        const double v = std::clamp(BarValue(state.locked) + d * kFinePerPixel * width, minimum, maximum);
        // The pointer goes back to where the press happened, so a fine
        // drag can go on for as long as the user likes.
        dragStart_ = editor.SetMousePosition(dragStart_, point, event.touchPointer > 0);
        SetBar(editor, state.locked, v);
        return 1;
    }
    const int32_t index = BarAt(editor, point);
    if (index < 0) return -1;
    double v = std::clamp(minimum + editor.PixelToRelativeY(point.y) * width, minimum, maximum);
    if (levels > 1 && width > 0.0) {
        const double k = std::nearbyint((v - minimum) * (levels - 1) / width);
        v = minimum + k * width / (levels - 1);
    }
    SetBar(editor, index, v);
    return 1;
}

int32_t KBarGraph::RightButtonAction(KGraphEditor& editor, KInputEvent& event, int32_t index) {
    if (index < 0) return 1;
    const bool ctrlAlone = (event.modifiers & (kModifierControl | kModifierAlt | kModifierShift)) == kModifierControl;
    if (ctrlAlone != swapRightClick) {
        SetBar(editor, index, defaultValue);
        return 1;
    }
    KPopupMenu menu(&editor);
    menu.Add(KString("Default value"), KString("Resets the parameter to its default value."), kIconDefaultValue, 1);
    if (!editor.GetHelp().IsEmpty())
        menu.Add(KString("Help"), KString("Displays information about the parameter."), kIconHelp, 2);
    if (menu.ShowModal() == 1) {
        if (menu.GetResult() == 2) KControl::ShowHelpBubble(editor.GetModule(), 0, &editor);
        if (menu.GetResult() == 1) SetBar(editor, index, defaultValue);
    }
    return 1;
}

int32_t KBarGraph::OnMouse(KGraphEditor& editor, KInputEvent& event) {
    if (event.code == kInputFocusLost) {
        pointers_.fill(PointerState{});
        return 0;
    }
    if (event.touchPointer < 0 || event.touchPointer >= kPointerCount) return 0;
    PointerState& state = pointers_[static_cast<size_t>(event.touchPointer)];
    const KPoint point = EventPoint(editor, event);
    switch (event.code) {
    case kInputLeftDown:
        state.left = 1;
        state.locked = -1;
        dragStart_ = point;
        [[fallthrough]];
    case kInputMouseMove:
        if (state.left != 0) {
            const int32_t done = SetValueAt(editor, event, state, point);
            if (done >= 0) return done;
            return state.right != 0 ? 1 : 0;
        }
        return state.right != 0 ? RightButtonAction(editor, event, BarAt(editor, point)) : 0;
    case kInputRightDown: state.right = 1; return RightButtonAction(editor, event, BarAt(editor, point));
    case kInputRightDoubleClick: return state.right != 0 ? RightButtonAction(editor, event, BarAt(editor, point)) : 0;
    case kInputLeftUp: {
        const bool was = state.left != 0;
        state.left = 0;
        return was ? 1 : 0;
    }
    case kInputRightUp: {
        const bool was = state.right != 0;
        state.right = 0;
        return was ? 1 : 0;
    }
    default: return 0;
    }
}

int32_t KBarGraph::GetCursor(KGraphEditor& editor, KPoint, KCursorImage*&) {
    const PointerState& mouse = pointers_[0];
    if (mouse.left != 0 || mouse.right != 0)
        return (editor.GetModifierKeys() & kModifierControl) != 0 ? kCursorHidden : kCursorDrag;
    return kCursorArrow;
}
