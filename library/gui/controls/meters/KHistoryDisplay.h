#pragma once
// KHistoryDisplay: the display of a meter source's history as a curve
// (KHistoryGraph), with its stored options "Visible", "Alpha" and "Color".
#include "core/containers/KAlignedArray.h"
#include "gui/controls/meters/KHistoryGraph.h"
#include "gui/controls/meters/KValueDisplay.h"

class KHistoryDisplay : public KValueDisplay {
public:
    explicit KHistoryDisplay(const KString& name);

    // Colour and alpha to the graph.
    void ApplyToGraph() override;
    // The same with the colour fitted to the background the graph is drawn
    // on (the style colour 1 of the display's style control).
    void ApplyToGraph(uint32_t background);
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

private:
    uint32_t color_ = 0;
    uint32_t colorDefault_ = 0;
    bool colorStored_ = true;
    float alpha_ = 0.5f;
    float alphaDefault_ = 0.5f;
    KHistoryGraph graph_;
    KAlignedBuffer<float> history_;
};
