#include "gui/editors/generator/KHarmonicsDisplay.h"

#include "gui/controls/KControl.h"
#include "gui/controls/menus/KPopupMenu.h"
#include "gui/drawing/KDrawer.h"
#include "gui/drawing/fonts/KTextMasks.h"
#include "gui/graphs/KGraphEditor.h"
#include "gui/graphs/steps/KStepGraph.h"
#include "gui/windows/KInputEvent.h"

#include <algorithm>
#include <cmath>

namespace harmonicsdisplay {

constexpr int32_t kCursorArrow = 0;
constexpr int32_t kCursorDrag = 6;
constexpr int32_t kCursorHidden = 13;
constexpr int32_t kIconDefaultValue = 116;
constexpr int32_t kIconHelp = 30;
constexpr double kFinePerPixel = 0.001;
constexpr uint8_t kFitBottom = 16;

KPoint InEditor(const KGraphEditor& editor, const KInputEvent& event) {
    return KPoint{event.x - editor.GetWindowPosition().x, event.y - editor.GetWindowPosition().y};
}

uint8_t Scaled(int32_t alpha, int32_t factor) { return static_cast<uint8_t>(((alpha + 1) * factor) >> 8); }

}  // namespace harmonicsdisplay

namespace hd = harmonicsdisplay;

int32_t KHarmonicsGraph::HarmonicCount() const {
    if (count == nullptr || values == nullptr) return 0;
    return std::clamp(*count, 0, kMaxHarmonics);
}

KString KHarmonicsGraph::LabelText(int32_t index) {
    if (index == 0) return KString("Fundamental");
    if (!IsOctave(index)) return KString();
    int32_t octave = 0;
    while ((1 << (octave + 1)) <= index + 1) ++octave;
    return KString("+") + KString::FromInteger(octave) + KString(" oct");
}

const KRotatedTextLabel* KHarmonicsGraph::CachedLabel(int32_t index) const {
    const auto found = labels_.find(index);
    return found != labels_.end() ? found->second.get() : nullptr;
}

void KHarmonicsGraph::PaintLabel(KDrawer& drawer, int32_t index, const KRect& column, KColor base, int32_t top,
                                 int32_t bottom) {
    const KString text = LabelText(index);
    if (text.Length() == 0) return;
    std::unique_ptr<KRotatedTextLabel>& label = labels_[index];
    if (!label) label = std::make_unique<KRotatedTextLabel>();
    if (label->text != text || label->mask.Width() == 0) {
        KFont* font = drawer.GetStyleFont(0);
        if (font == nullptr) return;
        RenderTextToAlphaMask(*font, text, label->mask, true);
        label->text = text;
    }
    if (label->mask.Width() <= 0 || label->mask.Height() <= 0) return;
    const int32_t luminance = (19595 * base.Red() + 38469 * base.Green() + 7471 * base.Blue()) / 65536;
    KColor colour = luminance >= 128 ? KColor(0xFF000000u) : KColor(0xFFFFFFFFu);
    colour.SetAlpha(base.Alpha());
    KRect drawn;
    drawer.DrawBitmapFitted(drawn, KRect{column.left, top, column.right, bottom}, &label->mask,
                            KRect{0, 0, label->mask.Width() - 1, label->mask.Height() - 1}, hd::kFitBottom, colour,
                            KDrawMode::AlphaBlend, KSize{-1, 0});
}

