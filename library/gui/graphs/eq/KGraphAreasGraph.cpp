#include "gui/graphs/eq/KGraphAreasGraph.h"

#include "core/locks/KLockGuard.h"
#include "dsp/dynamics/KGraphAreas.h"
#include "gui/drawing/KDrawer.h"
#include "gui/drawing/fonts/KFont.h"
#include "gui/graphs/editor/KGraphEditor.h"
#include "gui/graphs/eq/EqGraphSupport.h"

#include <algorithm>
#include <cmath>

namespace {

double PositionOf(const KGraphAreaLimit& limit) {
    if (!(limit.max > limit.min)) return 0.0;
    return (limit.value - limit.min) / (limit.max - limit.min);
}

KColor AreaColour(uint32_t rgb, int32_t alpha) {
    return KColor((rgb & 0x00FFFFFFu) | (static_cast<uint32_t>(alpha & 255) << 24));
}

}  // namespace

void KGraphAreasGraph::Paint(KGraphEditor& editor, KDrawer& drawer) {
    KLockGuard guard(areas_.lock);
    if (areas_.areas.empty()) return;
    const KRect& plot = editor.GetPlotRect();
    KDrawerClipScope clip(drawer, plot, true);
    if (clip.IsEmpty()) return;
    KFont* font = drawer.GetStyleFont(3);
    const KColor style1 = drawer.GetStyleColor(1);
    const int32_t fa = static_cast<int32_t>(areas_.alpha * 255.0) & 255;
    const int32_t ba = static_cast<int32_t>(255.0 * areas_.borderAlpha) & 255;
    double h = drawer.StyleUnitsToPixelsY(areas_.rowHeight);
    for (auto& item : areas_.areas) item->displayRow = item->row;
    if (areas_.invertRows || areas_.maximizeRows) {
        bool any = false;
        int32_t top = 0, bottom = 0;
        for (auto& item : areas_.areas) {
            if (!item->enabled) continue;
            top = any ? std::max(top, item->row + item->height) : item->row + item->height;
            bottom = any ? std::min(bottom, item->row) : item->row;
            any = true;
        }
        if (!any) return;
        if (areas_.invertRows)
            for (auto& item : areas_.areas) item->displayRow = bottom + top - item->height - item->row;
        if (areas_.maximizeRows) {
            for (auto& item : areas_.areas) item->displayRow -= bottom;
            h = static_cast<double>(plot.bottom - plot.top) / (top - bottom);
        }
    }
    const int32_t y0 = areas_.fromTop ? plot.top : plot.bottom;
    const double s = areas_.fromTop ? -h : h;
    const double zs = editor.ViewXStart(), ze = editor.ViewXEnd();
    auto pixel = [&](double position) {
        return static_cast<int32_t>((position - zs) * (plot.right - plot.left) / (ze - zs) + plot.left);
    };
    for (auto& item : areas_.areas) {
        if (!item->enabled) continue;
        const int32_t u = pixel(PositionOf(item->minimum)), v = pixel(PositionOf(item->maximum));
        const int32_t a = EqNint((item->displayRow + item->height) * s), b = EqNint(item->displayRow * s);
        KRect bar{std::min(u, v), y0 - std::max(a, b), std::max(u, v), y0 - std::min(a, b)};
        const int32_t fillAlpha = (((item->color >> 24) + 1) * fa) >> 8;
        drawer.FillRectangle(bar, AreaColour(item->color, fillAlpha), KDrawMode::AlphaBlend);
        KColor ink = style1;
        if (fillAlpha >= 128) {
            const uint32_t r = (item->color >> 16) & 255, g = (item->color >> 8) & 255, bl = item->color & 255;
            const uint32_t luminance = (r * 19595 + g * 38469 + bl * 7471) / 65536;
            ink = AreaColour(luminance < 128 ? 0xFFFFFFu : 0u, fa);
        }
        drawer.Rectangle(bar, AreaColour(ink.argb, ((ink.Alpha() + 1) * ba) >> 8), KDrawMode::AlphaBlend);
        if (!font) continue;
        const KString& name = item->name;
        const int32_t space = name.FindChar(u' ');
        if (space >= 0 && font->GetTextWidth(name.Mid(0, space)) <= bar.right - bar.left - 1) {
            drawer.ControlTextOut(font, KRect{bar.left + 1, bar.top + 1, bar.right - 1, bar.bottom - 1},
                                  name.Mid(0, space), 9, ink, KDrawMode::AlphaBlend);
        } else {
            KString lines = name;
            lines.ReplaceChar(u' ', KString("\n"));
            drawer.ControlTextOut(font, KRect{bar.left - 999, bar.top + 1, bar.right + 999, bar.bottom - 1}, lines, 9,
                                  ink, KDrawMode::AlphaBlend);
        }
    }
}
