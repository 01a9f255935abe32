#include "gui/graphs/meters/KMeterGraph.h"

#include <memory>

#include "gui/drawing/KDrawer.h"
#include "gui/graphs/editor/KGraphEditor.h"
#include "plugin/meters/KTimeGraph.h"

int32_t KMeterGraph::GetColumn() const { return display_ != nullptr ? display_->GetColumn() : column_; }

void KMeterGraph::Paint(KGraphEditor& editor, KDrawer& drawer) {
    const KRect& plot = editor.GetPlotRect();
    if (plot.right < plot.left || plot.bottom < plot.top) return;
    const KColor colour = GetColor(editor, drawer);
    KColor clear = colour;
    clear.SetAlpha(0);
    KColor band = colour;
    band.SetAlpha(static_cast<uint8_t>((colour.Alpha() + 1) * 120 / 256));
    const int32_t w = drawer.StyleUnitsToPixelsX(5);
    const int32_t x = plot.left + GetColumn();
    drawer.FillRectangleGradient(KRect{x - w, plot.top, x, plot.bottom}, clear, band, 1, KDrawMode::AlphaBlend);
}

KMeterDisplayGraphSet::KMeterDisplayGraphSet(KTimeGraph& display) : sweep(&display) {
    for (size_t i = 0; i < guides.size(); ++i) {
        guides[i].value = &display.Settings().guides[i];
        guides[i].colorIndex = kGuideColour;
    }
}

KMeterDisplayGraphSet& KMeterDisplayGraphSet::Attach(KTimeGraph& display) {
    auto set = std::make_unique<KMeterDisplayGraphSet>(display);
    KMeterDisplayGraphSet& result = *set;
    display.SetGraphs(std::move(set));
    return result;
}
