#include "gui/graphs/steps/KStepGraph.h"

#include "core/containers/KArray.h"
#include "gui/controls/menus/KPopupMenu.h"
#include "gui/drawing/KDrawer.h"
#include "gui/graphs/KGraphEditor.h"
#include "gui/windows/KInputEvent.h"
#include "modulation/generator/KSignalGenerator.h"

#include <algorithm>
#include <cmath>

bool KStepGraph::swapRightClick = false;

namespace {

constexpr int32_t kCursorArrow = 0;
constexpr int32_t kCursorDrag = 6;
constexpr int32_t kCursorHidden = 13;
constexpr int32_t kIconDefaultValue = 116;
constexpr int32_t kIconHelp = 30;
constexpr double kFinePerPixel = 0.001;

KPoint StepGraphPoint(const KGraphEditor& editor, const KInputEvent& event) {
    return KPoint{event.x - editor.GetWindowPosition().x, event.y - editor.GetWindowPosition().y};
}

// A value as the steps keep it: representable in single precision.
double Stored(double value) { return static_cast<double>(static_cast<float>(value)); }

uint8_t ScaleAlpha(int32_t alpha, int32_t factor) { return static_cast<uint8_t>(((alpha + 1) * factor) >> 8); }

}  // namespace

int32_t KStepGraph::StepCount() const {
    if (count == nullptr || values == nullptr) return 0;
    return std::clamp(*count, 0, kMaxSteps);
}

void KStepGraph::Paint(KGraphEditor& editor, KDrawer& drawer) {
    const int32_t n = StepCount();
    if (n < 1) return;
    const KRect& plot = editor.GetPlotRect();
    const double xs = editor.ViewXStart();
    const double xe = editor.ViewXEnd();
    const double ys = editor.ViewYStart();
    const double ye = editor.ViewYEnd();
    if (!(xe > xs) || !(ye > ys) || !(maximum > minimum)) return;
    const double span = plot.right - (plot.left + 1);
    const double P = span / (xe - xs);
    const double m = P / n;
    if (m < 1.0) return;
    const KRect previous = drawer.GetClipRect();
    const KRect clip = previous.Intersected(KRect{plot.left + 1, plot.top + 1, plot.right - 1, plot.bottom - 1});
    if (clip.IsEmpty()) return;
    drawer.SetClipRect(clip);

    KColor colour = drawer.GetStyleColor(barColourIndex);
    const uint8_t a = ScaleAlpha(colour.Alpha(), barAlpha);
    const double K = (plot.bottom - (plot.top + 1)) / (ye - ys);
    auto row = [&](double v) {
        const int32_t up = static_cast<int32_t>((v - minimum) * K / (maximum - minimum) - K * ys);
        return std::clamp(plot.bottom - 1 - up, plot.top + 1, plot.bottom - 1);
    };
    const int32_t base = row(defaultValue);
    for (int32_t i = 0; i < n; ++i) {
        colour.SetAlpha((layoutFlags & kOneBarColour) != 0 ? a : ScaleAlpha(a, i % 2 == 0 ? 100 : 80));
        int32_t from = plot.left + 1 + static_cast<int32_t>(i * m - P * xs);
        int32_t to = plot.left + static_cast<int32_t>((i + 1) * m - P * xs);
        if (to - from + 1 >= 3) {
            ++from;
            --to;
        }
        const int32_t level = row(values[i]);
        drawer.FillRectangle(KRect{from, std::min(base, level), to, std::max(base, level)}, colour,
                             KDrawMode::AlphaBlend);
    }
    drawer.SetClipRect(previous);
}

void KStepGraph::SetStep(KGraphEditor& editor, int32_t step, double value) {
    if (step < 0 || step >= StepCount()) return;
    if (generator != nullptr && drawType >= 0)
        generator->Operations().types[static_cast<size_t>(step)] = std::clamp(drawType, 0, kShapeCount - 1);
    values[step] = Stored(value);
    KStepChange change{nullptr, this, step};
    ChangeEvent.ExecuteImmediately(&change);
    editor.Invalidate();
}

void KStepGraph::ResetStep(KGraphEditor& editor, int32_t step) { SetStep(editor, step, defaultValue); }

int32_t KStepGraph::StepAt(KGraphEditor& editor, KPoint point) const {
    const int32_t n = StepCount();
    const double xr = editor.PixelToRelativeX(point.x);
    const double at = std::floor(n * xr);
    if (!(at >= 0.0) || at >= n) return -1;
    return static_cast<int32_t>(at);
}

// 1 when handled, 0 when not, -1 when no step was hit.
int32_t KStepGraph::SetValueAt(KGraphEditor& editor, KInputEvent& event, PointerState& state, KPoint point) {
    const double width = maximum - minimum;
    if ((event.modifiers & kModifierControl) != 0) {
        if (state.locked == -1) state.locked = StepAt(editor, point);
        if (state.locked < 0 || state.locked >= StepCount()) {
            state.locked = -1;
            return -1;
        }
        const int32_t d = dragStart_.y - point.y;
        if (d == 0) return 1;
        const double v = std::clamp(values[state.locked] + d * kFinePerPixel * width, minimum, maximum);
        // The pointer goes back to where the press happened, so a fine
        // drag can go on for as long as the user likes.
        dragStart_ = editor.SetMousePosition(dragStart_, point, event.touchPointer > 0);
        SetStep(editor, state.locked, v);
        return 1;
    }
    const int32_t step = StepAt(editor, point);
    if (step < 0) return -1;
    double v = std::clamp(minimum + editor.PixelToRelativeY(point.y) * width, minimum, maximum);
    if (levels > 1 && width > 0.0) {
        const double k = std::nearbyint((v - minimum) * (levels - 1) / width);
        v = minimum + k * width / (levels - 1);
    }
    SetStep(editor, step, v);
    return 1;
}

