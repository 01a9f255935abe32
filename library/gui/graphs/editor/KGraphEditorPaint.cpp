// The graph editor's paint pass: axis lines, labels and grid (from a scale
// or built in), diagonals, the graphs, the crosshair, the hint and the zoom
// rectangle; and the hint and label boxes that graphs share.
#include "core/errors/KGuard.h"
#include "core/locks/KLockGuard.h"
#include "gui/drawing/fonts/KFont.h"
#include "gui/graphs/KGraphText.h"
#include "gui/graphs/editor/KGraphEditor.h"
#include "gui/graphs/editor/KGraphEditorPainting.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr uint8_t kLeftMiddle = 0x18;
constexpr uint8_t kRightMiddle = 0x1A;
constexpr uint8_t kCentred = 0x19;
constexpr uint8_t kBottomRight = 0x16;
constexpr uint8_t kTopRight = 0x12;
constexpr uint8_t kBottomLeft = 0x14;
constexpr uint8_t kTopLeft = 0x10;

KRect Normalised(KRect r) {
    if (r.left > r.right) std::swap(r.left, r.right);
    if (r.top > r.bottom) std::swap(r.top, r.bottom);
    return r;
}

}  // namespace

uint32_t KGraphEditor::ContrastColor(uint32_t colour) {
    const uint32_t r = (colour >> 16) & 0xFF, g = (colour >> 8) & 0xFF, b = colour & 0xFF;
    const uint32_t m = std::max({r, g, b});
    const uint32_t t = m < 128 ? 255 : 0;
    uint32_t nr = t, ng = t, nb = t;
    if (m > 0) {
        nr = r * t / m;
        ng = g * t / m;
        nb = b * t / m;
    }
    return (colour & 0xFF000000u) | (nr << 16) | (ng << 8) | nb;
}

// ---- the pass

void KGraphEditor::PaintContent(KDrawer& drawer) {
    if (plot_.IsEmpty()) return;
    KControlEventArgs before{nullptr, this};
    OnBeforePaint.ExecuteImmediately(&before);

    PaintColours c;
    c.font = drawer.GetStyleFont(3);
    c.style1 = drawer.GetStyleColor(1);
    const int32_t a1 = c.style1.Alpha();
    const uint32_t contrast = ContrastColor(c.style1.argb);
    c.label = (labelColor >> 24) != 0 ? labelColor
                                      : GraphColorWithAlpha(c.style1.argb, ((a1 + 1) * drawer.GetStyleMetric(40)) >> 8);
    if ((gridColor >> 24) != 0) {
        c.major = gridColor;
        c.minor = GraphColorWithAlpha(gridColor, static_cast<int32_t>(((gridColor >> 24) + 1) / 2));
    } else {
        c.major = GraphColorWithAlpha(contrast, ((a1 + 1) * drawer.GetStyleMetric(38)) >> 8);
        c.minor = GraphColorWithAlpha(contrast, ((a1 + 1) * drawer.GetStyleMetric(39)) >> 8);
    }
    pixelSpacingX_ = std::max(1, drawer.StyleUnitsToPixelsX(xLabelSpacing));
    pixelSpacingY_ = std::max(1, drawer.StyleUnitsToPixelsY(yLabelSpacing));

    // A failing scale or formatter costs the axes of this paint, never the graphs.
    KGuardedVoid("KGraphEditor::Paint axes", [&] { PaintAxes(drawer, c); });

    hintText_ = KString();
    mouse_ = GetMousePosition();
    PaintGraphs(drawer);

    const bool inside = plot_.Contains(mouse_);
    if (inside && ((axisFlags & kVerticalCrosshair) || (crosshairFlags & kHorizontalCrosshair))) {
        const uint32_t colour = GraphColorWithAlpha(c.style1.argb, (a1 * 80 + 80) >> 8);
        if (crosshairFlags & kHorizontalCrosshair)
            GraphHorizontalLine(drawer, mouse_.y, plot_.left, plot_.right, colour);
        if (axisFlags & kVerticalCrosshair) GraphVerticalLine(drawer, mouse_.x, plot_.top, plot_.bottom, colour);
    }
    if (!hintText_.IsEmpty()) {
        PaintHint(drawer, hintText_, hintColor, hintPosition);
    } else if ((axisFlags & kValueHint) && inside) {
        const double rx = MouseX(mouse_), ry = MouseY(mouse_);
        const double xy[2] = {xRange[0] + (xRange[1] - xRange[0]) * rx,
                              leftYRange[0] + (leftYRange[1] - leftYRange[0]) * ry};
        KString text;
        hintFormatter_(text, this, xy);
        uint32_t automatic = 0;
        PaintHint(drawer, text, automatic, KPoint{kUnsetHintPosition, kUnsetHintPosition});
    }
    if (displayFlags & kRectangleZoomRunning) {
        KRect zoom{static_cast<int32_t>(std::nearbyint(RelativeToPixelX(dragAnchor_[0]))),
                   static_cast<int32_t>(std::nearbyint(RelativeToPixelY(dragAnchor_[1]))),
                   static_cast<int32_t>(std::nearbyint(RelativeToPixelX(dragEnd_[0]))),
                   static_cast<int32_t>(std::nearbyint(RelativeToPixelY(dragEnd_[1])))};
        PaintSelectionRect(drawer, zoom, 4);
    }
}

