#include "gui/editors/generator/KHarmonicsDisplay.h"

#include "gui/controls/KControl.h"
#include "gui/drawing/KDrawer.h"
#include "gui/drawing/fonts/KTextMasks.h"
#include "gui/graphs/editor/KGraphEditor.h"

#include <algorithm>
#include <cmath>

namespace harmonicsdisplay {

constexpr uint8_t kFitBottom = 16;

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
    BarFrame f;
    if (!BeginBars(editor, drawer, n, f)) return;
    const KRect& inner = f.inner;
    const KRect& clip = f.clip;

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

    auto row = [&](double v) {
        const double up = (v - minimum) * f.rows / (maximum - minimum) - f.rows * f.yStart;
        const double y = inner.bottom - std::trunc(std::clamp(up, -1e9, 1e9));
        return static_cast<int32_t>(std::clamp(y, static_cast<double>(inner.top), static_cast<double>(inner.bottom)));
    };
    const int32_t base = row(defaultValue);
    const int32_t margin = drawer.StyleUnitsToPixelsX(5);
    for (int32_t i = 0; i < n; ++i) {
        const bool isOctave = IsOctave(i);
        KRect column{inner.left + static_cast<int32_t>(i * f.width - f.scale * f.xStart), inner.top,
                     inner.left - 1 + static_cast<int32_t>((i + 1) * f.width - f.scale * f.xStart), inner.bottom};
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
        PaintLabel(drawer, i, column, labelBase, inner.top + margin, inner.bottom - margin);
    }
    drawer.SetClipRect(f.previous);
}

void KHarmonicsGraph::SetHarmonic(KGraphEditor& editor, int32_t index, double value) {
    if (index < 0 || index >= HarmonicCount()) return;
    values[index] = static_cast<float>(value);
    KHarmonicChange change{nullptr, this, index};
    ChangeEvent.ExecuteImmediately(&change);
    editor.Invalidate();
}

void KHarmonicsGraph::ResetHarmonic(KGraphEditor& editor, int32_t index) { SetHarmonic(editor, index, defaultValue); }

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
