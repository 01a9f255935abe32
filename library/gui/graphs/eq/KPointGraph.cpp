#include "gui/graphs/eq/KPointGraph.h"

#include "core/text/formatting/KValueText.h"
#include "dsp/eq/KEqBandListHold.h"
#include "dsp/eq/KEqShapeProcessor.h"
#include "gui/controls/KStyleInterface.h"
#include "gui/drawing/KDrawer.h"
#include "gui/drawing/bitmaps/KBitmap.h"
#include "gui/drawing/colors/KColorHSV.h"
#include "gui/drawing/opengl/KCoverageShapes.h"
#include "gui/graphs/editor/KGraphEditor.h"
#include "gui/graphs/eq/EqGraphSupport.h"
#include "io/xml/KXmlNode.h"

#include <algorithm>
#include <cmath>

namespace {

int32_t UnitsToPixels(KGraphEditor& editor, int32_t units) {
    KStyleInterface* style = editor.GetWindowStyle();
    return style ? style->UnitsToPixelsX(units) : units;
}

// Ten marker colours by hue and value, made once.
const std::array<KColor, 10>& MarkerColours() {
    static const std::array<KColor, 10> table = [] {
        constexpr uint8_t hue[10] = {192, 160, 128, 96, 64, 32, 255, 224, 192, 160};
        std::array<KColor, 10> t{};
        for (int32_t i = 0; i < 10; ++i) {
            HSVToColor(t[static_cast<size_t>(i)], hue[i], 255, i % 2 == 0 ? 120 : 60);
            t[static_cast<size_t>(i)].SetAlpha(255);
        }
        return t;
    }();
    return table;
}

KColor WithAlpha(KColor c, int32_t alpha) {
    c.SetAlpha(static_cast<uint8_t>(std::clamp(alpha, 0, 255)));
    return c;
}

// The band's marker colour at the brightness of the style's colour 1.
KColor MarkerColour(int32_t index, KColor style1) {
    int32_t l = std::max({style1.Red(), style1.Green(), style1.Blue()});
    l = std::min(l, 200);
    if (l <= 50) l = 50;
    KColor c = MarkerColours()[static_cast<size_t>(index % 10)];
    const int32_t k = std::max({c.Red(), c.Green(), c.Blue()});
    if (k == 0) return KColor(0xFF000000u | (uint32_t(l) << 16) | (uint32_t(l) << 8) | uint32_t(l));
    c.SetRed(static_cast<uint8_t>(c.Red() * l / k));
    c.SetGreen(static_cast<uint8_t>(c.Green() * l / k));
    c.SetBlue(static_cast<uint8_t>(c.Blue() * l / k));
    return c;
}

const char* const kHelp[] = {
    "<control>Left mouse button</control> can be used to drag a <i>point</i> or <i>point width</i>. Hold "
    "<control>Ctrl</control> for more precision. Hold <control>Shift</control> to keep the X coordinate fixed and "
    "move just with Y. Hold <control>Alt</control> to keep the Y coordinate fixed and move just with X. Hold "
    "<control>Alt + Shift</control> to control the X coordinate and point width.",
    "<control>Left mouse button double-click</control> enables or disables the point.",
    "<control>Shift and left mouse button click</control> on a point adds the point to the selection, which is "
    "highlighted by a circle around the point. It then lets you drag and change the parameters of all points in "
    "the selection at once.",
    "<control>Mouse wheel</control> modifies a <i>point width</i>. Hold <control>Ctrl</control> for more accuracy.",
};

void AddPointHelpItem(KXmlNode& node, const char* text) {
    node.AddSubItem(KString("controlitem"))->Value().SetText(KString::FromUtf8(text));
}

}  // namespace

KPointGraph::KPointGraph(KEqShapeProcessor& eq) : eq_(eq) {
    handleFlags = eq.Variant() == KEqVariant::Compressor ? 0x7F : 0x7E;
}

int32_t KPointGraph::BandCount() const { return static_cast<int32_t>(eq_.graph.points.size()); }

KEqBand& KPointGraph::BandAt(int32_t index) const { return *eq_.graph.points[static_cast<size_t>(index)]; }

bool KPointGraph::IsSelected(const KEqBand& band) const {
    return std::find(selection_.begin(), selection_.end(), &band) != selection_.end();
}

void KPointGraph::SetSelected(const KEqBand& band, bool selected) {
    const auto at = std::find(selection_.begin(), selection_.end(), &band);
    if (selected && at == selection_.end()) selection_.push_back(&band);
    if (!selected && at != selection_.end()) selection_.erase(at);
}

int32_t KPointGraph::SelectedCount() const {
    int32_t s = 0;
    for (const KEqBand* b : eq_.graph.points) s += IsSelected(*b) ? 1 : 0;
    return s;
}

