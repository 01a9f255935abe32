#pragma once
// KHistoryGraph: a meter's history drawn as a curve over its plot: the values
// of one ring history (and optionally a second one, drawn 2 pixels higher),
// oldest first, stretched over the plot's width, with a filled area down to
// the baseline (or between the two curves), the line and optional dots.
//
// The graph maps values 0..1 in both directions (its view range) to the plot
// of the view it is shown in; OnViewChanged takes the plot and its zoom.
#include "core/containers/KAlignedArray.h"
#include "core/containers/KArray.h"
#include "gui/drawing/colors/KColor.h"
#include "gui/drawing/geometry/KRect.h"

#include <cstdint>

class KDrawer;

// What a graph takes of the view showing it: the plot (inclusive pixels) and,
// per direction, whether the graph follows the view's zoom with its factor
// and scroll fraction.
struct KHistoryGraphView {
    KRect plot;
    bool followsZoomX = false;
    bool followsZoomY = false;
    double zoomX = 1.0;
    double zoomY = 1.0;
    double scrollX = 0.0;
    double scrollY = 0.0;
};

class KHistoryGraph {
public:
    // The curve from a history ring and its write position (null: none).
    void SetHistory(const float* values, int32_t length, int32_t position);
    void SetSecondHistory(const float* values, int32_t length, int32_t position);
    // The curves, oldest first (the values from the write position to the
    // end, then those before it); a history of length 0 gives one value 0.
    void CopyHistory();
    // The mapping for the view; answers the plot's height in pixels.
    int32_t OnViewChanged(const KHistoryGraphView& view);
    void Paint(KDrawer& drawer, const KRect& plot);
    // The colour the graph paints with: its own red, green and blue when its
    // own colour has an alpha, else the style colour of its id; the alpha
    // scaled by the graph's alpha, at least 1.
    KColor GetColor(KDrawer& drawer) const;

    const KArray<float>& Curve() const { return curve_; }

    int32_t colorId = 1;
    uint32_t color = 0x00FFFFFFu;
    float alpha = 1.0f;
    float lineAlpha = 1.0f;
    int32_t lineWidth = 2;
    float fillAlpha = 0.3f;
    float dotAlpha = 0.0f;
    int32_t dotSize = 4;
    bool secondCurve = false;
    double baseline = 0.0;

private:
    struct Source {
        const float* values = nullptr;
        int32_t length = 0;
        int32_t position = 0;
    };
    static void Linearise(const Source& source, KArray<float>& curve);
    // One direction of the view: the offset and the pixels per value over
    // pixels (negative upwards), following the view's zoom when asked.
    static void MapAxis(double v0, double v1, bool follows, double zoom, double scroll, int32_t pixels, double& offset,
                        double& scale);
    void BuildPoints(const KArray<float>& curve, const KRect& plot, double lift, KArray<KPoint2D>& points,
                     bool collectDots);

    double x0_ = 0.0, y0_ = 0.0, x1_ = 1.0, y1_ = 1.0;
    Source first_;
    Source second_;
    KArray<float> curve_;
    KArray<float> secondCurve_;
    double xOffset_ = 0.0, xScale_ = 1.0;
    int32_t left_ = 0;
    double yOffset_ = 0.0, yScale_ = -1.0;
    int32_t bottom_ = 0;
    KArray<KPoint2D> points_;
    KArray<KPoint2D> secondPoints_;
    KArray<KPoint> dots_;
};
