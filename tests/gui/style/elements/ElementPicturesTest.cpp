// Pictures of the look elements drawn by the software drawer from a small
// textured style: a turned knob with its pointer, value button and texts,
// a slider with its span and pointer, and the item parts of lists and trees
// (check marks in three states and sizes, open and closed expanders with a
// tree line, a selected and a current list row).
#include "gui/controls/values/KTracker.h"
#include "gui/controls/values/KValueControl.h"
#include "gui/drawing/software/KDrawerToKBitmap.h"
#include "gui/style/TexturedStyleFixture.h"
#include "gui/style/textured/KTexturedElements.h"
#include "plugin/values/numbers/KValueDouble.h"
#include "support/FontTestHome.h"
#include "support/PictureCompare.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace styletest;

namespace {

// A knob face: a dark disc with a lighter rim and a white marker at the
// start of the sweep (lower left), where a turned face stands for value 0.
std::vector<uint8_t> KnobFace(int32_t side) {
    std::vector<uint32_t> p(static_cast<size_t>(side) * side, 0);
    const double c = (side - 1) / 2.0, r = side / 2.0 - 1;
    for (int32_t y = 0; y < side; ++y)
        for (int32_t x = 0; x < side; ++x) {
            const double d = std::hypot(x - c, y - c);
            uint32_t& px = p[static_cast<size_t>(y) * side + x];
            if (d <= r - 3)
                px = 0xFF2A3038u;
            else if (d <= r)
                px = 0xFF6A7886u;
            // The marker runs along the diagonal to the lower left.
            const double along = ((c - x) + (y - c)) / std::sqrt(2.0);
            const double across = ((x - c) + (y - c)) / std::sqrt(2.0);
            if (std::fabs(across) < 1.6 && along > 4 && along < r - 6) px = 0xFFF0F0F0u;
        }
    return Tga(side, side, p);
}

std::string ElementDocument() {
    return MinimalDocument("",
                           "<knob enablerotation='1' enablepointer='1' enablevaluebutton='1' valuebuttonoffsetx='4' "
                           "selectorratio='0.75'><image><normal><image id='face'/></normal></image>"
                           "<selector><normal><image id='dot'/></normal></selector>"
                           "<valuebutton height='20'><normal><image id='vbutton'/></normal></valuebutton></knob>"
                           "<tracker enablepointer='1' resizepointery='0' bordersize='2'>"
                           "<image><normal><image id='track'/></normal></image>"
                           "<selector><normal><image id='span'/></normal></selector>"
                           "<pointer><normal><image id='thumb'/></normal></pointer></tracker>"
                           "<listcontrol><selector><normal><image id='current'/></normal></selector>"
                           "<selecteditem><normal><image id='selected'/></normal></selecteditem></listcontrol>"
                           "<treecontrol parentcrossoffset='2'/>");
}

std::map<std::string, std::vector<uint8_t>> ElementPictures() {
    auto pictures = FixturePictures();
    pictures["face"] = KnobFace(48);
    pictures["dot"] = SolidTga(4, 4, 0xFFE0A040u);
    pictures["vbutton"] = SolidTga(60, 20, 0xFF404C58u);
    pictures["track"] = SolidTga(40, 6, 0xFF505860u);
    pictures["span"] = SolidTga(40, 6, 0xFFE08030u);
    pictures["thumb"] = SolidTga(8, 16, 0xFFD0D4D8u);
    pictures["current"] = SolidTga(8, 8, 0x60FFFFFFu);
    pictures["selected"] = SolidTga(8, 8, 0xFF3060A0u);
    pictures["markon"] = Mask(12, 12, 255);
    pictures["markoff"] = Mask(12, 12, 40);
    pictures["markgrayed"] = Mask(12, 12, 140);
    return pictures;
}

KBitmap ElementBackground(int32_t width, int32_t height) {
    KBitmap picture(KSize{width, height});
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            picture.PixelAt(x, y) = KColor(0xFF1C2228u + uint32_t((x / 8 + y / 8) % 2) * 0x050505u);
    return picture;
}

// Draws into a part of the picture through an offset drawer origin.
template <class Paint>
void PaintAt(KBitmap& picture, KStyle& style, KControl& control, KPoint at, KSize size, Paint paint) {
    KBitmap part(size);
    for (int32_t y = 0; y < size.height; ++y)
        for (int32_t x = 0; x < size.width; ++x) part.PixelAt(x, y) = picture.PixelAt(at.x + x, at.y + y);
    KDrawerToKBitmap drawer(&part, &style, &control, control.GetPaintState());
    drawer.SetClipRect(KRect{0, 0, size.width - 1, size.height - 1});
    paint(drawer);
    for (int32_t y = 0; y < size.height; ++y)
        for (int32_t x = 0; x < size.width; ++x) picture.PixelAt(at.x + x, at.y + y) = part.PixelAt(x, y);
}

}  // namespace