void KPointGraph::ClampPositions() {
    const KGraphPointList& g = eq_.graph;
    for (KEqBand* b : g.points) {
        b->x = std::max(g.minX, std::min(g.maxX, b->x));
        b->y = std::max(g.minY, std::min(g.maxY, b->y));
    }
}

bool KPointGraph::HasWidthHandle(const KEqBand& band) const {
    if (eq_.Variant() == KEqVariant::Compressor) return band.type != 8 && band.type != 9;
    return band.type != 6 && band.type != 7;
}

bool KPointGraph::HasGain(const KEqBand& band) const {
    return eq_.Variant() == KEqVariant::Compressor && (band.type < 10 || band.type > 14);
}

bool KPointGraph::ShowsDynamicHandle(const KEqBand& band) const {
    return (handleFlags & kDynamicHandles) && HasGain(band) && band.dynamics && band.dynamics->enabled;
}

KString KPointGraph::WidthReadout(const KEqBand& band) const {
    if (eq_.Variant() == KEqVariant::Compressor && band.type >= 2 && band.type <= 5) {
        KString text("Q ");
        text.Append(FormatPercent(band.q));
        return text;
    }
    return FormatBandQ(band);
}

void KPointGraph::GetDefaultRange(double& xMinimum, double& xMaximum, double& yMinimum, double& yMaximum) {
    xMinimum = eq_.graph.minX;
    xMaximum = eq_.graph.maxX;
    yMinimum = eq_.graph.minY;
    yMaximum = eq_.graph.maxY;
}

void KPointGraph::OnViewChanged(KGraphEditor& editor) {
    const KGraphPointList& g = eq_.graph;
    const KRect& plot = editor.GetPlotRect();
    double start = g.minX, span = g.maxX - g.minX;
    if (HasFlag(kFollowZoomX)) {
        start = g.minX + editor.ViewXStart() * (g.maxX - g.minX);
        span = (editor.ViewXEnd() - editor.ViewXStart()) * (g.maxX - g.minX);
    }
    xOffset_ = -start;
    xScale_ = (plot.right - plot.left) / span;
    xInverse_ = span / (plot.right - plot.left);
    xOrigin_ = plot.left;
    start = g.minY;
    span = g.maxY - g.minY;
    if (HasFlag(kFollowZoomY)) {
        start = g.minY + editor.ViewYStart() * (g.maxY - g.minY);
        span = (editor.ViewYEnd() - editor.ViewYStart()) * (g.maxY - g.minY);
    }
    yOffset_ = -start;
    yScale_ = (plot.top - plot.bottom) / span;
    yInverse_ = span / (plot.top - plot.bottom);
    yOrigin_ = plot.bottom;
}

KPoint KPointGraph::PixelOf(const KEqBand& band) const {
    return KPoint{EqNint(ToPixelX(band.x)), EqNint(ToPixelY(band.y))};
}

KPoint KPointGraph::HitPixelOf(const KEqBand& band) const {
    return KPoint{static_cast<int32_t>(ToPixelX(band.x)), static_cast<int32_t>(ToPixelY(band.y))};
}

KPointGraph::Reach KPointGraph::HandleReach(KGraphEditor& editor) const {
    return Reach{UnitsToPixels(editor, markerRadius + 10), UnitsToPixels(editor, markerRadius + 50)};
}

void KPointGraph::PaintPointGuides(KGraphEditor&, KDrawer& drawer, const KEqBand&, const KRect& plot, KPoint point,
                                   KColor guideColour, KColor markerColour) {
    const KColor c = (displayFlags & kRings) ? guideColour : markerColour;
    const bool left = displayFlags & kGuideLeft, right = displayFlags & kGuideRight;
    if (left || right) {
        const int32_t from = left ? plot.left : point.x, to = right ? plot.right : point.x;
        drawer.FillRectangle(KRect{std::min(from, to), point.y, std::max(from, to), point.y}, c, KDrawMode::AlphaBlend);
    }
    const bool top = displayFlags & kGuideTop, bottom = displayFlags & kGuideBottom;
    if (top || bottom) {
        const int32_t from = top ? plot.top : point.y, to = bottom ? plot.bottom : point.y;
        drawer.FillRectangle(KRect{point.x, std::min(from, to), point.x, std::max(from, to)}, c, KDrawMode::AlphaBlend);
    }
}