int32_t KStepGraph::RightButtonAction(KGraphEditor& editor, KInputEvent& event, int32_t step) {
    if (step < 0) return 1;
    const bool ctrlAlone = (event.modifiers & (kModifierControl | kModifierAlt | kModifierShift)) == kModifierControl;
    if (ctrlAlone != swapRightClick) {
        ResetStep(editor, step);
        return 1;
    }
    KPopupMenu menu(&editor);
    menu.Add(KString("Default value"), KString("Resets the parameter to its default value."), kIconDefaultValue, 1);
    if (!editor.GetHelp().IsEmpty())
        menu.Add(KString("Help"), KString("Displays information about the parameter."), kIconHelp, 2);
    if (menu.ShowModal() == 1) {
        if (menu.GetResult() == 2) KControl::ShowHelpBubble(editor.GetModule(), 0, &editor);
        if (menu.GetResult() == 1) ResetStep(editor, step);
    }
    return 1;
}

int32_t KStepGraph::OnMouse(KGraphEditor& editor, KInputEvent& event) {
    if (event.code == kInputFocusLost) {
        pointers_.fill(PointerState{});
        return 0;
    }
    if (event.touchPointer < 0 || event.touchPointer >= kPointerCount) return 0;
    PointerState& state = pointers_[static_cast<size_t>(event.touchPointer)];
    const KPoint point = StepGraphPoint(editor, event);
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
        return state.right != 0 ? RightButtonAction(editor, event, StepAt(editor, point)) : 0;
    case kInputRightDown: state.right = 1; return RightButtonAction(editor, event, StepAt(editor, point));
    case kInputRightDoubleClick: return state.right != 0 ? RightButtonAction(editor, event, StepAt(editor, point)) : 0;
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

int32_t KStepGraph::GetCursor(KGraphEditor& editor, KPoint, KCursorImage*&) {
    const PointerState& mouse = pointers_[0];
    if (mouse.left != 0 || mouse.right != 0)
        return (editor.GetModifierKeys() & kModifierControl) != 0 ? kCursorHidden : kCursorDrag;
    return kCursorArrow;
}

void KStepSequenceGraph::Paint(KGraphEditor& editor, KDrawer& drawer) {
    if (generator == nullptr) {
        KStepGraph::Paint(editor, drawer);
        return;
    }
    render_.resize(kRenderLength);
    generator->RenderSteps(generator->EditSettings(), render_.data(), 1.0);
    const KRect& plot = editor.GetPlotRect();
    const KRect previous = drawer.GetClipRect();
    const KRect clip = previous.Intersected(plot);
    if (clip.IsEmpty()) return;
    drawer.SetClipRect(clip);
    KColor colour = GetColor(editor, drawer);
    if (colour.Alpha() < 1) colour.SetAlpha(1);
    const double ys = editor.ViewYStart();
    const double ye = editor.ViewYEnd();
    const double h = plot.bottom - plot.top;
    const double view = ye - ys != 0.0 ? ye - ys : 1.0;
    const int64_t columns = int64_t{plot.right} - plot.left + 1;
    KArray<KPointF> points;
    int64_t last = -1;
    float value = 0.0f;
    for (int32_t x = clip.left; x <= clip.right; ++x) {
        const int64_t k = std::clamp<int64_t>((int64_t{x} - plot.left) * kRenderLength / columns, 0, kRenderLength - 1);
        if (last < 0) {
            value = render_[static_cast<size_t>(k)];
        } else if (k > last) {
            value = render_[static_cast<size_t>(last + 1)];
            for (int64_t j = last + 2; j <= k; ++j) value = std::max(value, render_[static_cast<size_t>(j)]);
        }
        last = std::max(last, k);
        const double v = std::clamp(static_cast<double>(value), -1.0, 1.0);
        points.Add(KPointF{static_cast<double>(x), plot.bottom + h * (ys - (v + 1.0) / 2.0) / view});
    }
    const int32_t baseline = static_cast<int32_t>(std::nearbyint(plot.bottom + h * (ys - 0.5) / view));
    KColor fill = colour;
    fill.SetAlpha(ScaleAlpha(colour.Alpha(), 100));
    KColorPair colours(fill, fill);
    drawer.PaintHorizontalGraph(points, baseline, colours, KDrawMode::AlphaBlend, KPoint{0, 0});
    drawer.PaintHorizontalPolyLine(points, KPen{colour, drawer.StyleUnitsToPixelsX(2), KDrawMode::AlphaBlend},
                                   KPoint{0, 0});
    drawer.SetClipRect(previous);
}
