#include "gui/graphs/steps/KStepGraph.h"

#include "core/containers/KArray.h"
#include "gui/drawing/KDrawer.h"
#include "gui/graphs/editor/KGraphEditor.h"
#include "modulation/generator/KSignalGenerator.h"

#include <algorithm>
#include <cmath>

namespace {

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
    BarFrame f;
    if (!BeginBars(editor, drawer, n, f)) return;
    KColor colour = drawer.GetStyleColor(barColourIndex);
    const uint8_t a = ScaleAlpha(colour.Alpha(), barAlpha);
    const int32_t bottom = f.inner.bottom;
    auto row = [&](double v) {
        const int32_t up = static_cast<int32_t>((v - minimum) * f.rows / (maximum - minimum) - f.rows * f.yStart);
        return std::clamp(bottom - up, f.inner.top, bottom);
    };
    const int32_t base = row(defaultValue);
    for (int32_t i = 0; i < n; ++i) {
        colour.SetAlpha((layoutFlags & kOneBarColour) != 0 ? a : ScaleAlpha(a, i % 2 == 0 ? 100 : 80));
        int32_t from = f.inner.left + static_cast<int32_t>(i * f.width - f.scale * f.xStart);
        int32_t to = f.inner.left - 1 + static_cast<int32_t>((i + 1) * f.width - f.scale * f.xStart);
        if (to - from + 1 >= 3) {
            ++from;
            --to;
        }
        const int32_t level = row(values[i]);
        drawer.FillRectangle(KRect{from, std::min(base, level), to, std::max(base, level)}, colour,
                             KDrawMode::AlphaBlend);
    }
    drawer.SetClipRect(f.previous);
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
    KArray<KPoint2D> points;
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
        points.Add(KPoint2D{static_cast<double>(x), plot.bottom + h * (ys - (v + 1.0) / 2.0) / view});
    }
    const int32_t baseline = static_cast<int32_t>(std::nearbyint(plot.bottom + h * (ys - 0.5) / view));
    KColor fill = colour;
    fill.SetAlpha(ScaleAlpha(colour.Alpha(), 100));
    KColorSource colours(fill, fill);
    drawer.PaintHorizontalGraph(points, baseline, colours, KDrawMode::AlphaBlend, KPoint{0, 0});
    drawer.PaintHorizontalPolyLine(points, KPen{colour, drawer.StyleUnitsToPixelsX(2), KDrawMode::AlphaBlend},
                                   KPoint{0, 0});
    drawer.SetClipRect(previous);
}