void KHarmonicsGraph::Paint(KGraphEditor& editor, KDrawer& drawer) {
    const int32_t n = HarmonicCount();
    if (n < 1) return;
    const KRect& plot = editor.GetPlotRect();
    const double xs = editor.ViewXStart();
    const double xe = editor.ViewXEnd();
    const double ys = editor.ViewYStart();
    const double ye = editor.ViewYEnd();
    if (!(xe > xs) || !(ye > ys) || !(maximum > minimum)) return;
    const double P = (plot.right - (plot.left + 1)) / (xe - xs);
    const double m = P / n;
    if (m < 1.0) return;
    const KRect inner{plot.left + 1, plot.top + 1, plot.right - 1, plot.bottom - 1};
    const KRect previous = drawer.GetClipRect();
    const KRect clip = previous.Intersected(inner);
    if (clip.IsEmpty()) return;
    drawer.SetClipRect(clip);

    KColor bar = drawer.GetStyleColor(barColourIndex);
    const uint8_t a = hd::Scaled(bar.Alpha(), barAlpha);
    bar.SetAlpha(a);
    const KColor h = drawer.GetStyleColor(highlightColourIndex);
    KColor octave = bar;
    if (h.Alpha() > 2) {
        const int32_t w = ((h.Alpha() + 1) * 70) >> 8;
        auto mix = [w](int32_t x, int32_t y) { return static_cast<uint8_t>((x * w + y * (255 - w)) >> 8); };
        octave = KColor::FromArgb(a, mix(h.Red(), bar.Red()), mix(h.Green(), bar.Green()), mix(h.Blue(), bar.Blue()));
    }
    const KColor background = KColor::FromArgb(hd::Scaled(h.Alpha(), 100), h.Red(), h.Green(), h.Blue());

    const double K = (plot.bottom - (plot.top + 1)) / (ye - ys);
    auto row = [&](double v) {
        const double up = (v - minimum) * K / (maximum - minimum) - K * ys;
        const double y = plot.bottom - 1 - std::trunc(std::clamp(up, -1e9, 1e9));
        return static_cast<int32_t>(std::clamp(y, static_cast<double>(inner.top), static_cast<double>(inner.bottom)));
    };
    const int32_t base = row(defaultValue);
    const int32_t margin = drawer.StyleUnitsToPixelsX(5);
    for (int32_t i = 0; i < n; ++i) {
        const bool isOctave = IsOctave(i);
        KRect column{plot.left + 1 + static_cast<int32_t>(i * m - P * xs), inner.top,
                     plot.left + static_cast<int32_t>((i + 1) * m - P * xs), inner.bottom};
        if (column.right < clip.left || column.left > clip.right) continue;
        if (isOctave) drawer.FillRectangle(column, background, KDrawMode::AlphaBlend);
        KColor colour = isOctave ? octave : bar;
        const KColor labelBase = colour;
        if ((layoutFlags & kFullBarAlpha) == 0)
            colour.SetAlpha(hd::Scaled(colour.Alpha(), isOctave ? (i % 2 == 0 ? 200 : 180) : (i % 2 == 0 ? 100 : 80)));
        KRect fill = column;
        if (fill.right - fill.left + 1 >= 3) {
            ++fill.left;
            --fill.right;
        }
        const int32_t level = row(values[i]);
        fill.top = std::min(base, level);
        fill.bottom = std::max(base, level);
        drawer.FillRectangle(fill, colour, KDrawMode::AlphaBlend);
        PaintLabel(drawer, i, column, labelBase, plot.top + 1 + margin, plot.bottom - 1 - margin);
    }
    drawer.SetClipRect(previous);
}

void KHarmonicsGraph::SetHarmonic(KGraphEditor& editor, int32_t index, double value) {
    if (index < 0 || index >= HarmonicCount()) return;
    values[index] = static_cast<float>(value);
    KHarmonicChange change{nullptr, this, index};
    ChangeEvent.ExecuteImmediately(&change);
    editor.Invalidate();
}

void KHarmonicsGraph::ResetHarmonic(KGraphEditor& editor, int32_t index) { SetHarmonic(editor, index, defaultValue); }

int32_t KHarmonicsGraph::HarmonicAt(KGraphEditor& editor, KPoint point) const {
    const int32_t n = HarmonicCount();
    const double at = std::trunc(n * editor.PixelToRelativeX(point.x));
    if (!(at >= 0.0) || at >= n) return -1;
    return static_cast<int32_t>(at);
}