void KPointGraph::PaintHandles(KDrawer& drawer, const KEqBand& band, KPoint at, const Reach& reach, int32_t t,
                               int32_t k, KColor colour) {
    const int32_t px = at.x, py = at.y, rp = markerRadiusPixels, D = reach.nearest, A = reach.farthest;
    auto fill = [&](int32_t l, int32_t tp, int32_t r, int32_t b) {
        drawer.FillRectangle(KRect{l, tp, r, b}, colour, KDrawMode::AlphaBlend);
    };
    if ((handleFlags & kWidthHandles) && HasWidthHandle(band)) {
        const double w = band.q;
        const int32_t d = EqNint(w * (A - D) + D);
        int32_t left = -1, right = -1;  // distances, -1 none
        if (!(handleFlags & kWidthOneSided)) {
            left = right = d;
        } else if ((handleFlags & (kWidthLeft | kWidthRight)) != (kWidthLeft | kWidthRight)) {
            if (handleFlags & kWidthLeft) left = d;
            if (handleFlags & kWidthRight) right = d;
        } else if (std::fabs(w - 0.5) < 0.001) {
            left = right = D;
        } else if (w >= 0.5) {
            right = EqNint((w - 0.5) * 2 * (A - D) + D);
        } else {
            left = EqNint(A - w * 2 * (A - D));
        }
        if (left >= 0) {
            const int32_t hx = px - left;
            fill(hx + t, py - t, px - rp, py + t);
            fill(hx - t, py - k, hx + t, py + k);
        }
        if (right >= 0) {
            const int32_t hx = px + right;
            fill(px + rp, py - t, hx - t, py + t);
            fill(hx - t, py - k, hx + t, py + k);
        }
    }
    if (ShowsDynamicHandle(band)) {
        const double g = band.dynamics->depth / 48.0, u = g + 0.5;
        const int32_t d = EqNint(u * (A - D) + D);
        int32_t up = -1, down = -1;
        if (!(handleFlags & kDynamicOneSided)) {
            up = down = d;
        } else if ((handleFlags & (kDynamicAbove | kDynamicBelow)) != (kDynamicAbove | kDynamicBelow)) {
            if (handleFlags & kDynamicAbove) up = d;
            if (handleFlags & kDynamicBelow) down = d;
        } else if (std::fabs(g) < 0.001) {
            up = down = D;
        } else if (u >= 0.5) {
            up = EqNint(g * 2 * (A - D) + D);
        } else {
            down = EqNint(A - u * 2 * (A - D));
        }
        if (up >= 0) {
            const int32_t hy = py - up;
            fill(px - t, hy + t, px + t, py - rp);
            fill(px - k, hy - t, px + k, hy + t);
        }
        if (down >= 0) {
            const int32_t hy = py + down;
            fill(px - t, py + rp, px + t, hy - t);
            fill(px - k, hy - t, px + k, hy + t);
        }
    }
}

void KPointGraph::PaintHint(KGraphEditor& editor, const KEqBand& band, const PointerState& state) {
    KString text;
    if (state.draggedBand >= 0) {
        if (hintFunction) {
            text = hintFunction(*this, band);
        } else {
            const double xy[2] = {band.x, band.y};
            KGraphEditor::DefaultHintText(text, &editor, xy);
            if ((handleFlags & kWidthHandles) && HasWidthHandle(band)) {
                text.Append(KString("\n"));
                text.Append(WidthReadout(band));
            }
            if (ShowsDynamicHandle(band)) {
                text.Append(KString("\n"));
                text.Append(FormatDynamicGain(band));
            }
        }
    } else if (state.widthBand >= 0) {
        text = WidthReadout(band);
    } else {
        text = FormatDynamicGain(band);
    }
    editor.SetHint(text, 0);
}

