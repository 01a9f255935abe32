#include "gui/style/images/KStateImageSet.h"

#include "StyleRecordingDrawer.h"
#include "StyleTestSupport.h"
#include "gui/controls/KControl.h"
#include "gui/drawing/keywords/GuiKeywordLists.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

using namespace styletest;

namespace {

struct PaintRig {
    KStyle style;
    PaintRig() {
        Load(style, {{"a", SolidTga(20, 20, 0xFF406080u)},
                     {"b", SolidTga(10, 10, 0xFF406080u)},
                     {"strip", SolidTga(40, 400, 0xFF808080u)},
                     {"wide", SolidTga(400, 40, 0xFF808080u)}});
    }
    void Image(KStateImage& image, const std::string& xml) {
        auto node = Element(xml);
        image.Read(*node, style, KStateImage(), -1);
    }
    bool Inversion(const std::string& xml, KControl& control) {
        KStateImage image;
        Image(image, xml);
        return image.ApplyInversion(&control);
    }
};

const KRect kTarget{0, 0, 59, 29};

}  // namespace

TEST(KStateImagePaint, EntryChoiceByMinimalWidth) {
    PaintRig rig;
    KStateImage image;
    rig.Image(image, "<s color=\"00FF00\"><image id=\"a\" minw=\"100\"/><image id=\"b\" minw=\"50\"/></s>");
    StyleRecordingDrawer drawer;
    image.Paint(nullptr, drawer, KRect{0, 0, 59, 9}, 255, 1);
    ASSERT_FALSE(drawer.blits.empty());
    EXPECT_EQ(drawer.blits[0].bitmap, &image.entries[1]->bitmap);
    StyleRecordingDrawer narrow;
    image.Paint(nullptr, narrow, KRect{0, 0, 39, 9}, 255, 1);
    EXPECT_TRUE(narrow.blits.empty());
    EXPECT_FALSE(narrow.fills.empty());  // the rectangle part still
    KStateImage single;
    rig.Image(single, "<s><image id=\"a\" minw=\"500\"/></s>");
    StyleRecordingDrawer any;
    single.Paint(nullptr, any, KRect{0, 0, 9, 9}, 255, 1);
    EXPECT_FALSE(any.blits.empty());
}

TEST(KStateImagePaint, FilmStripFrames) {
    PaintRig rig;
    KStateImage strip;
    rig.Image(strip, "<s><image id=\"strip\"/></s>");
    struct Case {
        double value;
        int32_t frame;
    };
    for (const Case& c : {Case{0.5, 4}, Case{1.0, 9}, Case{0.0, 0}, Case{7.0, 9}, Case{-1.0, 0}}) {
        double value = c.value;
        strip.knob.value = &value;
        StyleRecordingDrawer drawer;
        strip.Paint(nullptr, drawer, KRect{0, 0, 39, 39}, 255, 1);
        ASSERT_EQ(drawer.blits.size(), 1u) << c.value;
        EXPECT_EQ(drawer.blits[0].source.top, c.frame * 40) << c.value;
        EXPECT_EQ(drawer.blits[0].source.bottom, c.frame * 40 + 39) << c.value;
    }
    // A strip wider than tall is one frame: rows 0 .. w - 1 of it, never above row 0.
    KStateImage wide;
    rig.Image(wide, "<s><image id=\"wide\"/></s>");
    double value = 1.0;
    wide.knob.value = &value;
    StyleRecordingDrawer drawer;
    wide.Paint(nullptr, drawer, KRect{0, 0, 39, 39}, 255, 1);
    ASSERT_FALSE(drawer.blits.empty());
    for (const StyleBlit& blit : drawer.blits) EXPECT_GE(blit.source.top, 0);
}

TEST(KStateImagePaint, ArcRotationAndFitted) {
    PaintRig rig;
    KStateImage strip;
    rig.Image(strip, "<s><image id=\"strip\"/></s>");
    double start = 0.0, value = 1.0;
    strip.knob = KKnobBinding{&value, &start, 1, 0, 0.5};
    StyleRecordingDrawer stretched;
    strip.Paint(nullptr, stretched, KRect{0, 0, 39, 39}, 255, 1);
    EXPECT_EQ(stretched.blits.at(0).kind, "stretch");
    value = 0.5;
    StyleRecordingDrawer bent;
    strip.Paint(nullptr, bent, KRect{0, 0, 39, 39}, 255, 1);
    EXPECT_EQ(bent.blits.at(0).kind, "arc");
    strip.knob.rotation = 1;
    StyleRecordingDrawer turned;
    strip.Paint(nullptr, turned, KRect{0, 0, 39, 39}, 255, 1);
    EXPECT_EQ(turned.blits.at(0).kind, "rotated");
}

TEST(KStateImagePaint, ColorizeCacheIsMostRecentFirstAndBounded) {
    PaintRig rig;
    KStateImage image;
    rig.Image(image, "<s changecolortomain1=\"200\"><image id=\"a\"/></s>");
    ASSERT_EQ(image.layout.colorChange.colorizeStrength, 200);
    KControl control;
    kstyle::KImageEntry& entry = *image.entries[0];
    for (uint32_t i = 0; i < 33; ++i) {
        control.SetColorize(0xFF000000u | i);
        StyleRecordingDrawer drawer;
        image.Paint(&control, drawer, kTarget, 255, 1);
        EXPECT_EQ(drawer.blits.at(0).bitmap, &entry.copies[0]->bitmap);
    }
    EXPECT_EQ(entry.copies.Count(), 33);
    control.SetColorize(0xFF000005u);
    const KBitmap* cached = &entry.copies[27]->bitmap;
    StyleRecordingDrawer again;
    image.Paint(&control, again, kTarget, 255, 1);
    EXPECT_EQ(entry.copies.Count(), 33);
    EXPECT_EQ(entry.copies[0]->key, 0xFF000005u);
    EXPECT_EQ(&entry.copies[0]->bitmap, cached);
    control.SetColorize(0xFF0000FFu);
    StyleRecordingDrawer more;
    image.Paint(&control, more, kTarget, 255, 1);
    EXPECT_EQ(entry.copies.Count(), 33);
    control.SetColorize(0x00FF0000u);
    StyleRecordingDrawer off;
    image.Paint(&control, off, kTarget, 255, 1);
    EXPECT_EQ(off.blits.at(0).bitmap, &entry.bitmap);
}

