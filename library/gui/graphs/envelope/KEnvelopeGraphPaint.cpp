// Painting of the envelope graph: the area under the curve, the curve, and
// while the graph takes input (and is not in drawing mode) the selection
// rectangle, the smoothing bars and markers of the points, the curvature
// handles and the hint of the mouse pointer. The envelope's lock is held
// only while the envelope is copied; the rest reads the copy.
#include "core/locks/KLockGuard.h"
#include "core/text/formatting/KStringFormatter.h"
#include "core/text/formatting/KValueText.h"
#include "gui/drawing/KDrawer.h"
#include "gui/graphs/editor/KGraphEditor.h"
#include "gui/graphs/envelope/KEnvelopeGraph.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr uint32_t kSelectedColour = 0xFF00FF00u;
constexpr uint32_t kLockedColour = 0xFFFF0000u;

KColor WithAlpha(KColor c, uint32_t alpha) {
    c.SetAlpha(static_cast<uint8_t>(alpha));
    return c;
}

// The inside of a handle: the brightest colour of the hue for a dark curve
// colour, black for a bright one.
KColor HandleFillColour(KColor cc) {
    const uint32_t m = std::max({cc.Red(), cc.Green(), cc.Blue()});
    if (m == 0) return KColor::FromArgb(cc.Alpha(), 255, 255, 255);
    if (m >= 128) return KColor::FromArgb(cc.Alpha(), 0, 0, 0);
    return KColor::FromArgb(cc.Alpha(), static_cast<uint8_t>(cc.Red() * 255u / m),
                            static_cast<uint8_t>(cc.Green() * 255u / m), static_cast<uint8_t>(cc.Blue() * 255u / m));
}

int32_t RoundPixel(double v) { return static_cast<int32_t>(std::nearbyint(v)); }

}  // namespace

KString KEnvelopeGraph::PointText(KGraphEditor& editor, const KEnvelopePoint& point) {
    KString text;
    if (valueFormatter) return valueFormatter(text, *this, point);
    const KRect& plot = editor.GetPlotRect();
    const double width = static_cast<double>(plot.right) - plot.left;
    const double height = static_cast<double>(plot.bottom) - plot.top;
    const double fx = width != 0.0 ? (mapping_.XToPixel(point.x) - plot.left) / width : 0.0;
    const double fy = height != 0.0 ? (plot.bottom - mapping_.YToPixel(point.y)) / height : 0.0;
    const double rx = editor.ViewXStart() + (editor.ViewXEnd() - editor.ViewXStart()) * fx;
    const double ry = editor.ViewYStart() + (editor.ViewYEnd() - editor.ViewYStart()) * fy;
    const double xy[2] = {editor.xRange[0] + (editor.xRange[1] - editor.xRange[0]) * rx,
                          editor.leftYRange[0] + (editor.leftYRange[1] - editor.leftYRange[0]) * ry};
    return KGraphEditor::DefaultHintText(text, &editor, xy);
}

