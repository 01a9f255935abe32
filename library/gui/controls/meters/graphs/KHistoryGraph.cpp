#include "gui/controls/meters/graphs/KHistoryGraph.h"

#include "gui/drawing/KDrawer.h"

#include <algorithm>
#include <cmath>

namespace {

uint8_t ScaledAlpha(float factor, uint8_t alpha) {
    return static_cast<uint8_t>(std::clamp(factor * alpha, 0.0f, 255.0f));
}

KColor WithAlpha(KColor colour, uint8_t alpha) {
    colour.SetAlpha(alpha);
    return colour;
}

}  // namespace

void KHistoryGraph::SetHistory(const float* values, int32_t length, int32_t position) {
    first_ = Source{values, values != nullptr ? std::max(length, 0) : 0, position};
}

void KHistoryGraph::SetSecondHistory(const float* values, int32_t length, int32_t position) {
    second_ = Source{values, values != nullptr ? std::max(length, 0) : 0, position};
}

void KHistoryGraph::Linearise(const Source& source, KArray<float>& curve) {
    curve.Clear(false, false);
    if (source.length < 1) {
        curve.Add(0.0f);
        return;
    }
    const int32_t from = source.position >= 0 && source.position < source.length ? source.position : 0;
    for (int32_t i = from; i < source.length; ++i) curve.Add(source.values[i]);
    for (int32_t i = 0; i < from; ++i) curve.Add(source.values[i]);
}

void KHistoryGraph::CopyHistory() {
    Linearise(first_, curve_);
    if (second_.values != nullptr) Linearise(second_, secondCurve_);
}

int32_t KHistoryGraph::OnViewChanged(const KHistoryGraphView& view) {
    MapAxis(x0_, x1_, view.followsZoomX, view.zoomX, view.scrollX, view.plot.right - view.plot.left, xOffset_, xScale_);
    left_ = view.plot.left;
    MapAxis(y0_, y1_, view.followsZoomY, view.zoomY, view.scrollY, view.plot.top - view.plot.bottom, yOffset_, yScale_);
    bottom_ = view.plot.bottom;
    return view.plot.bottom - view.plot.top;
}

void KHistoryGraph::MapAxis(double v0, double v1, bool follows, double zoom, double scroll, int32_t pixels,
                            double& offset, double& scale) {
    const double start = follows ? v0 + scroll * (v1 - v0) : v0;
    const double span = v0 - start + (v1 - v0) * (follows ? zoom : 1.0);
    offset = -start;
    scale = span != 0.0 ? pixels / span : 0.0;
}

KColor KHistoryGraph::GetColor(KDrawer& drawer) const {
    const KColor style = drawer.GetStyleColor(colorId);
    const KColor own(color);
    KColor result;
    int32_t a;
    if (own.Alpha() != 0) {
        result = own;
        a = ((static_cast<int32_t>(std::min(255.0f, own.Alpha() * alpha)) + 1) * style.Alpha()) / 256;
    } else {
        result = style;
        a = static_cast<int32_t>(std::min(255.0f, style.Alpha() * alpha));
    }
    result.SetAlpha(static_cast<uint8_t>(std::max(a, 1)));
    return result;
}

void KHistoryGraph::BuildPoints(const KArray<float>& curve, const KRect& plot, double lift, KArray<KPoint2D>& points,
                                bool collectDots) {
    points.Clear(false, false);
    const int32_t width = plot.right - plot.left + 1;
    const int32_t n = std::min(curve.Count(), width);
    const double step = n < 1 ? 1.0 : static_cast<double>(width) / n;
    const double baselineRow = std::nearbyint((baseline + yOffset_) * yScale_ + bottom_);
    const double low = std::min(y0_, y1_), high = std::max(y0_, y1_);
    for (int32_t i = 0; i < n; ++i) {
        const double v = std::clamp(static_cast<double>(curve[i]), low, high);
        const double y = bottom_ + yScale_ * (v + yOffset_) - lift;
        const double x = plot.left + i * step;
        points.Add(KPoint2D{x, y});
        // A dot sits on its point of the curve, also where a short history
        // is stretched over the plot.
        if (collectDots && dotAlpha > 0.0f && std::nearbyint(y) != baselineRow)
            dots_.Add(KPoint{static_cast<int32_t>(std::nearbyint(x)), static_cast<int32_t>(std::nearbyint(y))});
    }
}

void KHistoryGraph::Paint(KDrawer& drawer, const KRect& plot) {
    const KRect area = drawer.GetClipRect().Intersected(plot);
    if (area.IsEmpty()) return;
    KDrawerClipScope clip(drawer, area, false);
    dots_.Clear(false, false);
    BuildPoints(curve_, plot, 0.0, points_, true);
    if (secondCurve) BuildPoints(secondCurve_, plot, 2.0, secondPoints_, false);
    const KColor colour = GetColor(drawer);
    const KPoint origin{0, 0};
    const KDrawMode mode = KDrawMode::AlphaBlend;
    if (fillAlpha > 1e-10f) {
        const KColor fill = WithAlpha(colour, ScaledAlpha(fillAlpha, colour.Alpha()));
        KArray<KPoint2D> upper;
        for (const KPoint2D& p : points_) upper.Add(p);
        if (secondCurve) {
            drawer.PaintHorizontalIntervalGraph(upper, secondPoints_, fill, mode, origin);
        } else {
            KColorSource pair(fill, fill);
            const auto row = static_cast<int32_t>(std::nearbyint((baseline + yOffset_) * yScale_ + bottom_));
            drawer.PaintHorizontalGraph(upper, row, pair, mode, origin);
        }
    }
    if (lineAlpha > 1e-10f) {
        KPen pen;
        pen.colour = WithAlpha(colour, ScaledAlpha(lineAlpha, colour.Alpha()));
        pen.width = lineWidth > 1 ? drawer.StyleUnitsToPixelsX(lineWidth) : lineWidth;
        pen.mode = mode;
        drawer.PaintHorizontalPolyLine(points_, pen, origin);
        if (secondCurve) drawer.PaintHorizontalPolyLine(secondPoints_, pen, origin);
    }
    if (dotAlpha > 1e-10f) {
        const int32_t radius = drawer.StyleUnitsToPixelsX(dotSize);
        const KColor dot = WithAlpha(colour, ScaledAlpha(dotAlpha, colour.Alpha()));
        for (const KPoint& p : dots_) drawer.FillCircle(p, radius, dot, mode);
    }
}