void KPointGraph::Paint(KGraphEditor& editor, KDrawer& drawer) {
    const int32_t n = BandCount();
    if (n == 0) return;
    const KRect& plot = editor.GetPlotRect();
    const KRect& client = editor.GetClientRect();
    const KRect grown{std::max(plot.left - 2, client.left), std::max(plot.top - 2, client.top),
                      std::min(plot.right + 2, client.right), std::min(plot.bottom + 2, client.bottom)};
    KDrawerClipScope clip(drawer, grown, true);
    if (clip.IsEmpty()) return;

    markerRadiusPixels = UnitsToPixels(editor, markerRadius);
    const Reach reach = HandleReach(editor);
    const int32_t t = UnitsToPixels(editor, 3) / 2, k = UnitsToPixels(editor, 6) / 2;
    const int32_t o41 = drawer.GetStyleMetric(41) & 255, o42 = drawer.GetStyleMetric(42) & 255;
    const KColor graph = GetColor(editor, drawer);
    const int32_t a = graph.Alpha();
    const KColor guide = WithAlpha(graph, ((a + 1) * o42) >> 8);
    const KColor style1 = drawer.GetStyleColor(1);

    const KEqBandListHold hold(eq_, KEqBandAccess::Read);
    const PointerState& mouse = pointers_[0];
    for (int32_t i = n - 1; i >= 0; --i) {
        const KEqBand& band = BandAt(i);
        const KPoint at = PixelOf(band);
        KBitmap* image = i < static_cast<int32_t>(markerImages.size()) ? markerImages[static_cast<size_t>(i)] : nullptr;
        int32_t W = 16, H = 16;
        if (image && image->Width() > 0 && image->Height() > 0) {
            const int32_t scale = std::max<int32_t>(1, image->UnitDivisor());
            W = UnitsToPixels(editor, image->Width()) / scale;
            H = UnitsToPixels(editor, image->Height()) / scale;
            markerRadius = markerRadiusPixels = W / 2;
        } else {
            image = nullptr;
        }
        if (mouse.draggedBand == i) editor.hintPosition = at;
        const int32_t e = band.on ? a : (a * 51) >> 8;
        const int32_t markerAlpha = (256 * ((e * (o41 + 1)) >> 8)) >> 8;
        const KColor marker = WithAlpha(MarkerColour(i, style1), markerAlpha);
        if (band.on) {
            PaintPointGuides(editor, drawer, band, grown, at, guide, marker);
            PaintHandles(drawer, band, at, reach, t, k, marker);
        }
        if ((displayFlags & kRings) && IsSelected(band)) {
            const int32_t rp = markerRadiusPixels, R = rp + drawer.StyleUnitsToPixelsX(8);
            if (ring_.Width() != 2 * R + 1) {
                ring_.Create(KSize{2 * R + 1, 2 * R + 1});
                ring_.Fill(0);
                FillMaskCircle(ring_, KPoint{R, R}, R, 255);
                FillMaskCircle(ring_, KPoint{R, R}, rp, 0);
            }
            drawer.AlphaMask(KRect{at.x - R, at.y - R, at.x + R, at.y + R}, &ring_, KPoint{0, 0},
                             WithAlpha(marker, ((markerAlpha + 1) * 60) >> 8), KDrawMode::AlphaBlend);
        }
        if (image) {
            if (image->Width() == W && image->Height() == H)
                drawer.BitBlt(KRect{at.x - W / 2, at.y - H / 2, at.x + W - W / 2 - 1, at.y + H - H / 2 - 1}, image,
                              KPoint{0, 0}, static_cast<uint8_t>(e), KDrawMode::AlphaBlend);
            else
                drawer.StretchBltCentered(at, image, KSize{W, H}, static_cast<uint8_t>(e), KDrawMode::AlphaBlend);
        } else {
            drawer.FillCircle(at, markerRadiusPixels, marker, KDrawMode::AlphaBlend);
        }
    }
    if (mouse.rubberBand) {
        const int32_t x1 = EqNint(ToPixelX(rubber_[0])), y1 = EqNint(ToPixelY(rubber_[1]));
        const int32_t x2 = EqNint(ToPixelX(rubber_[2])), y2 = EqNint(ToPixelY(rubber_[3]));
        KRect box{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
        const KColor s3 = drawer.GetStyleColor(3);
        drawer.FillRectangle(box, WithAlpha(s3, ((s3.Alpha() + 1) * 50) >> 8), KDrawMode::AlphaBlend);
        drawer.Rectangle(box, KColor(0xFF030000u), KDrawMode::AlphaBlend);
    }
    const int32_t hinted = mouse.draggedBand >= 0 ? mouse.draggedBand
                           : mouse.widthBand >= 0 ? mouse.widthBand
                                                  : mouse.dynamicBand;
    if (hinted >= 0 && hinted < n) PaintHint(editor, BandAt(hinted), mouse);
}

int32_t KPointGraph::GetCursor(KGraphEditor& editor, KPoint point, KCursorImage*&) {
    if (pointers_[0].Dragging()) return kCursorHidden;
    const int32_t reach = markerRadiusPixels * 3 / 2;
    for (const KEqBand* b : eq_.graph.points) {
        const KPoint at = HitPixelOf(*b);
        if (std::abs(at.x - point.x) <= reach && std::abs(at.y - point.y) <= reach) return kCursorMove;
    }
    if (HitWidthHandle(editor, point, nullptr) >= 0) return kCursorLeftRight;
    if (HitDynamicHandle(editor, point, nullptr) >= 0) return kCursorUpDown;
    return -1;
}

void KPointGraph::GetHelp(KXmlNode& node) {
    for (const char* text : kHelp) AddPointHelpItem(node, text);
}

void KEqBandGraph::GetHelp(KXmlNode& node) {
    KPointGraph::GetHelp(node);
    AddPointHelpItem(node, "<control>Right mouse button</control> can be used to change filter type of a band.");
}

bool KPointGraph::StoreState(KXmlNode& node) {
    KStoreContext context;
    context.flags = 1;
    const KEqBandListHold hold(eq_, KEqBandAccess::Read);
    eq_.graph.Store(node, context);
    return true;
}

void KPointGraph::LoadState(KXmlNode& node) {
    KStoreContext context;
    const KEqBandListHold hold(eq_, KEqBandAccess::Edit);
    eq_.graph.Store(node, context);
}