void KEnvelopeGraph::Paint(KGraphEditor& editor, KDrawer& drawer) {
    if (!envelope_) return;
    const KRect saved = drawer.GetClipRect();
    const KRect frameClip = saved.Intersected(editor.GetFrameRectOfPlot());
    if (frameClip.IsEmpty()) return;
    KEnvelope copy;
    {
        KLockGuard hold = KLockGuard::LockIfPresent(GetEnvelopeLock(), true, false);
        if (envelope_->GetPointCount() == 0) return;
        copy.CopyFrom(*envelope_);
        envelope_->Evaluate(evaluator_, false, true);
    }
    drawer.SetClipRect(frameClip);

    const KColor c = GetColor(editor, drawer);
    const uint32_t a = c.Alpha();
    const KColor cc = WithAlpha(c, ((a + 1) * 200) >> 8);
    const KColor fill = WithAlpha(c, (((a + 1) * 100) >> 8) & 0x7F);
    const int32_t lineWidth = drawer.StyleUnitsToPixelsX(2);

    const KRect& plot = editor.GetPlotRect();
    const int32_t left = std::max(plot.left, frameClip.left);
    const int32_t right = std::min(plot.right, frameClip.right);
    const int32_t top = std::max(plot.top, frameClip.top);
    const int32_t bottom = std::min(plot.bottom, frameClip.bottom);
    if (right < left) {
        drawer.SetClipRect(saved);
        return;
    }

    // One sample per visible column.
    const int32_t n = right - left + 1;
    const double x0 = mapping_.PixelToModelX(left);
    const double step = (mapping_.PixelToModelX(right) - x0) / n;
    std::vector<double> samples(static_cast<size_t>(n));
    for (int32_t k = 0; k < n; ++k) samples[static_cast<size_t>(k)] = evaluator_.ValueAt(x0 + k * step);
    auto sampleY = [&](int32_t column) { return mapping_.YToPixel(samples[static_cast<size_t>(column - left)]); };

    // The area under the curve, clamped to the Y range.
    drawer.SetClipRect(saved.Intersected(KRect{left, top, right, bottom}));
    fillPoints_.Clear(false, false);
    for (int32_t k = 0; k < n; ++k) {
        const double v = std::clamp(samples[static_cast<size_t>(k)], copy.minY, copy.maxY);
        fillPoints_.Add(KPoint2D{static_cast<float>(left + k), static_cast<float>(mapping_.YToPixel(v))});
    }
    KColorSource fillColours(fill, fill);
    drawer.PaintHorizontalGraph(fillPoints_, RoundPixel(mapping_.YToPixel(copy.referenceValue)), fillColours,
                                KDrawMode::AlphaBlend, KPoint{0, 0});
    drawer.SetClipRect(frameClip);

    // The curve, segment by segment, through the exact point positions while the graph takes input.
    const bool input = HasFlag(kTakesInput);
    const KPen pen{cc, lineWidth, KDrawMode::AlphaBlend};
    const int32_t count = copy.GetPointCount();
    for (int32_t i = 0; i + 1 < count; ++i) {
        const KEnvelopePoint& p = copy.GetPoint(i);
        const KEnvelopePoint& q = copy.GetPoint(i + 1);
        const int32_t s0 = static_cast<int32_t>(std::floor(mapping_.XToPixel(p.x) + 0.5));
        const int32_t s1 = static_cast<int32_t>(std::floor(mapping_.XToPixel(q.x) + 0.5));
        if (s1 < 0 || s0 >= plot.right) continue;
        const int32_t from = std::clamp(s0, left, right);
        const int32_t to = std::clamp(s1, left, right);
        if (input && from == s0)
            drawer.LineToF(KPoint2D{static_cast<float>(s0), static_cast<float>(mapping_.YToPixel(p.y))}, pen);
        else
            drawer.LineToF(KPoint2D{static_cast<float>(from), static_cast<float>(sampleY(from))}, pen);
        for (int32_t column = from + 1; column <= to; ++column)
            drawer.LineToF(KPoint2D{static_cast<float>(column), static_cast<float>(sampleY(column))}, pen);
        if (input)
            drawer.LineToF(
                KPoint2D{static_cast<float>(mapping_.XToPixel(q.x)), static_cast<float>(mapping_.YToPixel(q.y))}, pen);
        drawer.EndLineStrip();
    }

    if (!copy.drawingMode && input) {
        PaintMarkers(editor, drawer, copy, cc, saved);
        PaintHint(editor, copy);
    }
    drawer.SetClipRect(saved);
}

