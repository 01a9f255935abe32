#include "gui/graphs/KGraph.h"

#include "gui/controls/KInputEvent.h"
#include "gui/drawing/KDrawer.h"
#include "gui/graphs/editor/KGraphEditor.h"

#include <algorithm>

KGraph::~KGraph() {
    if (owner_) owner_->RemoveGraph(this);
}

KColor KGraph::GetColor(KGraphEditor&, KDrawer& drawer) {
    KColor colour = drawer.GetStyleColor(colorIndex);
    const int32_t styleAlpha = colour.Alpha();
    int32_t alpha;
    if ((customColor >> 24) != 0) {
        const auto custom =
            static_cast<int32_t>(std::clamp(static_cast<float>(customColor >> 24) * alphaFactor, 0.0f, 255.0f));
        colour = KColor(customColor);
        alpha = ((custom + 1) * styleAlpha) >> 8;
    } else {
        alpha = static_cast<int32_t>(std::clamp(static_cast<float>(styleAlpha) * alphaFactor, 0.0f, 255.0f));
    }
    // Never fully transparent: a graph stays findable on screen.
    if (alpha < 2) alpha = 1;
    colour.SetAlpha(static_cast<uint8_t>(alpha));
    return colour;
}

void KGraph::GetDefaultRange(double& xMinimum, double& xMaximum, double& yMinimum, double& yMaximum) {
    xMinimum = 0.0;
    xMaximum = 1.0;
    yMinimum = 0.0;
    yMaximum = 1.0;
}

void KGraph::NotifyChanged() {
    KGraphEventArgs args{nullptr, this};
    ChangeEvent.ExecuteImmediately(&args);
}

KPoint KGraph::EventPoint(const KGraphEditor& editor, const KInputEvent& event) {
    return KPoint{event.x - editor.GetWindowPosition().x, event.y - editor.GetWindowPosition().y};
}
