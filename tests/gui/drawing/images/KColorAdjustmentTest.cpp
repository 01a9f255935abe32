#include "gui/drawing/images/KColorAdjustment.h"

#include "gui/drawing/bitmaps/KBitmap.h"
#include "io/xml/KXmlNode.h"
#include "support/XmlTestSupport.h"

#include <gtest/gtest.h>

namespace {
KColorAdjustment RoundTrip(KColorAdjustment a, int32_t* attributes = nullptr) {
    KXmlNode node;
    a.Store(node, KStoreContext{1});
    if (attributes) *attributes = node.Attributes().Count();
    KColorAdjustment back;
    back.enabled = true;
    back.contrast = 7;
    back.Store(node, KStoreContext{0});
    return back;
}

KBitmap Pixels(std::initializer_list<uint32_t> colours) {
    KBitmap b(KSize{int32_t(colours.size()), 1});
    int i = 0;
    for (uint32_t c : colours) b.Pixels()[i++] = KColor(c);
    return b;
}
}  // namespace

TEST(ColorAdjustment, DefaultStoresNothingAndReadsBack) {
    int32_t count = -1;
    const KColorAdjustment back = RoundTrip(KColorAdjustment(), &count);
    EXPECT_EQ(count, 0);
    EXPECT_FALSE(back.enabled);
    EXPECT_EQ(back.contrast, 1.0);
    EXPECT_EQ(back.colour.argb, 0xFF800000u);
    KColorAdjustment a;
    a.enabled = true;
    a.colour = KColor(0x40123456u);
    a.brightness = -0.25;
    a.contrast = 0.5;
    a.saturation = 0.75;
    a.hue = 0.125;
    a.colorizeSaturation = true;
    a.colorizeBrightness = true;
    a.algorithm = KColorizeAlgorithm::BrightnessOnlySaturated;
    const KColorAdjustment b = RoundTrip(a, &count);
    EXPECT_EQ(count, 9);
    EXPECT_EQ(b.colour, a.colour);
    EXPECT_EQ(b.brightness, a.brightness);
    EXPECT_EQ(b.contrast, a.contrast);
    EXPECT_EQ(b.hue, a.hue);
    EXPECT_TRUE(b.colorizeBrightness);
    EXPECT_EQ(b.algorithm, KColorizeAlgorithm::BrightnessOnlySaturated);
}

TEST(ColorAdjustment, ReadsColourTextsAndAlgorithmNames) {
    KXmlNode node;
    node.SetAttribute(KXmlName("Colorize"), xmltest::Text("FF0000"));
    node.SetAttribute(KXmlName("ColorizeAlgorithm"), xmltest::Text("lINEAR BRIGHTNESS"));
    KColorAdjustment a;
    a.Store(node, KStoreContext{0});
    EXPECT_EQ(a.colour.argb, 0xFFFF0000u);
    EXPECT_EQ(a.algorithm, KColorizeAlgorithm::LinearBrightness);
    KXmlNode written;
    a.Store(written, KStoreContext{1});
    EXPECT_EQ(xmltest::AttributeText(written, "Colorize"), "FF0000FF");
    EXPECT_EQ(xmltest::AttributeText(written, "ColorizeAlgorithm"), "Linear brightness");
    for (const char* name : {"Full brightness", "Unknown", ""}) {
        KXmlNode n;
        n.SetAttribute(KXmlName("ColorizeAlgorithm"), xmltest::Text(name));
        a.algorithm = KColorizeAlgorithm::LinearBrightness;
        a.Store(n, KStoreContext{0});
        EXPECT_EQ(a.algorithm, KColorizeAlgorithm::FullBrightness) << name;
    }
}

TEST(ColorAdjustment, Keys) {
    KColorAdjustment a;
    a.brightness = 0.5;
    EXPECT_EQ(a.GetKey(), "800000FF");  // disabled: the colour alone
    a.enabled = true;
    EXPECT_EQ(a.GetKey(), "800000FF0.50001.00000.00000.0000");
    a.colorizeBrightness = true;
    a.algorithm = KColorizeAlgorithm::LinearBrightness;
    EXPECT_EQ(a.GetKey(), "800000FF0.50001.00000.00000.0000011");
    KColorAdjustment flagsOnly;
    flagsOnly.enabled = true;
    flagsOnly.colorizeSaturation = true;
    EXPECT_EQ(flagsOnly.GetKey(), "800000FF10");
}

TEST(ColorAdjustment, Recolouring) {
    const uint32_t colours[] = {0x80102030u, 0xFF00FF00u, 0x00FFFFFFu};
    KColorAdjustment off;
    off.brightness = 1;
    KBitmap b = Pixels({colours[0], colours[1], colours[2]});
    ApplyColorAdjustment(b, off);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(b.Pixels()[i].argb, colours[i]);

    // The default tint: hue 0 with each pixel's saturation and value.
    KColorAdjustment red;
    red.enabled = true;
    ApplyColorAdjustment(b, red);
    EXPECT_EQ(b.Pixels()[1].argb, 0xFFFF0000u);
    EXPECT_EQ(b.Pixels()[2].argb, 0x00FFFFFFu);  // grey stays grey

    // No tint, brightness 0.5: +128 (127.5 ties to even), clamped.
    KColorAdjustment bright;
    bright.enabled = true;
    bright.colour = KColor(0x00FF0000u);
    bright.brightness = 0.5;
    KBitmap c = Pixels({0x80102030u, 0xFFF0F0F0u});
    ApplyColorAdjustment(c, bright);
    EXPECT_EQ(c.Pixels()[0].argb, 0x8090A0B0u);
    EXPECT_EQ(c.Pixels()[1].argb, 0xFFFFFFFFu);
}

TEST(ColorAdjustment, BrightnessContrastAndHueSaturation) {
    KBitmap b = Pixels({0x12345678u, 0xFF00FF80u});
    AdjustBrightnessContrast(b, 0.0, 0.0);
    EXPECT_EQ(b.Pixels()[0].argb, 0x127F7F7Fu);
    EXPECT_EQ(b.Pixels()[1].argb, 0xFF7F7F7Fu);
    KBitmap s = Pixels({0xFFFF0000u, 0x40336699u});
    AdjustHueSaturation(s, 0.0, -1.0, 0.0);
    EXPECT_EQ(s.Pixels()[0].argb, 0xFFFFFFFFu);  // saturation s / 256 = 0: grey of the value
    EXPECT_EQ(s.Pixels()[1].argb, 0x40999999u);
    KBitmap p;
    p.ResizePalettized({2, 1});
    p.Fill(KColor(0xFF204060u));
    p.Indices()[0] = 9;
    AdjustBrightnessContrast(p, 0.0, 0.0);
    EXPECT_EQ(p.Palette()[200].argb, 0xFF7F7F7Fu);
    EXPECT_EQ(p.Indices()[0], 9);
}
