#pragma once
// KMeterGraph: the graph object of a meter display that marks the column
// its history is being written to: a band 5 style units wide ending at the
// column, fading in from the left, in the graph's colour at a little under
// half its alpha.
#include "gui/graphs/KGraph.h"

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
