#include "gui/graphs/KLineMarkerGraph.h"

#include "core/math/KLogFrequency.h"
#include "core/text/formatting/KValueText.h"
#include "gui/controls/KInputEvent.h"
#include "gui/controls/KStyleInterface.h"
#include "gui/drawing/KDrawer.h"
#include "gui/drawing/fonts/KFont.h"
#include "gui/graphs/KGraphText.h"
#include "gui/graphs/editor/KGraphEditor.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int32_t kMarkerCursorUpDown = 11;
constexpr int32_t kMarkerCursorLeftRight = 12;
constexpr int32_t kMarkerCursorHidden = 13;
constexpr double kCreepPerPixel = 0.0002;

int32_t Round(double v) { return static_cast<int32_t>(std::nearbyint(v)); }

}  // namespace

double KLineMarkerGraph::LinePixel() const {
    const double position = ValueToPosition(*value);
    return vertical_ ? XAxis().ToPixel(position) : YAxis().ToPixel(position);
}

bool KLineMarkerGraph::Grabs(KGraphEditor& editor, KPoint point) const {
    if (captionArea_.Contains(point)) return true;
    KStyleInterface* style = editor.GetWindowStyle();
    const int32_t reach = vertical_ ? style->UnitsToPixelsX(8) : style->UnitsToPixelsY(8);
    const double distance = std::fabs((vertical_ ? point.x : point.y) - LinePixel());
    return distance <= reach;
}

void KLineMarkerGraph::Paint(KGraphEditor& editor, KDrawer& drawer) {
    if (!value) return;
    const KRect& plot = editor.GetPlotRect();
    KDrawerClipScope clip(drawer, plot, true);
    if (clip.IsEmpty()) return;
    const KColor colour = GetColor(editor, drawer);
    const double line = LinePixel();
    const int32_t at = Round(line);
    const int32_t width =
        thickLine ? std::max(1, vertical_ ? drawer.StyleUnitsToPixelsX(3) : drawer.StyleUnitsToPixelsY(3)) : 1;
    const int32_t from = at - (width - 1) / 2, to = from + width - 1;
    const KRect stroke = vertical_ ? KRect{from, plot.top, to, plot.bottom} : KRect{plot.left, from, plot.right, to};
    drawer.FillRectangle(stroke, colour, KDrawMode::AlphaBlend);
    if (IsDragging() && showValueHint) editor.SetHint(FormatValue(editor, *value), 0);
    PaintCaption(editor, drawer, line, colour);
}

void KLineMarkerGraph::PaintCaption(KGraphEditor& editor, KDrawer& drawer, double line, KColor colour) {
    captionArea_ = KRect::Empty();
    if (!HasFlag(kShowCaption) || GetName().IsEmpty()) return;
    KFont* font = drawer.GetStyleFont(0);
    const KSize text = font ? font->GetTextSize(GetName()) : KSize{0, 0};
    const KRect& plot = editor.GetPlotRect();
    const int32_t at = Round(line);
    KRect box;
    if (vertical_) {
        const int32_t w = text.width + 2, h = text.height + 8;
        box.left = captionSide == kCaptionCentred ? at - w / 2 : captionSide == kCaptionBefore ? at - w + 1 : at;
        if (captionPlace == 0.0)
            box.top = plot.top;
        else if (captionPlace == 1.0)
            box.top = plot.bottom - h + 1;
        else
            box.top = Round(plot.top + captionPlace * (plot.bottom - plot.top + 1)) - h / 2;
        box.right = box.left + w - 1;
        box.bottom = box.top + h - 1;
        drawer.FillRectangle(KRect{box.left - 2, box.top - 1, box.right + 2, box.bottom + 1}, colour,
                             KDrawMode::AlphaBlend);
    } else {
        const int32_t w = text.width + 8, h = text.height + 2;
        box.top = captionSide == kCaptionCentred ? at - h / 2 : captionSide == kCaptionBefore ? at : at - h + 1;
        box.bottom = box.top + h - 1;
        int32_t reachLeft = h / 2, reachRight = h / 2;
        if (captionPlace == 0.0) {
            box.left = plot.left;
            box.right = box.left + w - 1;
            reachLeft = 0;
        } else if (captionPlace == 1.0) {
            box.right = plot.right;
            box.left = box.right - w + 1;
            reachRight = 0;
        } else {
            box.left = Round(plot.left + captionPlace * (plot.right - plot.left + 1)) - w / 2;
            box.right = box.left + w;
        }
        // A tag pointing along the line from its line-side edge.
        const int32_t l = box.left, r = box.right, t = box.top, b = box.bottom, mid = (t + b) / 2;
        KArray<KPoint> tag;
        if (captionSide == kCaptionBefore) {
            for (KPoint p : {KPoint{l - reachLeft, t}, KPoint{r + reachRight, t}, KPoint{r, b}, KPoint{l, b}})
                tag.Add(p);
        } else if (captionSide == kCaptionAfter) {
            for (KPoint p : {KPoint{l, t}, KPoint{r, t}, KPoint{r + reachRight, b}, KPoint{l - reachLeft, b}})
                tag.Add(p);
        } else {
            for (KPoint p : {KPoint{l, t}, KPoint{r, t}, KPoint{r + reachRight, mid}, KPoint{r, b}, KPoint{l, b},
                             KPoint{l - reachLeft, mid}})
                tag.Add(p);
        }
        drawer.FillPolygon(tag, colour, KDrawMode::AlphaBlend, KPoint{0, 0});
    }
    const uint32_t luminance = (19595u * colour.Red() + 38469u * colour.Green() + 7471u * colour.Blue()) >> 16;
    const KColor ink((uint32_t{colour.Alpha()} << 24) | (luminance < 128 ? 0x00FFFFFFu : 0u));
    GraphTextOut(drawer, font, box, GetName(), 25, ink);
    captionArea_ = box;
}

