#include "gui/style/elements/KKnobElement.h"

#include "gui/style/elements/KElementSets.h"

#include "../StyleRecordingDrawer.h"
#include "../StyleTestSupport.h"
#include "gui/controls/values/KValueControl.h"
#include "plugin/values/numbers/KValueDouble.h"

#include <gtest/gtest.h>

#include <string>

using namespace styletest;

namespace {

struct KnobRig {
    KStyle style;
    explicit KnobRig(double scale = 1.0) : style(scale) {
        Load(style, {{"k24", SolidTga(24, 24, 0xFF808080u)},
                     {"k64", SolidTga(64, 64, 0xFF808080u)},
                     {"centre", SolidTga(64, 64, 0xFF404040u)},
                     {"strip", SolidTga(200, 4000, 0xFF808080u)},
                     {"button", SolidTga(30, 20, 0xFF202020u)},
                     {"ptr", SolidTga(6, 6, 0xFFFFFFFFu)}});
    }
    void Read(KKnobElement& knob, const std::string& xml, bool rotator = false) {
        auto node = Element(xml);
        knob.Read(*node, style, rotator);
    }
};

}  // namespace

TEST(KKnobElement, LayoutCentresTheKnobOrPutsItBesideTheValueButton) {
    KnobRig rig;
    KKnobElement small;
    rig.Read(small, "<knob><image><normal><image id=\"k24\"/></normal></image></knob>");
    const KKnobElement::Geometry g24 = small.Layout(rig.style, 40, 40);
    EXPECT_EQ(g24.box.top, 8);
    EXPECT_EQ(g24.box.bottom, 31);

    KKnobElement plain;
    rig.Read(plain, "<knob><image><normal><image id=\"k64\"/></normal></image></knob>");
    const KKnobElement::Geometry g = plain.Layout(rig.style, 200, 64);
    EXPECT_EQ(g.box, (KRect{68, 0, 131, 63}));
    EXPECT_EQ(g.picture, (KRect{68, 0, 131, 63}));
    EXPECT_TRUE(g.valueButton.IsEmpty());

    KKnobElement withButton;
    rig.Read(withButton,
             "<knob enablevaluebutton=\"1\" valuebuttonoffsetx=\"4\"><image><normal><image id=\"k64\"/></normal>"
             "</image><valuebutton height=\"20\"><normal><image id=\"button\"/></normal></valuebutton></knob>");
    const KKnobElement::Geometry b = withButton.Layout(rig.style, 200, 64);
    EXPECT_EQ(b.box, (KRect{0, 0, 63, 63}));
    EXPECT_EQ(b.valueButton.left, 67);
    EXPECT_EQ(b.valueButton.right, 199);
    EXPECT_EQ(b.valueButton.top, 31 - 10);
    EXPECT_EQ(b.valueButton.bottom, b.valueButton.top + 19);

    KKnobElement none;
    rig.Read(none, "<knob/>");
    const KKnobElement::Geometry e = none.Layout(rig.style, 50, 30);
    EXPECT_EQ(e.side, 0);
    EXPECT_EQ(e.box, (KRect{25, 15, 24, 14}));
    EXPECT_TRUE(e.picture.IsEmpty());
}

TEST(KKnobElement, ReadsFlagsFontsAndOptionalPictures) {
    KnobRig rig;
    struct Case {
        const char* attributes;
        bool rotator;
        int32_t font;
    };
    for (const Case& c :
         {Case{"fontlabel=\"Bold\"", false, 1}, Case{"fontlabel=\"\"", false, 0}, Case{"fontlabel=\"huge\"", true, 0},
          Case{"", true, 4}, Case{"", false, 1}, Case{"fontlabel=\"LARGE3\"", false, 6}}) {
        KKnobElement knob;
        rig.Read(knob, std::string("<knob ") + c.attributes + "/>", c.rotator);
        EXPECT_EQ(knob.fontLabel, c.font) << c.attributes;
        EXPECT_EQ(knob.fontUnits, 0);
    }
    KKnobElement knob;
    rig.Read(knob,
             "<knob hasarc=\"256\" hascenterimage=\"1\" enablepointer=\"1\" baseangle=\"0.5\">"
             "<image><normal><image id=\"k64\"/></normal></image></knob>");
    EXPECT_EQ(knob.hasArc, 0);
    EXPECT_EQ(knob.hasCenterImage, 0);
    EXPECT_EQ(knob.enablePointer, 1);
    EXPECT_DOUBLE_EQ(knob.baseAngle, 0.5);
    EXPECT_EQ(knob.image.images[kStateNormal].knob.value, &knob.paintValue);
    EXPECT_EQ(knob.image.images[kStateDisabled].knob.start, &knob.paintOrigin);

    auto node = Element("<knob hasarc=\"1\"/>");
    KKnobElement arc;
    arc.Read(*node, rig.style, false);
    EXPECT_NE(node->FindSubItem(KString("imagearc")), nullptr);
    EXPECT_EQ(arc.arcImage.images[kStateNormal].entries.Count(), 0);
    EXPECT_EQ(arc.arcImage.images[kStateNormal].knob.arc, 1);
}