void KEnvelopeGraph::PaintMarkers(KGraphEditor& editor, KDrawer& drawer, const KEnvelope& copy, KColor cc,
                                  const KRect& saved) {
    // The selection rectangle while one is dragged; its points show as selected.
    bool highlight = false;
    double hx0 = 0.0, hy0 = 0.0, hx1 = 0.0, hy1 = 0.0;
    for (const PointerState& state : pointers_) {
        if (state.index < 0 || state.mode != DragRectangle) continue;
        KRect rect{RoundPixel(mapping_.XToPixel(selection_[0])), RoundPixel(mapping_.YToPixel(selection_[1])),
                   RoundPixel(mapping_.XToPixel(selection_[2])), RoundPixel(mapping_.YToPixel(selection_[3]))};
        KGraphEditor::PaintSelectionRect(drawer, rect, 3);
        hx0 = std::min(selection_[0], selection_[2]) - 1e-10;
        hx1 = std::max(selection_[0], selection_[2]) + 1e-10;
        hy0 = std::min(selection_[1], selection_[3]) - 1e-10;
        hy1 = std::max(selection_[1], selection_[3]) + 1e-10;
        highlight = true;
        break;
    }

    const int32_t handleRadius = drawer.StyleUnitsToPixelsX(4);
    const int32_t pointRadius = drawer.StyleUnitsToPixelsX(3);
    const int32_t tickHeight = drawer.StyleUnitsToPixelsY(10);
    const int32_t thickness = drawer.StyleUnitsToPixelsX(3);
    const int32_t minimumHalf = drawer.StyleUnitsToPixelsX(8);
    const int32_t t = thickness / 2;
    const int32_t h = tickHeight / 2;

    drawer.SetClipRect(saved.Intersected(editor.GetOverlayRect()));
    const int32_t count = copy.GetPointCount();
    for (int32_t i = 0; i < count; ++i) {
        const KEnvelopePoint& p = copy.GetPoint(i);
        const KPoint at{RoundPixel(mapping_.XToPixel(p.x)), RoundPixel(mapping_.YToPixel(p.y))};
        if (count >= 2) {
            double sl = 0.0, sr = 0.0;
            GetEnvelopeSmoothingRange(copy, i, sl, sr);
            const int32_t leftEnd = std::min(RoundPixel(mapping_.XToPixel(sl)), at.x - minimumHalf);
            const int32_t rightEnd = std::max(RoundPixel(mapping_.XToPixel(sr)), at.x + minimumHalf);
            drawer.FillRectangle(KRect{leftEnd, at.y - t, rightEnd, at.y + t}, cc, KDrawMode::AlphaBlend);
            drawer.FillRectangle(KRect{leftEnd - t, at.y - h, leftEnd + t, at.y + h}, cc, KDrawMode::AlphaBlend);
            drawer.FillRectangle(KRect{rightEnd - t, at.y - h, rightEnd + t, at.y + h}, cc, KDrawMode::AlphaBlend);
        }
        const bool inside = highlight && p.x >= hx0 && p.x <= hx1 && p.y >= hy0 && p.y <= hy1;
        KColor colour = cc;
        if ((p.flags & kEnvelopePointSelected) || inside)
            colour = KColor(kSelectedColour);
        else if ((p.flags & kEnvelopePointLocked) || (p.flags & (kEnvelopePointFixed | kEnvelopePointProtected)) ==
                                                         (kEnvelopePointFixed | kEnvelopePointProtected))
            colour = KColor(kLockedColour);
        drawer.FillCircle(at, pointRadius, colour, KDrawMode::AlphaBlend);
    }

    drawer.SetClipRect(saved.Intersected(editor.GetFrameRectOfPlot()));
    const KColor inner = HandleFillColour(cc);
    for (int32_t i = 0; i + 1 < count; ++i) {
        if (!EnvelopeTypeHasHandle(copy.GetPoint(i).type)) continue;
        const KEnvelopeXY handle = HandleOf(copy, i);
        const KPoint at{static_cast<int32_t>(mapping_.XToPixel(handle.x)),
                        static_cast<int32_t>(mapping_.YToPixel(handle.y))};
        drawer.FillCircle(at, handleRadius, inner, KDrawMode::AlphaBlend);
        drawer.Circle(at, handleRadius, cc, KDrawMode::AlphaBlend);
    }
}

void KEnvelopeGraph::PaintHint(KGraphEditor& editor, const KEnvelope& copy) {
    const PointerState& state = pointers_[0];
    const int32_t count = copy.GetPointCount();
    auto pointAt = [&](int32_t index) -> const KEnvelopePoint* {
        return index >= 0 && index < count ? &copy.GetPoint(index) : nullptr;
    };
    KString text;
    if (state.index < 0) {
        const KPoint mouse = editor.GetLastMousePosition();
        if (const KEnvelopePoint* p = pointAt(HitTestPoint(editor, false, mouse.x, mouse.y)))
            text = PointText(editor, *p);
    } else {
        switch (state.mode) {
        case DragRectangle:
            text = KStringFormatter::Format(KString("{0}, {1}\n{2}, {3}"), editor.FormatXValue(selection_[0]),
                                            editor.FormatYValue(selection_[1]), editor.FormatXValue(selection_[2]),
                                            editor.FormatYValue(selection_[3]));
            break;
        case DragPoint:
        case DragSelection:
            if (const KEnvelopePoint* p = pointAt(state.index)) text = PointText(editor, *p);
            break;
        case DragCurvature:
            if (const KEnvelopePoint* p = pointAt(state.index)) text = p->GetCurvatureText();
            break;
        case DragLine: {
            const KEnvelopePoint* p = pointAt(state.index);
            const KEnvelopePoint* q = pointAt(state.index + 1);
            if (p && q)
                text =
                    KStringFormatter::Format(KString("A = {0}\nB = {1}"), PointText(editor, *p), PointText(editor, *q));
            break;
        }
        case DragSmoothingLeft:
        case DragSmoothingRight:
            if (const KEnvelopePoint* p = pointAt(state.index))
                text = FormatPercent(state.mode == DragSmoothingLeft ? p->smoothLeft : p->smoothRight);
            break;
        default: break;
        }
    }
    if (!text.IsEmpty()) editor.SetHint(text, 0);
}
