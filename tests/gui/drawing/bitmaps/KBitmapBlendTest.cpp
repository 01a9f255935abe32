#include "gui/drawing/bitmaps/KBitmap.h"

#include <gtest/gtest.h>

namespace {

KBitmap Solid(int32_t width, int32_t height, uint32_t argb) {
    KBitmap bitmap(KSize{width, height});
    bitmap.Fill(KColor(argb));
    return bitmap;
}

}  // namespace

TEST(KBitmapBlendFrom, OpacityScalesTheSourceAlphaAndTheDestinationAlphaStays) {
    struct Case {
        uint32_t source;
        uint8_t opacity;
        uint32_t result;
    };
    // Destination 0x40102030 throughout.
    for (const Case& c : {Case{0xFFF0E0D0u, 0, 0x40102030u}, Case{0xFFF0E0D0u, 255, 0x40F0E0D0u},
                          Case{0x7FF0E0D0u, 255, 0x407F7F7Fu},  // a = 127: (0x10 x 128 + 0xF0 x 127) >> 8 = 0x7F
                          Case{0x00F0E0D0u, 255, 0x40102030u}}) {
        KBitmap dest = Solid(2, 2, 0x40102030u);
        dest.BlendFrom(Solid(2, 2, c.source), KPoint{0, 0}, c.opacity);
        EXPECT_EQ(dest.PixelAt(1, 1).argb, c.result) << std::hex << c.source << " " << int{c.opacity};
    }
}

TEST(KBitmapBlendFrom, TheSourceIsClippedToTheDestination) {
    KBitmap dest = Solid(4, 4, 0xFF000000u);
    KBitmap source(KSize{3, 3});
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 3; ++x) source.PixelAt(x, y) = KColor(0xFF000000u | (y * 3 + x + 1));
    dest.BlendFrom(source, KPoint{-1, 2}, 255);
    EXPECT_EQ(dest.PixelAt(0, 2).argb, 0xFF000002u);  // source (1, 0)
    EXPECT_EQ(dest.PixelAt(1, 3).argb, 0xFF000006u);  // source (2, 1)
    EXPECT_EQ(dest.PixelAt(2, 2).argb, 0xFF000000u);
    EXPECT_EQ(dest.PixelAt(0, 1).argb, 0xFF000000u);
}