// 1 when handled, -1 when no harmonic was hit.
int32_t KHarmonicsGraph::SetValueAt(KGraphEditor& editor, KInputEvent& event, PointerState& state, KPoint point) {
    const double width = maximum - minimum;
    if ((event.modifiers & kModifierControl) != 0) {
        if (state.locked == -1) state.locked = HarmonicAt(editor, point);
        if (state.locked < 0 || state.locked >= HarmonicCount()) {
            state.locked = -1;
            return -1;
        }
        const int32_t d = dragStart_.y - point.y;
        if (d == 0) return 1;
        const double v = std::clamp(values[state.locked] + d * hd::kFinePerPixel * width, minimum, maximum);
        // Back to where the press happened, so a fine drag can go on.
        dragStart_ = editor.SetMousePosition(dragStart_, point, event.touchPointer > 0);
        SetHarmonic(editor, state.locked, v);
        return 1;
    }
    const int32_t index = HarmonicAt(editor, point);
    if (index < 0) return -1;
    double v = std::clamp(minimum + editor.PixelToRelativeY(point.y) * width, minimum, maximum);
    if (levels > 1 && width > 0.0) {
        const double k = std::nearbyint((v - minimum) * (levels - 1) / width);
        v = minimum + k * width / (levels - 1);
    }
    SetHarmonic(editor, index, v);
    return 1;
}

int32_t KHarmonicsGraph::RightButtonAction(KGraphEditor& editor, KInputEvent& event, int32_t index) {
    if (index < 0) return 1;
    const bool ctrlAlone = (event.modifiers & (kModifierControl | kModifierAlt | kModifierShift)) == kModifierControl;
    if (ctrlAlone != KStepGraph::swapRightClick) {
        ResetHarmonic(editor, index);
        return 1;
    }
    KPopupMenu menu(&editor);
    menu.Add(KString("Default value"), KString("Resets the parameter to its default value."), hd::kIconDefaultValue, 1);
    if (!editor.GetHelp().IsEmpty())
        menu.Add(KString("Help"), KString("Displays information about the parameter."), hd::kIconHelp, 2);
    if (menu.ShowModal() == 1) {
        if (menu.GetResult() == 2) KControl::ShowHelpBubble(editor.GetModule(), 0, &editor);
        if (menu.GetResult() == 1) ResetHarmonic(editor, index);
    }
    return 1;
}

int32_t KHarmonicsGraph::OnMouse(KGraphEditor& editor, KInputEvent& event) {
    if (event.code == kInputFocusLost) {
        pointers_.fill(PointerState{});
        return 0;
    }
    if (event.touchPointer < 0 || event.touchPointer >= kPointerCount) return 0;
    PointerState& state = pointers_[static_cast<size_t>(event.touchPointer)];
    const KPoint point = hd::InEditor(editor, event);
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
        return state.right != 0 ? RightButtonAction(editor, event, HarmonicAt(editor, point)) : 0;
    case kInputRightDown: state.right = 1; return RightButtonAction(editor, event, HarmonicAt(editor, point));
    case kInputRightDoubleClick:
        return state.right != 0 ? RightButtonAction(editor, event, HarmonicAt(editor, point)) : 0;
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

int32_t KHarmonicsGraph::GetCursor(KGraphEditor& editor, KPoint, KCursorImage*&) {
    const PointerState& mouse = pointers_[0];
    if (mouse.left != 0 || mouse.right != 0)
        return (editor.GetModifierKeys() & kModifierControl) != 0 ? hd::kCursorHidden : hd::kCursorDrag;
    return hd::kCursorArrow;
}

void KHarmonicAxisScale::Build(int32_t count) {
    Empty();
    const int32_t n = std::clamp(count, 1, KHarmonicsGraph::kMaxHarmonics);
    for (int32_t i = 0; i <= n; ++i) Append(static_cast<double>(i) / n, KString::FromInteger(i), 0);
}

KHarmonicsDisplay::KHarmonicsDisplay() = default;

KHarmonicsDisplay::~KHarmonicsDisplay() {
    for (KGraphEditor* editor : {levelsEditor, phasesEditor})
        if (editor != nullptr && editor->xScale == &axis) editor->xScale = nullptr;
}

void UpdateHarmonicAxisLabels(KHarmonicsDisplay& display, int32_t count, KControl* editor) {
    for (KGraphEditor* e : {display.levelsEditor, display.phasesEditor})
        if (e != nullptr) e->xScale = nullptr;
    display.axis.Build(count);
    for (KGraphEditor* e : {display.levelsEditor, display.phasesEditor})
        if (e != nullptr) e->xScale = &display.axis;
    if (editor != nullptr) editor->Invalidate();
}
