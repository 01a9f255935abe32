// The axes that a scale labels: the scale lays its labels out on the axis
// band, the editor paints them and draws the grid at their places,
// collecting the positions that SnapX and SnapY use.
#include "gui/graphs/editor/KGraphEditorPainting.h"

#include "gui/graphs/scales/KScale.h"
#include "gui/graphs/scales/KScaleLayout.h"

#include <vector>

// axis 0: x, 1: left y, 2: right y. False when the axis has no scale or the
// scale leaves the labels to the editor.
bool KGraphEditor::PaintScaleAxis(KDrawer& drawer, const PaintColours& c, int32_t axis) {
    KScale* scale = axis == 0   ? (xOverrideScale ? xOverrideScale : xScale)
                    : axis == 1 ? (leftYOverrideScale ? leftYOverrideScale : leftYScale)
                                : (rightYOverrideScale ? rightYOverrideScale : rightYScale);
    if (!scale) return false;
    const KRect whole = ControlRect();
    KRect area;
    KRect clipRect;
    double from = 0.0, to = 1.0;
    KScaleLabelStyle style;
    style.gap = 4;
    int64_t colour = 3;
    if (axis == 0) {
        area = KRect{plot_.left, plot_.bottom + 1, plot_.right, whole.bottom};
        clipRect = KRect{plot_.left, plot_.top, plot_.right, whole.bottom};
        style.showText = (displayFlags & kXLabels) != 0;
        from = xStart_.Get();
        to = xEnd_.Get();
    } else if (axis == 1) {
        area = KRect{whole.left, plot_.top, plot_.left - 4, plot_.bottom};
        clipRect = KRect{whole.left, plot_.top, plot_.right, plot_.bottom};
        style.showText = (displayFlags & kLeftLabels) != 0;
        if (displayFlags & kLeftLabelsFollowView) {
            from = yStart_.Get();
            to = yEnd_.Get();
        }
    } else {
        area = KRect{plot_.right + 4, plot_.top, whole.right, plot_.bottom};
        clipRect = KRect{plot_.right, plot_.top, whole.right, plot_.bottom};
        style.showText = true;
        colour = -1;
        if (axisFlags & kRightLabelsFollowView) {
            from = yStart_.Get();
            to = yEnd_.Get();
        }
    }
    KScaleLayout layout;
    if (!scale->Layout(drawer, area, axis == 0 ? 1 : 2, layout, style, from, to, colour)) return false;
    KDrawerClipScope clip(drawer, clipRect, true);
    if (clip.IsEmpty()) return true;

    const bool showText = axis == 2 || style.showText;
    for (int32_t i = 0; i < layout.labels.Count(); ++i) {
        KPlacedScaleLabel& placed = *layout.labels[i];
        if (!showText) break;
        KTextLabelData& data = placed.label.Edit();
        data.colourIndex = -1;
        data.explicitColour = KColor(c.label);
        if (axis == 1) data.placement = 2;
        if (axis == 2) {
            data.fontIndex = 3;
            data.placement = 1;
        }
        data.Paint(drawer, placed.area, -1, 255);
    }
    const bool grid = axis == 0 ? (axisFlags & kXGrid) != 0 : axis == 1 ? (axisFlags & kYGrid) != 0 : false;
    if (!grid) return true;

    std::vector<const KPlacedScaleLabel*> sorted;
    for (int32_t i = 0; i < layout.labels.Count(); ++i) sorted.push_back(layout.labels[i]);
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const KPlacedScaleLabel* a, const KPlacedScaleLabel* b) { return a->pixel < b->pixel; });
    std::vector<double>& snap = axis == 0 ? xSnap_ : ySnap_;
    auto line = [&](double pixel, uint32_t lineColour) {
        const auto p = static_cast<int32_t>(pixel);
        if (axis == 0)
            GraphVerticalLine(drawer, p, plot_.top, plot_.bottom, lineColour);
        else
            GraphHorizontalLine(drawer, p, plot_.left, plot_.right, lineColour);
    };
    const bool skipEnds = (axisFlags & kAxisLines) != 0;
    for (size_t i = 0; i < sorted.size(); ++i) {
        if (skipEnds && (i == 0 || i + 1 == sorted.size())) continue;
        line(sorted[i]->pixel, c.major);
        snap.push_back(sorted[i]->position);
    }
    const int32_t divisions = axis == 0 ? xMinorDivisions : yMinorDivisions;
    if (layout.ticks.Count() == 0) {
        for (size_t i = 1; i < sorted.size() && divisions > 1; ++i) {
            const auto a = static_cast<int32_t>(sorted[i - 1]->pixel), b = static_cast<int32_t>(sorted[i]->pixel);
            const double u = sorted[i - 1]->position, v = sorted[i]->position;
            for (int32_t k = 1; k < divisions; ++k) {
                line(a + k * (b - a) / divisions, c.minor);
                snap.push_back(u + k * (v - u) / divisions);
            }
        }
    } else {
        for (int32_t i = 0; i < layout.ticks.Count(); ++i) {
            line(layout.ticks[i].pixel, c.minor);
            snap.push_back(layout.ticks[i].position);
        }
    }
    return true;
}
