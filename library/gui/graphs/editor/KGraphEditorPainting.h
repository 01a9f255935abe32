#pragma once
// What the graph editor's paint files share: the colours of one paint and
// the one-pixel grid lines.
#include "gui/drawing/KDrawer.h"
#include "gui/graphs/editor/KGraphEditor.h"

#include <algorithm>

struct KGraphEditor::PaintColours {
    KFont* font = nullptr;
    KColor style1;
    uint32_t label = 0;
    uint32_t major = 0;
    uint32_t minor = 0;
};

inline uint32_t GraphColorWithAlpha(uint32_t colour, int32_t alpha) {
    return (colour & 0x00FFFFFFu) | (static_cast<uint32_t>(std::clamp(alpha, 0, 255)) << 24);
}

inline void GraphHorizontalLine(KDrawer& drawer, int32_t y, int32_t left, int32_t right, uint32_t colour) {
    drawer.FillRectangle(KRect{std::min(left, right), y, std::max(left, right), y}, KColor(colour),
                         KDrawMode::AlphaBlend);
}

inline void GraphVerticalLine(KDrawer& drawer, int32_t x, int32_t top, int32_t bottom, uint32_t colour) {
    drawer.FillRectangle(KRect{x, std::min(top, bottom), x, std::max(top, bottom)}, KColor(colour),
                         KDrawMode::AlphaBlend);
}
