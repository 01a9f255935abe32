#pragma once
// KCurveGraph: the base of graphs that map values of their own ranges onto
// the editor's view: per axis a range (0..1 unless set) and the transform
// pixel = (value + offset) x scale + origin, with the inverse scale for the
// way back, renewed whenever the view or the plot changes. It also holds the
// value a graph shows (owned by the graph's owner; none: the graph paints
// nothing and ignores input) and the id of the pointer that drags it.
#include "gui/graphs/KGraph.h"

class KCurveGraph : public KGraph {
public:
    // Flag bit of the caption: the name shown at the graph.
    static constexpr uint8_t kShowCaption = 0x10;

    struct Axis {
        double offset = 0.0;
        double scale = 1.0;
        double origin = 0.0;
        double inverse = 1.0;
        double ToPixel(double value) const { return (value + offset) * scale + origin; }
        double ToValue(double pixel) const { return (pixel - origin) * inverse - offset; }
    };

    KCurveGraph() { alphaFactor = 0.9f; }

    // The transforms from the editor's plot, view and the graph's ranges.
    void OnViewChanged(KGraphEditor& editor) override;

    const Axis& XAxis() const { return xAxis_; }
    const Axis& YAxis() const { return yAxis_; }

    double xRange[2] = {0.0, 1.0};
    double yRange[2] = {0.0, 1.0};
    double* value = nullptr;
    int32_t dragPointer = -1;

private:
    Axis xAxis_;
    Axis yAxis_;
};