int32_t KLineMarkerGraph::OnMouse(KGraphEditor& editor, KInputEvent& event) {
    if (!value) return 0;
    const KPoint point = EventPoint(editor, event);
    switch (event.code) {
    case kInputLeftDown: {
        if (!Grabs(editor, point)) return 0;
        pressPoint_ = point;
        grabOffset_ = Round(LinePixel()) - (vertical_ ? point.x : point.y);
        dragPointer = event.touchPointer;
        return 1;
    }
    case kInputLeftUp:
        if (dragPointer != event.touchPointer) return 0;
        dragPointer = -1;
        return 1;
    case kInputMouseMove: {
        if (dragPointer == -1 || dragPointer != event.touchPointer) return 0;
        if (event.modifiers & kModifierControl) {
            const int32_t moved = vertical_ ? point.x - pressPoint_.x : pressPoint_.y - point.y;
            const double position = std::clamp(ValueToPosition(*value) + moved * kCreepPerPixel, 0.0, 1.0);
            *value = PositionToValue(position);
            if (point != pressPoint_) pressPoint_ = editor.SetMousePosition(pressPoint_, point, false);
        } else {
            const double pixel = (vertical_ ? point.x : point.y) + grabOffset_;
            const double* range = vertical_ ? xRange : yRange;
            const double position = std::clamp(vertical_ ? XAxis().ToValue(pixel) : YAxis().ToValue(pixel),
                                               std::min(range[0], range[1]), std::max(range[0], range[1]));
            *value = PositionToValue(position);
            pressPoint_ = point;
        }
        editor.Invalidate();
        NotifyChanged();
        return 1;
    }
    default: return 0;
    }
}

int32_t KLineMarkerGraph::GetCursor(KGraphEditor& editor, KPoint point, KCursorImage*&) {
    const int32_t along = vertical_ ? kMarkerCursorLeftRight : kMarkerCursorUpDown;
    if (IsDragging()) return (editor.GetModifierKeys() & kModifierControl) ? kMarkerCursorHidden : along;
    if (!value) return -1;
    return Grabs(editor, point) ? along : -1;
}

// ---- the variants

double KVerticalLineGraph::ValueToPosition(double v) const {
    if (!frequency_) return v;
    return std::clamp(v / 3.0 - kLog10Of20 / 3.0, 0.0, 1.0);
}

double KVerticalLineGraph::PositionToValue(double position) const {
    if (!frequency_) return position;
    return std::clamp(3.0 * position + kLog10Of20, kLog10Of20, kLog10Of20000);
}

KString KVerticalLineGraph::FormatValue(KGraphEditor&, double v) {
    if (frequency_) return FormatFrequency(std::pow(10.0, v));
    if (textFunction) return textFunction(v);
    return KString::FromDouble(v, 3);
}

KString KHorizontalLineGraph::FormatValue(KGraphEditor& editor, double v) { return editor.FormatYValue(v); }