void KGraphEditor::PaintAxes(KDrawer& drawer, const PaintColours& c) {
    if (axisFlags & kAxisLines) {
        const KPen pen{KColor(c.label), 1, KDrawMode::AlphaBlend};
        drawer.Line(KPoint{plot_.left, plot_.bottom}, KPoint{plot_.right, plot_.bottom}, pen);
        drawer.Line(KPoint{plot_.left, plot_.top}, KPoint{plot_.left, plot_.bottom}, pen);
    }
    xSnap_.clear();
    ySnap_.clear();
    xSnapSorted_ = ySnapSorted_ = false;
    {
        // Shared with whoever rebuilds the scales meanwhile; the graphs paint without it.
        KLockGuard hold = KLockGuard::LockIfPresent(paintLock, true, true);
        if (!PaintScaleAxis(drawer, c, 0)) PaintBuiltInX(drawer, c);
        if (!PaintScaleAxis(drawer, c, 1)) PaintBuiltInLeftY(drawer, c);
        if (!PaintScaleAxis(drawer, c, 2)) PaintBuiltInRightY(drawer, c);
    }
    if (axisFlags & (kRisingDiagonal | kFallingDiagonal)) {
        KDrawerClipScope clip(drawer, plot_, true);
        if (!clip.IsEmpty()) {
            const KPen pen{KColor(c.major), 1, KDrawMode::AlphaBlend};
            auto at = [&](double x, double y) { return KPoint2D{RelativeToPixelX(x), RelativeToPixelY(y)}; };
            if (axisFlags & kRisingDiagonal)
                drawer.Line(at(xRange[0], leftYRange[0]), at(xRange[1], leftYRange[1]), pen);
            if (axisFlags & kFallingDiagonal)
                drawer.Line(at(xRange[0], leftYRange[1]), at(xRange[1], leftYRange[0]), pen);
        }
    }
}

void KGraphEditor::PaintBuiltInX(KDrawer& drawer, const PaintColours& c) {
    const KRect whole = ControlRect();
    const int32_t w = plot_.right - plot_.left + 1;
    if (displayFlags & kXLabels) {
        const double j = xRange[0] + (xRange[1] - xRange[0]) * xStart_.Get();
        const double s = xRange[0] + (xRange[1] - xRange[0]) * xEnd_.Get();
        const KRect band{plot_.left, plot_.bottom + 1, plot_.right, whole.bottom};
        GraphTextOut(drawer, c.font, band, FormatXValue(j), kLeftMiddle, KColor(c.label));
        GraphTextOut(drawer, c.font, band, FormatXValue(s), kRightMiddle, KColor(c.label));
        const int32_t n = w / pixelSpacingX_;
        for (int32_t k = 1; k < n; ++k) {
            const int32_t p = plot_.left + w * k / n;
            GraphTextOut(drawer, c.font, KRect{p - xLabelSpacing, plot_.bottom + 1, p + xLabelSpacing, whole.bottom},
                         FormatXValue(j + k * (s - j) / n), kCentred, KColor(c.label));
        }
    }
    if (axisFlags & kXGrid) {
        const int32_t n = (w / pixelSpacingX_) * xMinorDivisions * std::max(1, pixelSpacingX_ / pixelSpacingY_);
        int32_t counter = 0;
        for (int32_t l = 1; l < n; ++l) {
            const bool major = ++counter == xMinorDivisions;
            if (major) counter = 0;
            GraphVerticalLine(drawer, plot_.left + w * l / n, plot_.top, plot_.bottom, major ? c.major : c.minor);
        }
    }
}

