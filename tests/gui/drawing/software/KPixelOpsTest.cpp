// Each draw mode's pixel operation once, on the values where its rounding,
// clamps and special cases show: the primitives only choose which pixels get
// which colour and alpha, so these are the blend results of every primitive.
#include "gui/drawing/software/KBlendOps.h"

#include <gtest/gtest.h>

namespace {

// Destination channel d under colour channel s (the same in blue, green and
// red), destination alpha 255, at effective alpha a.
uint32_t Channel(KDrawMode mode, uint32_t d, uint32_t s, uint32_t a = 255) {
    KColor pixel(0xFF000000u | d * 0x010101u);
    const KColor colour(0xFF000000u | s * 0x010101u);
    kblend::DispatchOp(mode, [&](auto op) { op(pixel, 0, 0, colour, a); });
    return pixel.Blue();
}

struct ChannelCase {
    KDrawMode mode;
    uint32_t d, s, a, expected;
};

TEST(KPixelOps, ChannelRules) {
    using M = KDrawMode;
    const ChannelCase cases[] = {
        {M::AlphaBlend, 0, 255, 128, 127},
        {M::AlphaBlend, 0, 255, 254, 253},
        {M::AlphaBlend, 0, 255, 255, 255},
        {M::AlphaBlend, 100, 100, 128, 99},  // weights 255 over a shift of 8
        {M::AlphaBlend, 100, 255, 0, 100},
        {M::Combine, 100, 200, 255, 156},
        {M::Combine, 200, 100, 255, 188},
        {M::Combine, 128, 77, 255, 77},
        {M::Combine, 127, 255, 255, 254},
        {M::Modulate, 255, 255, 255, 255},
        {M::Modulate, 100, 200, 255, 78},
        {M::Screen, 0, 0, 255, 0},
        {M::Screen, 255, 0, 255, 255},
        {M::Screen, 0, 255, 255, 255},
        {M::Screen, 100, 100, 255, 161},
        {M::ModulateScreen, 0, 200, 255, 0},     // dark: the product
        {M::ModulateScreen, 255, 10, 255, 255},  // light: the screen
        {M::ScreenModulate, 0, 200, 255, 200},
        {M::Invert, 55, 0, 255, 200},
        {M::Add, 10, 255, 255, 255},
        {M::Add, 10, 255, 0, 10},
        {M::Subtract, 10, 255, 255, 0},
        {M::Average, 100, 50, 255, 75},
        {M::Min, 100, 50, 255, 50},
        {M::Max, 100, 50, 255, 100},
        {M::Difference, 80, 50, 255, 0},
        {M::Difference, 50, 80, 255, 30},
        {M::IncContrast, 200, 0, 255, 255},
        {M::IncContrast, 50, 0, 255, 0},
        {M::IncContrast, 127, 0, 255, 127},
        {M::IncContrast, 130, 0, 255, 178},
        {M::IncContrast, 0, 255, 255, 0},
        {M::IncContrast, 90, 255, 255, 90},
        {M::DecContrast, 0, 128, 255, 64},
        {M::DecContrast, 255, 128, 255, 191},
        {M::DecContrast, 30, 0, 255, 127},
        {M::LightenByContrast, 10, 255, 255, 255},
        {M::LightenByContrast, 100, 127, 255, 199},
        {M::DarkenByContrast, 200, 0, 255, 0},
        {M::DarkenByContrast, 200, 128, 255, 145},
    };
    for (const ChannelCase& c : cases)
        EXPECT_EQ(Channel(c.mode, c.d, c.s, c.a), c.expected)
            << DrawModeName(c.mode) << " d " << c.d << " s " << c.s << " a " << c.a;
}

struct PixelCase {
    const char* what;
    KDrawMode mode;
    uint32_t destination, colour, a, expected;
};

TEST(KPixelOps, WholePixelRules) {
    using M = KDrawMode;
    const PixelCase cases[] = {
        {"AlphaBlend keeps the destination alpha", M::AlphaBlend, 0x40102030, 0xFFA0B0C0, 255, 0x40A0B0C0},
        {"Copy writes the colour with alpha a, also 0", M::Copy, 0xFF123456, 0xFFA0B0C0, 0, 0x00A0B0C0},
        {"Overlay on a transparent pixel: the colour with alpha a", M::Overlay, 0x00FFFFFF, 0xFF102030, 0, 0x00102030},
        {"Overlay adds alpha up to 255", M::Overlay, 0xC8000000, 0xFFFFFFFF, 100, 0xFF636363},
        {"Average on a transparent pixel: the colour with alpha a", M::Average, 0x00FFFFFF, 0xFF204060, 128,
         0x80204060},
        {"Lighten keeps the ratios, Vs 99", M::Lighten, 0xFFC86432, 0xFF636363, 255, 0xFFFF7F3F},
        {"Darken keeps the ratios, Vs 155", M::Darken, 0xFFC86432, 0xFF9B9B9B, 255, 0xFF643219},
        {"Lighten of black by white", M::Lighten, 0xFF000000, 0xFFFFFFFF, 255, 0xFFFFFFFF},
        {"Lighten by half a white", M::Lighten, 0xFF28140A, 0xFFFFFFFF, 40, 0xFF502814},
        {"Darken of black stays black", M::Darken, 0xFF000000, 0xFF000000, 255, 0xFF000000},
        {"Color on grey: grey of the destination's value", M::Color, 0xFF808080, 0xFFFF0000, 255, 0xFF808080},
        {"CopyV takes the colour's value", M::CopyV, 0xFF404040, 0xFFC0C0C0, 255, 0xFFC0C0C0},
        {"CopyS gives grey the colour's saturation at hue 0", M::CopyS, 0xFF404040, 0xFFFF0000, 255, 0xFF400000},
        {"ColorWithSaturation: hue and saturation of the colour, value of the destination", M::ColorWithSaturation,
         0xFF404040, 0xFFFF0000, 255, 0xFF400000},
        {"ColorMulSaturation of a grey destination keeps it grey", M::ColorMulSaturation, 0xFF404040, 0xFFFF0000, 255,
         0xFF404040},
    };
    for (const PixelCase& c : cases) {
        KColor pixel(c.destination);
        kblend::DispatchOp(c.mode, [&](auto op) { op(pixel, 0, 0, KColor(c.colour), c.a); });
        EXPECT_EQ(pixel.argb, c.expected) << c.what;
    }
}

TEST(KPixelOps, EffectiveAlpha) {
    EXPECT_EQ(kblend::EffectiveAlpha(255, 128), 128u);
    EXPECT_EQ(kblend::EffectiveAlpha(127, 255), 127u);
    EXPECT_EQ(kblend::EffectiveAlpha(0, 255), 0u);
    EXPECT_EQ(kblend::EffectiveAlpha(255, 255), 255u);
}

TEST(KPixelOps, ModesOutsideOneToTwentySixHaveNoOperation) {
    for (int32_t mode : {0, 27, -1}) EXPECT_FALSE(kblend::DispatchOp(static_cast<KDrawMode>(mode), [](auto) {}));
}

}  // namespace
