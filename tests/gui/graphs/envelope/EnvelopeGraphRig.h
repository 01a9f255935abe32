#pragma once
// What the envelope graph tests share: a graph in a plain editor of
// 201 x 101 pixels, so that the envelope's 0..1 ranges map to 200 x 100
// pixels (x = 200 X, y = 100 - 100 Y), and the pixel of a model point.
#include "../GraphTestSupport.h"
#include "gui/graphs/envelope/KEnvelopeGraph.h"

#include <initializer_list>
#include <utility>

namespace envelopetest {

struct GraphRig {
    explicit GraphRig(int32_t width = 201, int32_t height = 101) : rig(width, height) {}

    // Replaces the points by (x, y) pairs with the default point settings.
    void SetPoints(std::initializer_list<std::pair<double, double>> points) {
        KEnvelope& e = Envelope();
        e.FreePoints();
        for (const auto& [x, y] : points) e.AddPoint(KEnvelopePoint(x, y, 0.0));
        e.Changed();
    }
    // Adds the graph to the editor once the envelope is set up.
    void Attach() { rig.editor.AddGraph(&graph, true); }

    KEnvelope& Envelope() { return *graph.GetEnvelope(); }
    KPoint Pixel(double x, double y) const {
        const KEnvelopeViewMapping& m = graph.GetMapping();
        return KPoint{static_cast<int32_t>(m.XToPixel(x)), static_cast<int32_t>(m.YToPixel(y))};
    }
    int32_t Send(int32_t code, KPoint at, uint8_t modifiers = 0, int32_t wheel = 0, int32_t key = 0) {
        return graphtest::Send(rig.editor, code, at.x, at.y, modifiers, wheel, key);
    }

    graphtest::EditorRig rig;
    KEnvelopeGraph graph;
};

}  // namespace envelopetest
