#include "gui/graphs/KCurveGraph.h"

#include "gui/graphs/editor/KGraphEditor.h"

namespace {

KCurveGraph::Axis AxisFor(double rangeMin, double rangeMax, double viewStart, double viewEnd, double pixelStart,
                          double pixelExtent) {
    KCurveGraph::Axis axis;
    const double range = rangeMax - rangeMin;
    const double span = (viewEnd - viewStart) * range;
    axis.offset = -rangeMin - viewStart * range;
    axis.scale = span != 0.0 ? pixelExtent / span : 0.0;
    axis.origin = pixelStart;
    axis.inverse = axis.scale != 0.0 ? 1.0 / axis.scale : 0.0;
    return axis;
}

}  // namespace

void KCurveGraph::OnViewChanged(KGraphEditor& editor) {
    const KRect& plot = editor.GetPlotRect();
    xAxis_ = AxisFor(xRange[0], xRange[1], editor.ViewXStart(), editor.ViewXEnd(), plot.left, plot.right - plot.left);
    // Y grows upwards: the pixel origin is the plot's bottom.
    yAxis_ =
        AxisFor(yRange[0], yRange[1], editor.ViewYStart(), editor.ViewYEnd(), plot.bottom, -(plot.bottom - plot.top));
}