TEST(KStateImagePaint, RectanglePartModesAndAlpha) {
    PaintRig rig;
    KStateImage none;
    rig.Image(none, "<s><image id=\"a\"/></s>");
    StyleRecordingDrawer nothing;
    none.Paint(nullptr, nothing, kTarget, 255, 1);
    EXPECT_TRUE(nothing.fills.empty());
    KStateImage copy;
    rig.Image(copy, "<s op=\"Copy\" color=\"112233\" gradient=\"0\" cornertype=\"Normal\"><image id=\"a\"/></s>");
    StyleRecordingDrawer opaque;
    copy.Paint(nullptr, opaque, kTarget, 255, 1);
    ASSERT_FALSE(opaque.fills.empty());
    EXPECT_EQ(opaque.fills[0].mode, KDrawMode::Copy);
    StyleRecordingDrawer faded;
    copy.Paint(nullptr, faded, kTarget, 128, 1);
    ASSERT_FALSE(faded.fills.empty());
    EXPECT_EQ(faded.fills[0].mode, KDrawMode::AlphaBlend);
    EXPECT_EQ(faded.fills[0].colour >> 24, 128u);  // ((255 + 1) x 128) >> 8
    EXPECT_EQ(faded.blits.at(0).alpha, 128);
}

TEST(KStateImagePaint, InversionModes) {
    PaintRig rig;
    KControl control;
    EXPECT_TRUE(rig.Inversion("<s inversion=\"By the parent\"/>", control));
    EXPECT_FALSE(control.IsOnInvertedBackground());
    EXPECT_FALSE(rig.Inversion("<s inversion=\"Inverted\"/>", control));
    EXPECT_TRUE(control.IsOnInvertedBackground());
}

// For every control type and paint state: the image chosen, the entry, the
// blit kind, the alpha and the colorize cache order, as one line each,
// compared with the checked-in record. VEXHOLT_REGENERATE=1 rewrites it.
TEST(KStateImagePaint, RecordPerControlTypeAndState) {
    PaintRig rig;
    auto node = Element(
        "<e changecolortomain0=\"255\" normalalpha=\"200\" HLalpha=\"210\" Clickedalpha=\"220\" Disabledalpha=\"90\">"
        "<normal><image id=\"a\" minw=\"50\"/><image id=\"b\"/></normal>"
        "<hl><image id=\"a\" hcorner=\"3\" vcorner=\"3\"/></hl>"
        "<clicked><image id=\"b\"/></clicked>"
        "<focused alpha=\"128\"><image id=\"a\"/></focused>"
        "<disabled/></e>");
    KStateImageSet set;
    set.Read(*node, rig.style, -1);
    static const char* kImages[] = {"normal", "focused", "hl", "focusedhl", "clicked", "clickedhl", "disabled"};
    std::ostringstream record;
    KControl control;
    for (int32_t type = 0; type < kControlTypeCount; ++type) {
        control.SetControlType(type);
        control.SetColorize(0xFF000000u | uint32_t(type * 9));
        for (uint8_t state = 0; state < 16; ++state) {
            StyleRecordingDrawer drawer;
            const KRect target = (type & 1) ? KRect{0, 0, 29, 29} : kTarget;
            set.Paint(&control, drawer, target, state, 1);
            const int32_t chosen = set.ChooseImage(state);
            const KStateImage& image = set.images[static_cast<size_t>(chosen)];
            record << ControlTypeKeywords().Keyword(type) << " s" << int(state) << " " << kImages[chosen];
            if (drawer.blits.empty()) {
                record << " no-blit";
            } else {
                const StyleBlit& blit = drawer.blits[0];
                int32_t entry = -1;
                for (int32_t i = 0; i < image.entries.Count(); ++i)
                    for (int32_t k = 0; k < image.entries[i]->copies.Count(); ++k)
                        if (blit.bitmap == &image.entries[i]->copies[k]->bitmap) entry = i;
                record << " entry " << entry << " " << blit.kind << " x" << drawer.blits.size() << " a"
                       << int(blit.alpha) << " cache";
                for (int32_t k = 0; k < image.entries[entry]->copies.Count(); ++k) {
                    char key[12];
                    std::snprintf(key, sizeof key, " %02X", image.entries[entry]->copies[k]->key & 0xFFu);
                    record << key;
                }
            }
            record << "\n";
        }
    }
    // CTest names the data folder; a direct run finds it beside this source.
    const char* data = std::getenv("VEXHOLT_TEST_DATA");
    const std::string source = __FILE__;
    const std::string folder = data ? std::string(data) : source.substr(0, source.rfind('/')) + "/../../data";
    const std::string path = folder + "/gui/style/state_paint_record.txt";
    if (std::getenv("VEXHOLT_REGENERATE")) std::ofstream(path) << record.str();
    std::ifstream file(path);
    std::stringstream expected;
    expected << file.rdbuf();
    EXPECT_EQ(record.str(), expected.str()) << "regenerate with VEXHOLT_REGENERATE=1 test_gui --gtest_filter=*Record*";
}
