#include "gui/graphs/eq/KEqResponseGraph.h"

#include "core/errors/KGuard.h"
#include "dsp/eq/KEqShapeProcessor.h"
#include "gui/graphs/editor/KGraphEditor.h"
#include "gui/graphs/eq/EqGraphSupport.h"

#include <algorithm>
#include <cmath>

namespace {

uint8_t ScaledAlpha(uint8_t alpha, float factor) {
    return static_cast<uint8_t>(std::clamp(static_cast<float>(alpha) * factor, 0.0f, 255.0f));
}

}  // namespace

bool KEqShapeGraph::TakeSnapshot() {
    if (owner == nullptr || owner->sampleRate < 1.0) return false;
    bool taken = false;
    KGuardedVoid("EqShapeGraph::Paint", [&] { taken = snapshot_.TryTakeFrom(*owner, channel, soloBand); });
    return taken;
}

void KEqShapeGraph::Paint(KGraphEditor&, KDrawer&) { TakeSnapshot(); }

KEqGradientColors::KEqGradientColors(KColor base, uint8_t stopAlpha) : KColorSource(base, base), base_(base) {
    for (size_t i = 0; i < stops_.size(); ++i) {
        stops_[i] = KColor(kStops[i]);
        stops_[i].SetAlpha(stopAlpha);
    }
}

void KEqGradientColors::ScaleAlpha(float factor) {
    for (KColor& c : stops_) c.SetAlpha(ScaledAlpha(c.Alpha(), factor));
}

KColor KEqGradientColors::ColorAt(double position) const {
    const double a = std::clamp(9.0 * position, 0.0, 8.0);
    const int32_t i = std::min(static_cast<int32_t>(a), 7);
    const auto e = static_cast<uint32_t>(static_cast<uint8_t>(EqNint((a - i) * 255.0)));
    const KColor lo = stops_[static_cast<size_t>(i)], hi = stops_[static_cast<size_t>(i + 1)];
    if (e == 255) return hi;
    if (e == 0) return lo;
    uint32_t out = 0;
    for (int32_t shift = 0; shift < 32; shift += 8) {
        const uint32_t h = (hi.argb >> shift) & 255u, l = (lo.argb >> shift) & 255u;
        out |= ((h * e + l * (255u - e)) >> 8) << shift;
    }
    return KColor(out);
}

void KEqResponseGraph::GetYBounds(double& yMinimum, double& yMaximum) const {
    if (!symmetricRange) {
        yMinimum = rangeBounds[0];
        yMaximum = rangeBounds[1];
        return;
    }
    const double r = rangeValue ? *rangeValue : 24.0;
    yMinimum = -r;
    yMaximum = r;
}

void KEqResponseGraph::OnViewChanged(KGraphEditor& editor) {
    const KRect& plot = editor.GetPlotRect();
    double y0 = 0.0, y1 = 1.0;
    GetYBounds(y0, y1);
    double start = xBounds[0], span = xBounds[1] - xBounds[0];
    if (HasFlag(0x20)) {
        start += editor.ViewXStart() * span;
        span *= editor.ViewXEnd() - editor.ViewXStart();
    }
    xOffset_ = -start;
    xScale_ = (plot.right - plot.left) / span;
    xInverse_ = span / (plot.right - plot.left);
    xOrigin_ = plot.left;
    start = y0;
    span = y1 - y0;
    if (HasFlag(0x40)) {
        start += editor.ViewYStart() * span;
        span *= editor.ViewYEnd() - editor.ViewYStart();
    }
    yOffset_ = -start;
    yScale_ = (plot.top - plot.bottom) / span;
    yInverse_ = span / (plot.top - plot.bottom);
    yOrigin_ = plot.bottom;
}

void KEqResponseGraph::Paint(KGraphEditor& editor, KDrawer& drawer) {
    if (owner == nullptr) return;
    KDrawerClipScope clip(drawer, editor.GetPlotRect(), true);
    if (clip.IsEmpty()) return;
    TakeSnapshot();
    double ymin = 0.0, ymax = 1.0;
    GetYBounds(ymin, ymax);
    const double b = ToPixelY(baseline);
    KColor colour = GetColor(editor, drawer);
    if (colour.Alpha() == 0) colour.SetAlpha(1);
    const uint8_t c = colour.Alpha();

    const KRect area = drawer.GetClipRect();
    const bool split = curveFlags & kSplitFill;
    upper_.Clear(false, false);
    lower_.Clear(false, false);
    for (int32_t q = area.left; q <= area.right; ++q) {
        const double v = GetResponse(ToValueX(q));
        if (!split) {
            upper_.Add(KPoint2D{static_cast<double>(q), ToPixelY(std::clamp(v, ymin, ymax))});
        } else {
            upper_.Add(KPoint2D{static_cast<double>(q), ToPixelY(std::clamp(std::max(v, 0.0), ymin, ymax))});
            lower_.Add(KPoint2D{static_cast<double>(q), ToPixelY(std::max(std::min({v, ymax, 0.0}), ymin))});
        }
    }
    if (fillAlpha > 1e-10f) {
        if (gradientFill) {
            KEqGradientColors colours(colour,
                                      static_cast<uint8_t>(std::min(255.0f, alphaFactor * 255.0f * gradientAlpha)));
            colours.ScaleAlpha(fillAlpha);
            if (split)
                drawer.PaintHorizontalIntervalGraph(upper_, lower_, colour, KDrawMode::AlphaBlend, KPoint{0, 0});
            else
                drawer.PaintHorizontalGraph(upper_, EqNint(b), colours, KDrawMode::AlphaBlend, KPoint{0, 0});
        } else {
            KColorSource colours(colour, colour);
            colours.ScaleAlpha(fillAlpha);
            KColor base;
            colours.GetFillColor(base, 0.0f);
            if (split)
                drawer.PaintHorizontalIntervalGraph(upper_, lower_, base, KDrawMode::AlphaBlend, KPoint{0, 0});
            else
                drawer.PaintHorizontalGraph(upper_, EqNint(b), colours, KDrawMode::AlphaBlend, KPoint{0, 0});
        }
    }
    if (lineAlpha > 1e-10f) {
        KPen pen;
        pen.colour = colour;
        pen.colour.SetAlpha(static_cast<uint8_t>(std::min(255.0f, lineAlpha * c)));
        pen.width = lineWidth >= 2 ? drawer.StyleUnitsToPixelsX(lineWidth) : lineWidth;
        pen.mode = KDrawMode::AlphaBlend;
        drawer.PaintHorizontalPolyLine(upper_, pen, KPoint{0, 0});
    }
}
