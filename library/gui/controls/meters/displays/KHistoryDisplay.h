#pragma once
// KHistoryDisplay: the display of a meter source's history as a curve
// (KHistoryGraph), with its stored options "Visible", "Alpha" and "Color".
#include "core/containers/KAlignedArray.h"
#include "gui/controls/meters/displays/KValueDisplay.h"
#include "gui/controls/meters/graphs/KHistoryGraph.h"

class KHistoryDisplay : public KValueDisplay {
public:
    explicit KHistoryDisplay(const KString& name);

    // Colour and alpha to the graph.
    void ApplyToGraph() override;
    // The same with the colour fitted to the background the graph is drawn
    // on (the style colour 1 of the display's style control).
    void ApplyToGraph(uint32_t background);
    // The display's settings to its graph before it paints. With the owner
    // switched off the graph is hidden and nothing else changes; otherwise
    // it is shown while the display is visible and enabled, and takes the
    // colour (fitted to the background when one is given) and alpha, the
    // level pair as fill and line opacity, the line width, the dot size (dots
    // drawn only above 0) and the source's current value as the level its
    // fill reaches to.
    void SyncGraph(bool ownerEnabled, bool enabled, const uint32_t* background);
    bool IsGraphShown() const { return graphShown_; }
    // Clears the source's history.
    void ResetSource() override;
    void Store(KXmlNode& node, const KStoreContext& context) override;
    // "Visible", "Alpha" and "Color" back to their defaults (a state that
    // holds nothing of the display).
    void RestoreDefaults();
    // The source's history at length n, copied and handed to the graph.
    void UpdateHistory(int32_t length);

    KHistoryGraph& Graph() { return graph_; }
    // 0xAARRGGBB; alpha 0: the style colour of the graph's id.
    void SetColor(uint32_t color) { color_ = colorDefault_ = color; }
    uint32_t GetColor() const { return color_; }
    void SetColorStored(bool stored) { colorStored_ = stored; }
    float GetAlpha() const { return alpha_; }
    void SetAlpha(float alpha) { alpha_ = alpha; }

    // Read by the meter displays that show this history.
    float levelA = 0.5f;
    float levelB = 1.0f;
    int32_t levelMode = 1;
    int32_t lineWidth = 2;
    int32_t dotSize = 0;

private:
    uint32_t color_ = 0;
    uint32_t colorDefault_ = 0;
    bool colorStored_ = true;
    float alpha_ = 0.5f;
    float alphaDefault_ = 0.5f;
    bool graphShown_ = true;
    KHistoryGraph graph_;
    KAlignedBuffer<float> history_;
};
