#include "gui/drawing/colors/KColor.h"
#include "gui/drawing/colors/KColorHSV.h"

#include <gtest/gtest.h>

namespace {
KColor Hex(const char* text) { return ColorFromHex(KString::FromLatin1(text)); }
}  // namespace

TEST(Color, HexText) {
    EXPECT_EQ(ColorToHex(KColor::FromArgb(255, 16, 32, 48)), "102030FF");
    EXPECT_EQ(ColorToHex(KColor(0)), "00000000");
    struct Case {
        const char* text;
        uint32_t argb;
    };
    const Case cases[] = {
        {"FF8000", 0xFFFF8000u},
        {"ff800080", 0x80FF8000u},
        {"#FF8000", 0xFF000000u},
        {"12G4", 0xFF000012u},
        {"", 0xFF000000u},
        // The length decides the layout, not the digits read.
        {"FF80008X", 0x080FF800u},  // n = 0x0FF80008 read as RRGGBBAA
        {"1234567890", 0xFF567890u},
    };
    for (const Case& c : cases) EXPECT_EQ(Hex(c.text).argb, c.argb) << c.text;
    EXPECT_EQ(ColorFromHex(KString(u"00ff00")), 0xFF00FF00u);
}

TEST(Color, ToHSV) {
    uint8_t h, s, v;
    ColorToHSV(KColor::FromArgb(0, 0, 0, 255), h, s, v);
    EXPECT_EQ(h, 170);
    EXPECT_EQ(s, 255);
    EXPECT_EQ(v, 255);
    // Red largest, blue above green: the hue wraps to just below 256.
    ColorToHSV(KColor::FromArgb(255, 200, 0, 100), h, s, v);
    EXPECT_EQ(h, 235);  // -100 * 255 / 1200 = -21
    EXPECT_EQ(s, 255);
    ColorToHSV(KColor(0xFF808080u), h, s, v);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(s, 0);
    EXPECT_EQ(v, 128);
}

TEST(Color, FromHSV) {
    KColor c(0x12000000u);
    HSVToColor(c, 99, 0, 77);
    EXPECT_EQ(c.argb, 0x124D4D4Du);  // grey of the value, alpha untouched
    HSVToColor(c, 0, 255, 255);
    EXPECT_EQ(c.argb, 0x12FF0000u);
    // Hue 170 lies in sector 3: (p, q, value) with f = 1020 & 255 = 252.
    HSVToColor(c, 170, 255, 255);
    const uint32_t q = (255 - (256 * 252 >> 8)) * 256 >> 8;
    EXPECT_EQ(c.argb, 0x12000000u | (q << 8) | 0xFFu);
}

TEST(Color, FromHSVFloat) {
    KColor c(0xFF000000u);
    HSVToColorF(c, 0.0f, 0.5f, 0.5f);
    // p = t = 0.25 -> 63.75 -> 64; value 127.5 -> 128 (ties to even).
    EXPECT_EQ(c.argb, 0xFF804040u);
    KColor untouched(0xAA123456u);
    HSVToColorF(untouched, 1.0f, 0.5f, 0.5f);
    EXPECT_EQ(untouched.argb, 0xAA123456u);
    HSVToColorF(untouched, 0.3f, 0.0f, 0.5f);
    EXPECT_EQ(untouched.argb, 0xAA7F7F7Fu);  // trunc(127.5)
}

TEST(Color, Colorize) {
    const KColor original(0x80336699u);
    for (int mode = 0; mode < 4; ++mode) {
        KColor c = original;
        c.Colorize(KColor(0x00FF0000u), true, true, mode);
        EXPECT_EQ(c, original);  // a tint of alpha 0 changes nothing
    }
    // Mode 1 with vc = vt = 200: min(max(400, 128), 383) - 128 = 255.
    KColor grey(0xFFC8C8C8u);
    grey.Colorize(KColor(0xFFC8C8C8u), true, true, 1);
    EXPECT_EQ(grey.argb, 0xFFFFFFFFu);
    // A full tint takes the tint's hue and, here, its saturation.
    KColor blue(0x7F0000FFu);
    blue.Colorize(KColor(0xFFFF0000u), true, false, 0);
    EXPECT_EQ(blue.argb, 0x7FFF0000u);
    // Half strength blends channel by channel.
    KColor half(0xFF0000FFu);
    half.Colorize(KColor(0x80FF0000u), true, false, 0);
    EXPECT_EQ(half.argb, 0xFF7F007Eu);  // red 255 * 128 >> 8, blue 255 * 127 >> 8
}
