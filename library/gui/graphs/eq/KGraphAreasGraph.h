#pragma once
// Draws an EQ's named frequency areas (KGraphAreas) as coloured, outlined,
// labelled bars stacked in rows along the bottom (or top) of the plot.
#include "gui/graphs/KGraph.h"

class KGraphAreas;

class KGraphAreasGraph : public KGraph {
public:
    explicit KGraphAreasGraph(KGraphAreas& areas) : areas_(areas) {}
    // Under the areas' lock for the whole paint.
    void Paint(KGraphEditor& editor, KDrawer& drawer) override;

private:
    KGraphAreas& areas_;
};