void KGraphEditor::PaintBuiltInLeftY(KDrawer& drawer, const PaintColours& c) {
    const KRect whole = ControlRect();
    const int32_t h = plot_.bottom - plot_.top + 1;
    if (displayFlags & kLeftLabels) {
        double low = leftYRange[0], high = leftYRange[1];
        if (displayFlags & kLeftLabelsFollowView) {
            low = leftYRange[0] + (leftYRange[1] - leftYRange[0]) * yStart_.Get();
            high = leftYRange[0] + (leftYRange[1] - leftYRange[0]) * yEnd_.Get();
        }
        const KRect band{whole.left, plot_.top, plot_.left - 4, plot_.bottom};
        GraphTextOut(drawer, c.font, band, FormatYValue(low), kBottomRight, KColor(c.label));
        GraphTextOut(drawer, c.font, band, FormatYValue(high), kTopRight, KColor(c.label));
        const int32_t n = h / pixelSpacingY_;
        for (int32_t k = 1; k < n; ++k) {
            const int32_t y = plot_.bottom - h * k / n;
            GraphTextOut(drawer, c.font, KRect{whole.left, y - 10, plot_.left - 4, y + 10},
                         FormatYValue(low + k * (high - low) / n), kRightMiddle, KColor(c.label));
        }
    }
    if (axisFlags & kYGrid) {
        const int32_t n = (h / pixelSpacingY_) * yMinorDivisions * std::max(1, pixelSpacingY_ / pixelSpacingX_);
        int32_t counter = 0;
        for (int32_t l = 1; l < n; ++l) {
            const bool major = ++counter == yMinorDivisions;
            if (major) counter = 0;
            GraphHorizontalLine(drawer, plot_.bottom - h * l / n, plot_.left, plot_.right, major ? c.major : c.minor);
        }
    }
}

void KGraphEditor::PaintBuiltInRightY(KDrawer& drawer, const PaintColours& c) {
    if (!(displayFlags & kRightLabels)) return;
    const KRect whole = ControlRect();
    const int32_t h = plot_.bottom - plot_.top + 1;
    double low = rightYRange[0], high = rightYRange[1];
    if (axisFlags & kRightLabelsFollowView) {
        low = rightYRange[0] + (rightYRange[1] - rightYRange[0]) * yStart_.Get();
        high = rightYRange[0] + (rightYRange[1] - rightYRange[0]) * yEnd_.Get();
    }
    const KRect band{plot_.right + 4, plot_.top, whole.right, plot_.bottom};
    GraphTextOut(drawer, c.font, band, FormatRightYValue(low), kBottomLeft, KColor(c.label));
    GraphTextOut(drawer, c.font, band, FormatRightYValue(high), kTopLeft, KColor(c.label));
    const int32_t n = h / pixelSpacingY_;
    for (int32_t k = 1; k < n; ++k) {
        const int32_t y = plot_.bottom - h * k / n;
        GraphTextOut(drawer, c.font, KRect{plot_.right + 4, y - 10, whole.right, y + 10},
                     FormatRightYValue(low + k * (high - low) / n), kLeftMiddle, KColor(c.label));
    }
}

