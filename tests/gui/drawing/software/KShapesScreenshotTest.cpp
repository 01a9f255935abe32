// A panel of the software drawer's shapes in several draw modes, partly cut
// by the clip, compared bit for bit with the checked-in picture
// "software_shapes" (support/PictureCompare.h says how to make it anew).
#include "core/containers/KArray.h"
#include "gui/drawing/bitmaps/KBitmap.h"
#include "gui/drawing/software/KDrawerToKBitmap.h"
#include "support/PictureCompare.h"

#include <gtest/gtest.h>

namespace {

KBitmap DrawPanel() {
    KBitmap panel(KSize{192, 128});
    KDrawerToKBitmap d(&panel);
    d.FillRectangle(KRect{0, 0, 191, 127}, KColor(0xFF303840u), KDrawMode::Copy);
    d.FillRectangleGradient(KRect{0, 96, 191, 127}, KColor(0xFF203050u), KColor(0xFF806040u), 1, KDrawMode::Copy);

    // Rounded rectangles: outlines of radius 0, 1, 2 and 6, fills of 4 and 10.
    const KColor light(0xFFE0E8F0u), accent(0xFFF0A030u), translucent(0x8040C0FFu);
    d.RoundRectangle(KRect{4, 4, 27, 19}, 0, light, KDrawMode::AlphaBlend);
    d.RoundRectangle(KRect{32, 4, 55, 19}, 1, light, KDrawMode::AlphaBlend);
    d.RoundRectangle(KRect{60, 4, 83, 19}, 2, light, KDrawMode::AlphaBlend);
    d.RoundRectangle(KRect{88, 4, 127, 27}, 6, accent, KDrawMode::AlphaBlend);
    KRect fill1{132, 4, 163, 27}, fill2{4, 24, 49, 51};
    d.FillRoundRectangle(fill1, 4, translucent, KDrawMode::AlphaBlend);
    d.FillRoundRectangle(fill2, 10, accent, KDrawMode::Overlay);
    KRect outline{168, 4, 187, 27};
    d.Rectangle(outline, light, KDrawMode::Invert);

    // Circles and discs.
    d.Circle(KPoint{64, 40}, 3, light, KDrawMode::AlphaBlend);
    d.Circle(KPoint{80, 40}, 7, light, KDrawMode::AlphaBlend);
    d.FillCircle(KPoint{104, 44}, 11, translucent, KDrawMode::AlphaBlend);
    d.Circle(KPoint{104, 44}, 11, light, KDrawMode::AlphaBlend);
    d.FillCircle(KPoint{128, 40}, 2, accent, KDrawMode::AlphaBlend);
    d.FillCircle(KPoint{142, 42}, 5, KColor(0xFF808080u), KDrawMode::Add);
    d.FillCircle(KPoint{170, 46}, 12, KColor(0xC0FFFFFFu), KDrawMode::Min);

    // Antialiased lines in a fan, and a polyline.
    const KPen pen{light, 1, KDrawMode::AlphaBlend};
    for (int32_t i = 0; i < 8; ++i)
        d.Line(KPoint2D{8.5, 92.25}, KPoint2D{8.5 + 40.0 * (i + 1) / 8, 60.5 + 3.7 * i}, pen);
    KArray<KPoint2D> curve;
    for (int32_t i = 0; i <= 12; ++i) curve.Add(KPoint2D{56.0 + 6 * i, 80.0 - 10.0 * ((i * 7) % 5) / 4});
    KColorSource colours(light, KColor(0x6030A0F0u));
    d.PaintHorizontalGraph(curve, 92, colours, KDrawMode::AlphaBlend, KPoint{0, 0});
    d.PaintHorizontalPolyLine(curve, KPen{accent, 1, KDrawMode::AlphaBlend}, KPoint{0, 0});

    // Polygons: a triangle and a star wound once (Add shows any double visit).
    d.FillTriangle(KPoint{140, 62}, KPoint{188, 70}, KPoint{150, 92}, translucent, KDrawMode::AlphaBlend);
    KArray<KPoint> star;
    for (KPoint p : {KPoint{30, 98}, KPoint{40, 126}, KPoint{16, 108}, KPoint{44, 108}, KPoint{20, 126}}) star.Add(p);
    d.FillPolygon(star, KColor(0xFF606060u), KDrawMode::Add, KPoint{0, 0});

    // Shapes cut by the clip keep the coverage they have uncut.
    d.SetClipRect(KRect{60, 100, 150, 120});
    d.FillCircle(KPoint{80, 104}, 14, accent, KDrawMode::AlphaBlend);
    KRect cut{100, 96, 170, 126};
    d.FillRoundRectangle(cut, 12, translucent, KDrawMode::AlphaBlend);
    d.RoundRectangle(KRect{96, 92, 174, 130}, 12, light, KDrawMode::AlphaBlend);
    return panel;
}

TEST(KShapesScreenshot, PanelMatchesTheCheckedInPicture) {
    vexholt_test::ExpectMatchesPicture(DrawPanel(), "software_shapes");
}

}  // namespace