TEST(ElementPictures, KnobSliderAndItemParts) {
    FontTestHome fonts;
    KTexturedStyle style;
    LoadTextured(style, ElementDocument(), ElementPictures());
    KTexturedElements& e = style.Elements();
    KBitmap picture = ElementBackground(200, 150);

    KValueDouble gain(0.7, 0.0, 1.0);
    KRotator knob(nullptr, KString("Gain"), &gain, 0);
    knob.SetCaptionLabel(KTextLabel(KString("Gain")));
    knob.SetSize(160, 48);
    PaintAt(picture, style, knob, KPoint{4, 4}, KSize{160, 48},
            [&](KDrawer& d) { e.knobs[kKnobKnob].Paint(style, d, &knob, knob.GetPaintState()); });

    KValueDouble level(0.35, 0.0, 1.0);
    KTracker slider(nullptr, KString("Level"), &level, 0);
    slider.SetSize(160, 20);
    PaintAt(picture, style, slider, KPoint{4, 60}, KSize{160, 20}, [&](KDrawer& d) {
        e.tracker.Paint(&slider, d, kTrackerNoValue, level.GetNormalized(), KRect{0, 0, 159, 19},
                        slider.GetPaintState(), false);
    });

    KControl list(nullptr, KString("List"));
    list.SetSize(192, 30);
    PaintAt(picture, style, list, KPoint{4, 86}, KSize{192, 30}, [&](KDrawer& d) {
        d.SetPaintState(kPaintEnabled);
        e.items.PaintItemBackground(&list, d, KRect{0, 0, 191, 13}, kItemEnabled | kItemSelected, false);
        e.items.PaintItemBackground(&list, d, KRect{0, 16, 191, 29}, kItemEnabled, true);
    });
    // Marks in boxes smaller and larger than the 12-pixel masks, off, on and
    // grayed; a closed and an open expander joined by tree lines.
    KControl tree(nullptr, KString("Tree"));
    tree.SetSize(192, 30);
    PaintAt(picture, style, tree, KPoint{4, 118}, KSize{192, 30}, [&](KDrawer& d) {
        d.SetPaintState(kPaintEnabled);
        for (int32_t state = 0; state < 3; ++state) {
            e.items.PaintCheckMark(d, state, KRect{4 + 24 * state, 2, 11 + 24 * state, 9});
            e.items.PaintCheckMark(d, state, KRect{4 + 24 * state, 12, 23 + 24 * state, 29});
        }
        e.items.PaintTreeExpander(&tree, d, KRect{90, 6, 98, 14}, 94, 10, false);
        e.items.PaintTreeExpander(&tree, d, KRect{120, 6, 128, 14}, 124, 10, true);
        e.items.PaintTreeLine(&tree, d, 99, 10, 119, 10);
        e.items.PaintTreeLine(&tree, d, 124, 15, 124, 28);
        e.items.PaintTreeLine(&tree, d, 124, 28, 140, 28);
    });
    vexholt_test::ExpectMatchesPicture(picture, "style_elements");
}
