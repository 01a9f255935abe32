#include "gui/controls/meters/KHistoryGraph.h"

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

int32_t KHistoryGraph::OnViewChanged(const KGraphView& view) {
    const double zx = view.followsZoomX ? view.zoomX : 1.0;
    const double startX = view.followsZoomX ? x0_ + view.scrollX * (x1_ - x0_) : x0_;
    const double spanX = x0_ - startX + (x1_ - x0_) * zx;
    xOffset_ = -startX;
    left_ = view.plot.left;
    xScale_ = spanX != 0.0 ? (view.plot.right - view.plot.left) / spanX : 0.0;
    const double zy = view.followsZoomY ? view.zoomY : 1.0;
    const double startY = view.followsZoomY ? y0_ + view.scrollY * (y1_ - y0_) : y0_;
    const double spanY = y0_ - startY + (y1_ - y0_) * zy;
    yOffset_ = -startY;
    bottom_ = view.plot.bottom;
    yScale_ = spanY != 0.0 ? (view.plot.top - view.plot.bottom) / spanY : 0.0;
    return view.plot.bottom - view.plot.top;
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

void KHistoryGraph::BuildPoints(const KArray<float>& curve, const KRect& plot, double lift, KArray<KPointF>& points,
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
        points.Add(KPointF{x, y});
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
        KArray<KPointF> upper;
        for (const KPointF& p : points_) upper.Add(p);
        if (secondCurve) {
            drawer.PaintHorizontalIntervalGraph(upper, secondPoints_, fill, mode, origin);
        } else {
            KColorPair pair(fill, fill);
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
