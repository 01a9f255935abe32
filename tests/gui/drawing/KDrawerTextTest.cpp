// Text through the drawers: the software drawer paints glyph masks, the
// helper adds the origin offset and the shadow.
#include "gui/drawing/KOffsetDrawer.h"
#include "gui/drawing/bitmaps/KBitmap.h"
#include "gui/drawing/fonts/KFont.h"
#include "gui/drawing/software/KDrawerToKBitmap.h"
#include "support/FontTestHome.h"
#include "support/RecordingDrawer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class KDrawerTextTest : public ::testing::Test {
protected:
    void Assign(KFont& font, double height) {
        KFontDescription d;
        d.faceName = KString("DejaVu Sans Book");
        d.height = height;
        font.Assign(d);
        ASSERT_TRUE(font.HasFace());
    }
    FontTestHome home;
};

TEST_F(KDrawerTextTest, SoftwareDrawerCopiesGlyphCoverage) {
    KFont font;
    Assign(font, 20);
    KBitmap target(KSize{60, 30});
    target.Fill(KColor(0xFF000000));
    KDrawerToKBitmap drawer(&target);
    drawer.AlignedTextOut(&font, KRect{0, 0, 59, 29}, KString("H"), 0, KColor(0xFFFFFFFF), KDrawMode::Copy);
    int32_t covered = 0, opaque = 0;
    for (int32_t y = 0; y < 30; ++y)
        for (int32_t x = 0; x < 60; ++x) {
            const KColor p = target.PixelAt(x, y);
            covered += p.Alpha() != 0xFF;  // Copy replaced the alpha by the coverage
            opaque += p.argb == 0xFFFFFFFFu;
            if (x >= font.GetTextWidth(KString("H"))) { EXPECT_EQ(p.argb, 0xFF000000u) << x << "," << y; }
        }
    EXPECT_GT(covered, 0);
    EXPECT_GT(opaque, 0);  // the stems are fully covered
    KFont none;
    KBitmap untouched(KSize{4, 4});
    KDrawerToKBitmap other(&untouched);
    other.AlignedTextOut(&none, KRect{0, 0, 3, 3}, KString("H"), 0, KColor(0xFF000000), KDrawMode::Copy);
    EXPECT_EQ(untouched.PixelAt(1, 1).argb, 0xFFFFFFFFu);
}

TEST_F(KDrawerTextTest, HelperShiftsByTheOriginAndDrawsTheShadow) {
    KFont big;
    Assign(big, 20);
    ASSERT_GT(big.GetLineHeight(), 10);
    RecordingDrawer target;
    target.textShadowStrength = 255;
    {
        KOffsetDrawer placed(target, KPoint{10, 5}, KRect{0, 0, 99, 99});
        target.calls.clear();
        KRect rect{0, 0, 40, 20};
        placed.AlignedTextOutWithShadow(&big, rect, KString("x"), 0, KColor(0xFFFFFFFF), KDrawMode::AlphaBlend);
        EXPECT_EQ(rect, (KRect{10, 5, 50, 25}));  // the caller's rectangle keeps the shift
        EXPECT_EQ(target.calls, (std::vector<std::string>{"AlignedTextOut 11,6,51,26 x f0 FF000000 m1",
                                                          "AlignedTextOut 10,5,50,25 x f0 FFFFFFFF m1"}));
    }
    // A font of 10 pixels line height or less gets no shadow.
    KFont small;
    double height = 9;
    do {
        Assign(small, height);
        height -= 1;
    } while (small.GetLineHeight() > 10);
    target.calls.clear();
    KRect rect{0, 0, 40, 20};
    target.AlignedTextOutWithShadow(&small, rect, KString("x"), 0, KColor(0xFFFFFFFF), KDrawMode::AlphaBlend);
    EXPECT_EQ(target.calls.size(), 1u);
    // Transparent colour or no face: nothing.
    target.calls.clear();
    target.AlignedTextOutWithShadow(&big, rect, KString("x"), 0, KColor(0x00FFFFFF), KDrawMode::AlphaBlend);
    KFont none;
    target.AlignedTextOutWithShadow(&none, rect, KString("x"), 0, KColor(0xFFFFFFFF), KDrawMode::AlphaBlend);
    EXPECT_TRUE(target.calls.empty());
}

}  // namespace