TEST(KKnobElement, ValueButtonIsAtLeastSixtyUnitsWide) {
    KnobRig rig(2.0);
    KKnobElement knob;
    rig.Read(knob,
             "<knob enablevaluebutton=\"1\"><valuebutton><normal><image id=\"button\" minw=\"30\"/>"
             "</normal></valuebutton></knob>");
    EXPECT_EQ(knob.valueButton.images[kStateNormal].entries[0]->layout.minw, 120);
    EXPECT_EQ(knob.valueButton.images[kStateNormal].rectangle.width, 120);
}

TEST(KKnobElement, DisplayScaleResamplesOrKeepsOversampledPictures) {
    KnobRig rig(1.5);
    const std::string picture = "<image><normal><image id=\"strip\" Oversampling=\"2\"/></normal></image>";
    KKnobElement resampled;
    rig.Read(resampled, "<knob>" + picture + "</knob>");
    EXPECT_EQ(resampled.image.images[kStateNormal].entries[0]->bitmap.Size(), (KSize{150, 3000}));
    KKnobElement multi;
    rig.Read(multi, "<knob enablemultiimage=\"1\">" + picture + "</knob>");
    EXPECT_EQ(multi.image.images[kStateNormal].entries[0]->bitmap.Size(), (KSize{200, 4000}));

    KnobRig unscaled;
    KKnobElement reduced;
    unscaled.Read(reduced, "<knob enablemultiimage=\"1\">" + picture + "</knob>");
    const KStateImage& normal = reduced.image.images[kStateNormal];
    EXPECT_EQ(normal.entries[0]->bitmap.Size(), (KSize{100, 2000}));
    EXPECT_EQ(normal.entries[0]->layout.oversampling, 1);
    EXPECT_EQ(normal.firstEntrySize, (KSize{100, 2000}));
}

TEST(KKnobElement, PaintsTheCentrePictureOnlyForACentredOrigin) {
    KnobRig rig;
    KKnobElement knob;
    rig.Read(knob,
             "<knob hascenterimage=\"1\"><image><normal><image id=\"k64\"/></normal></image>"
             "<imagecenter><normal><image id=\"centre\"/></normal></imagecenter></knob>");
    ASSERT_EQ(knob.hasCenterImage, 1);
    KControl root;
    struct Case {
        double origin;
        bool centre;
    };
    for (const Case& c : {Case{0.5, true}, Case{0.50002, false}, Case{0.0, false}}) {
        KValueDouble value(0.0, 0.0, 1.0);
        value.SetCentre(c.origin);
        KRotator rotator(&root, KString("r"), &value, 0);
        rotator.SetSize(200, 64);
        StyleRecordingDrawer drawer;
        knob.Paint(rig.style, drawer, &rotator, 1);
        ASSERT_FALSE(drawer.blits.empty());
        const KBitmap* drawn = drawer.blits[0].bitmap;
        const KStateImage& expected = (c.centre ? knob.centerImage : knob.image).images[kStateNormal];
        EXPECT_EQ(drawn, &expected.entries[0]->bitmap) << c.origin;
    }
    // Without a value object the plain picture stands at the start.
    KRotator bare(&root, KString("bare"), nullptr, 0);
    bare.SetSize(200, 64);
    StyleRecordingDrawer drawer;
    knob.Paint(rig.style, drawer, &bare, 1);
    ASSERT_FALSE(drawer.blits.empty());
    EXPECT_EQ(drawer.blits[0].bitmap, &knob.image.images[kStateNormal].entries[0]->bitmap);
    EXPECT_DOUBLE_EQ(knob.paintValue, 0.0);
}

TEST(KKnobElement, BrokenAnglesAndRatiosStillPaint) {
    KnobRig rig;
    KKnobElement knob;
    rig.Read(knob,
             "<knob enablepointer=\"1\" baseangle=\"nan\" selectorratio=\"1e308\" "
             "valuebuttonoffsetx=\"2147483647\" enablevaluebutton=\"1\">"
             "<image><normal><image id=\"k64\"/></normal></image>"
             "<selector><normal><image id=\"ptr\"/></normal></selector></knob>");
    EXPECT_EQ(knob.valueButtonOffsetX, kElementPixelLimit);
    KControl root;
    KValueDouble value(0.3, 0.0, 1.0);
    KRotator rotator(&root, KString("r"), &value, 0);
    rotator.SetSize(200, 64);
    StyleRecordingDrawer drawer;
    knob.Paint(rig.style, drawer, &rotator, 1);
    EXPECT_FALSE(drawer.blits.empty());
}
