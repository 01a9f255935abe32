#pragma once
// KMeterGraph: the graph object of a meter display that marks the column
// its history is being written to: a band 5 style units wide ending at the
// column, fading in from the left, in the graph's colour at a little under
// half its alpha.
#include <array>

#include "gui/graphs/KGraph.h"
#include "gui/graphs/KLineMarkerGraph.h"
#include "gui/graphs/scales/KMeterScale.h"
#include "plugin/meters/KDisplaySource.h"

class KTimeGraph;

class KMeterGraph : public KGraph {
public:
    // Reads its column from the display (without one: its own column).
    explicit KMeterGraph(const KTimeGraph* display = nullptr) : display_(display) {}

    void Paint(KGraphEditor& editor, KDrawer& drawer) override;

    int32_t GetColumn() const;
    void SetColumn(int32_t column) { column_ = column; }

private:
    const KTimeGraph* display_;
    int32_t column_ = 0;
};

// The graph objects of a meter display's graph view: the column mark, the
// four guide lines (each bound to one of the display's guide values, drawn
// in style colour 2) and the axis scales of the two level axes. The display
// owns them (Attach); the graph editor only shows them.
class KMeterDisplayGraphSet : public KMeterDisplayGraphs {
public:
    static constexpr int32_t kGuideColour = 2;

    explicit KMeterDisplayGraphSet(KTimeGraph& display);
    // Builds the set for display and hands it over; answers the set.
    static KMeterDisplayGraphSet& Attach(KTimeGraph& display);

    KMeterGraph sweep;
    std::array<KHorizontalLineGraph, 4> guides;
    std::array<KMeterScale, 2> levelAxes;
};