void KGraphEditor::PaintGraphs(KDrawer& drawer) {
    // From the last to the first: the first graph added lies on top.
    bool anyTop = false;
    for (size_t i = graphs_.size(); i-- > 0;) {
        KGraph* graph = graphs_[i];
        if (graph->HasFlag(KGraph::kTopLayer)) anyTop = true;
        if (graph->IsVisible() && !graph->overlay_ && !graph->HasFlag(KGraph::kTopLayer)) graph->Paint(*this, drawer);
    }
    if (!anyTop) return;
    for (size_t i = graphs_.size(); i-- > 0;) {
        KGraph* graph = graphs_[i];
        if (graph->HasFlag(KGraph::kVisible | KGraph::kTopLayer) && !graph->overlay_) graph->Paint(*this, drawer);
    }
}

// ---- boxes

KRect KGraphEditor::PlaceLabelBox(KDrawer& drawer, KPoint point, KSize size, bool offsetX, bool offsetY) const {
    const int32_t dx = offsetX ? drawer.StyleUnitsToPixelsX(20) : 0;
    const int32_t dy = offsetY ? drawer.StyleUnitsToPixelsY(20) : 0;
    int32_t top = std::max(point.y, plot_.top) + dy;
    if (top + size.height > plot_.bottom)
        top = std::max(plot_.top, std::min(point.y, plot_.bottom) - size.height - 1 - dy);
    int32_t left = std::max(point.x, plot_.left) + dx;
    if (left + size.width > plot_.right)
        left = std::max(plot_.left, std::min(point.x, plot_.right) - size.width - 1 - dx);
    return KRect{left, top, left + size.width - 1, top + size.height - 1};
}

void KGraphEditor::PaintHint(KDrawer& drawer, const KString& text, uint32_t& colour, KPoint position) {
    KFont* font = drawer.GetStyleFont(-1);
    KSize size = font ? font->GetTextSize(text) : KSize{0, 0};
    size.width += 4;
    size.height += 4;
    const KRect box = position.x == kUnsetHintPosition ? PlaceLabelBox(drawer, mouse_, size, true, true)
                                                       : PlaceLabelBox(drawer, position, size, false, false);
    if ((colour >> 24) == 0) colour = ContrastColor(drawer.GetStyleColor(1).argb);
    const uint32_t contrast = ContrastColor(colour);
    const uint32_t r = (contrast >> 16) & 0xFF, g = (contrast >> 8) & 0xFF, b = contrast & 0xFF;
    const uint32_t grey = (38469 * g + 7471 * b + 19595 * r) >> 16;
    const uint32_t boxColour = (colour & 0xFF000000u) | (grey << 16) | (grey << 8) | grey;
    PaintLabelBox(drawer, text, colour, boxColour, font, box);
}

void KGraphEditor::PaintLabelBox(KDrawer& drawer, const KString& text, uint32_t textColour, uint32_t boxColour,
                                 KFont* font, const KRect& rect) {
    if ((textColour >> 24) == 0) textColour = ContrastColor(drawer.GetStyleColor(1).argb);
    KRect outline = rect;
    drawer.Rectangle(outline, KColor(boxColour), KDrawMode::AlphaBlend);
    const KRect inner{rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1};
    const int32_t a = static_cast<int32_t>(boxColour >> 24);
    drawer.FillRectangle(inner, KColor(GraphColorWithAlpha(boxColour, (a * 100 + 100) >> 8)), KDrawMode::AlphaBlend);
    GraphTextOut(drawer, font, KRect{inner.left + 1, inner.top + 1, inner.right - 1, inner.bottom - 1}, text, 0,
                 KColor(textColour));
}

void KGraphEditor::PaintSelectionRect(KDrawer& drawer, KRect& rect, int32_t colourIndex) {
    rect = Normalised(rect);
    const KColor style = drawer.GetStyleColor(colourIndex);
    drawer.FillRectangle(rect, KColor(GraphColorWithAlpha(style.argb, (style.Alpha() * 50 + 50) >> 8)),
                         KDrawMode::AlphaBlend);
    // The outline in the fill's own colour, opaque: it reads against the shaded inside.
    drawer.Rectangle(rect, KColor(GraphColorWithAlpha(style.argb, 255)), KDrawMode::AlphaBlend);
}
