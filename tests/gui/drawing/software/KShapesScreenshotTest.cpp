// A panel of the software drawer's shapes in several draw modes, partly cut
// by the clip, compared bit for bit with the checked-in picture
// tests/data/screenshots/software_shapes.png. To make it anew after an
// intended change, from the source tree:
//   VEXHOLT_TEST_DATA=tests/data VEXHOLT_REGENERATE_SCREENSHOTS=1
//     build/release/tests/test_gui_drawing --gtest_filter='KShapesScreenshot*'
// (one command line).
// On a mismatch the picture drawn and a diff picture (differing pixels red,
// the others dimmed) are written to the temporary folder and named in the
// failure.
#include "core/containers/KArray.h"
#include "gui/drawing/bitmaps/KBitmap.h"
#include "gui/drawing/images/KImageFiles.h"
#include "gui/drawing/software/KDrawerToKBitmap.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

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
    d.Rectangle(KRect{168, 4, 187, 27}, light, KDrawMode::Invert);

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
    for (int32_t i = 0; i < 8; ++i) d.Line(KPointF{8.5, 92.25}, KPointF{8.5 + 40.0 * (i + 1) / 8, 60.5 + 3.7 * i}, pen);
    KArray<KPointF> curve;
    for (int32_t i = 0; i <= 12; ++i) curve.Add(KPointF{56.0 + 6 * i, 80.0 - 10.0 * ((i * 7) % 5) / 4});
    KColorPair colours(light, KColor(0x6030A0F0u));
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
    const char* data = std::getenv("VEXHOLT_TEST_DATA");
    if (data == nullptr) GTEST_SKIP() << "VEXHOLT_TEST_DATA is not set (ctest sets it)";
    const std::filesystem::path expectedPath = std::filesystem::path(data) / "screenshots" / "software_shapes.png";
    const KBitmap panel = DrawPanel();
    if (std::getenv("VEXHOLT_REGENERATE_SCREENSHOTS") != nullptr) {
        std::filesystem::create_directories(expectedPath.parent_path());
        SavePngFile(panel, KString::FromUtf8(expectedPath.string()));
        GTEST_SKIP() << "made " << expectedPath.string();
    }
    KBitmap expected;
    LoadPngFile(expected, KString::FromUtf8(expectedPath.string()));
    ASSERT_EQ(expected.Width(), panel.Width());
    ASSERT_EQ(expected.Height(), panel.Height());
    KBitmap diff(KSize{panel.Width(), panel.Height()});
    int32_t differing = 0;
    for (int32_t y = 0; y < panel.Height(); ++y)
        for (int32_t x = 0; x < panel.Width(); ++x) {
            const KColor a = panel.PixelAt(x, y), e = expected.PixelAt(x, y);
            if (a != e) ++differing;
            diff.PixelAt(x, y) = a != e ? KColor(0xFFFF0000u) : KColor(0xFF000000u | ((e.argb >> 2) & 0x003F3F3Fu));
        }
    if (differing == 0) return;
    const std::filesystem::path out = std::filesystem::temp_directory_path() / "vexholt-screenshots";
    std::filesystem::create_directories(out);
    SavePngFile(panel, KString::FromUtf8((out / "software_shapes.png").string()));
    SavePngFile(diff, KString::FromUtf8((out / "software_shapes.diff.png").string()));
    ADD_FAILURE() << differing << " pixels differ from " << expectedPath.string() << "; drawn and diff pictures in "
                  << out.string();
}

}  // namespace
