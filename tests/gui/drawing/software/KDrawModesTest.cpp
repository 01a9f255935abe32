// The draw modes of the software drawer: the per-mode formulas on fills and
// masks, and the modes that draw nothing.
#include "gui/drawing/bitmaps/KBitmap.h"
#include "gui/drawing/masks/KAlphaMask.h"
#include "gui/drawing/software/KDrawerToKBitmap.h"

#include <gtest/gtest.h>

#include <memory>

#include <tuple>

namespace {

// One pixel of the destination after a fill of the colour in the mode.
KColor FillOnce(KColor destination, KColor source, KDrawMode mode) {
    KBitmap target(KSize{1, 1});
    target.PixelAt(0, 0) = destination;
    KDrawerToKBitmap drawer(&target);
    drawer.FillRectangle(KRect{0, 0, 0, 0}, source, mode);
    return target.PixelAt(0, 0);
}

struct ModeCase {
    const char* what;
    KDrawMode mode;
    uint32_t destination;
    uint32_t source;
    uint32_t expected;
};

TEST(KDrawModes, FormulasPerMode) {
    const ModeCase cases[] = {
        {"opaque AlphaBlend fill stores the colour whole", KDrawMode::AlphaBlend, 0x40102030, 0xFFA0B0C0, 0xFFA0B0C0},
        {"translucent AlphaBlend keeps the alpha", KDrawMode::AlphaBlend, 0x40000000, 0x80FFFFFF, 0x407F7F7F},
        {"Overlay over a transparent pixel: colour with its alpha", KDrawMode::Overlay, 0x00000000, 0x64FF8040,
         0x64FF8040},
        {"Overlay over alpha 200: alpha saturates", KDrawMode::Overlay, 0xC8000000, 0x64000000, 0xFF000000},
        {"IncContrast with white leaves the destination", KDrawMode::IncContrast, 0xFF10A0F0, 0xFFFFFFFF, 0xFF10A0F0},
        {"DecContrast with black gives 127 grey", KDrawMode::DecContrast, 0xFF10A0F0, 0xFF000000, 0xFF7F7F7F},
        {"Add of white turns white", KDrawMode::Add, 0x80123456, 0xFFFFFFFF, 0x80FFFFFF},
        {"Subtract of white turns black", KDrawMode::Subtract, 0x80123456, 0xFFFFFFFF, 0x80000000},
        {"Difference of a darker source is 0, not the distance", KDrawMode::Difference, 0xFF808080, 0xFF408000,
         0xFF000000},
        {"Copy replaces the alpha too", KDrawMode::Copy, 0xFF000000, 0x20112233, 0x20112233},
        {"Min per channel", KDrawMode::Min, 0xFF10F010, 0xFF8080FF, 0xFF108010},
        {"Average over a transparent pixel copies the source", KDrawMode::Average, 0x00FFFFFF, 0x80204060, 0x80204060},
        {"Lighten of a black destination by white", KDrawMode::Lighten, 0xFF000000, 0xFFFFFFFF, 0xFFFFFFFF},
        {"Darken keeps the channel ratios", KDrawMode::Darken, 0xFF804020, 0xFFC0C0C0, 0xFF412010},
        {"LightenByContrast with white at full alpha", KDrawMode::LightenByContrast, 0xFF102030, 0xFFFFFFFF,
         0xFFFFFFFF},
        {"DarkenByContrast with black at full alpha", KDrawMode::DarkenByContrast, 0xFF102030, 0xFF000000, 0xFF000000},
    };
    for (const ModeCase& c : cases)
        EXPECT_EQ(FillOnce(KColor(c.destination), KColor(c.source), c.mode).argb, c.expected) << c.what;
}

TEST(KDrawModes, NoneAndUnknownModesChangeNothing) {
    for (int32_t mode : {0, 27, 100, -1}) {
        EXPECT_EQ(FillOnce(KColor(0x80102030), KColor(0xFFFFFFFF), static_cast<KDrawMode>(mode)).argb, 0x80102030u)
            << mode;
        KBitmap target(KSize{2, 2});
        KAlphaMask mask;
        mask.Create(KSize{2, 2});
        mask.Fill(255);
        KDrawerToKBitmap drawer(&target);
        KRect dest{0, 0, 1, 1};
        drawer.AlphaMask(dest, &mask, KPoint{0, 0}, KColor(0xFF000000), static_cast<KDrawMode>(mode));
        EXPECT_EQ(target.PixelAt(1, 1).argb, 0xFFFFFFFFu) << mode;
    }
}

TEST(KDrawModes, SinglePixelRectangleCoversExactlyThatPixel) {
    KBitmap target(KSize{20, 20});
    target.Fill(KColor(0));
    KDrawerToKBitmap drawer(&target);
    drawer.FillRectangle(KRect{10, 10, 10, 10}, KColor(0xFFFFFFFF), KDrawMode::Copy);
    int32_t covered = 0;
    for (int32_t y = 0; y < 20; ++y)
        for (int32_t x = 0; x < 20; ++x) covered += target.PixelAt(x, y).argb != 0;
    EXPECT_EQ(covered, 1);
    EXPECT_EQ(target.PixelAt(10, 10).argb, 0xFFFFFFFFu);
}

// A 3 x 1 mask of coverage 0, 128 and 255.
void MakeRamp(KAlphaMask& mask) {
    mask.Create(KSize{3, 1});
    mask.Row(0)[0] = 0;
    mask.Row(0)[1] = 128;
    mask.Row(0)[2] = 255;
}

TEST(KDrawModes, MaskAlphaIsColourAlphaTimesCoverage) {
    KBitmap target(KSize{3, 1});
    target.Fill(KColor(0xFF000000));
    KAlphaMask mask;
    MakeRamp(mask);
    KDrawerToKBitmap drawer(&target);
    KRect dest{0, 0, 2, 0};
    drawer.AlphaMask(dest, &mask, KPoint{0, 0}, KColor(0x80FFFFFF), KDrawMode::Copy);
    // ((128 + 1) x coverage) >> 8
    EXPECT_EQ(target.PixelAt(0, 0).argb, 0x00FFFFFFu);
    EXPECT_EQ(target.PixelAt(1, 0).argb, 0x40FFFFFFu);
    EXPECT_EQ(target.PixelAt(2, 0).argb, 0x80FFFFFFu);
}

// The modes that write a pixel even where the effective alpha is 0 (Copy
// always, Overlay and Average over a transparent pixel) leave the pixels
// outside a mask's runs alone: only the full walk writes them.
TEST(KDrawModes, MaskRunsLimitTheModesThatWriteUncoveredPixels) {
    const struct {
        KDrawMode mode;
        KColor colour;
        uint32_t inRun, outside, withoutRuns;
    } cases[] = {
        {KDrawMode::Copy, KColor(0x00336699), 0x00336699u, 0x00000000u, 0x00336699u},
        {KDrawMode::Copy, KColor(0x80336699), 0x40336699u, 0x00000000u, 0x00336699u},
        {KDrawMode::Overlay, KColor(0x64FF8040), 0x32FF8040u, 0x00000000u, 0x00FF8040u},
        {KDrawMode::Average, KColor(0x64FF8040), 0x32FF8040u, 0x00000000u, 0x00FF8040u},
    };
    for (const auto& c : cases) {
        for (const bool runs : {true, false}) {
            KBitmap target(KSize{3, 1});
            target.Fill(KColor(0));
            KAlphaMask mask;
            MakeRamp(mask);
            if (runs) {
                auto spans = std::make_unique<KSpanList>();
                spans->Add(KSpan{0, 1, 1});
                mask.SetSpans(std::move(spans));
            }
            KDrawerToKBitmap drawer(&target);
            KRect dest{0, 0, 2, 0};
            drawer.AlphaMask(dest, &mask, KPoint{0, 0}, c.colour, c.mode);
            const auto mode = static_cast<int32_t>(c.mode);
            if (runs) {
                EXPECT_EQ(target.PixelAt(1, 0).argb, c.inRun) << mode;
                EXPECT_EQ(target.PixelAt(0, 0).argb, c.outside) << mode;
                EXPECT_EQ(target.PixelAt(2, 0).argb, c.outside) << mode;
            } else {
                EXPECT_EQ(target.PixelAt(0, 0).argb, c.withoutRuns) << mode;
            }
        }
    }
}

TEST(KDrawModes, BlitFromBeyondTheSourceDrawsNothing) {
    KBitmap target(KSize{4, 4});
    target.Fill(KColor(0xFF000000));
    KBitmap source(KSize{2, 2});
    KDrawerToKBitmap drawer(&target);
    KRect dest{0, 0, 3, 3};
    drawer.BitBlt(dest, &source, KPoint{5, 0}, 255, KDrawMode::AlphaBlend);
    EXPECT_EQ(target.PixelAt(0, 0).argb, 0xFF000000u);
    KRect inside{0, 0, 3, 3};
    drawer.BitBlt(inside, &source, KPoint{0, 0}, 255, KDrawMode::AlphaBlend);
    EXPECT_EQ(target.PixelAt(1, 1).argb, 0xFFFFFFFFu);
    EXPECT_EQ(target.PixelAt(2, 2).argb, 0xFF000000u);  // limited to the source's size
}

}  // namespace

namespace {

TEST(KDrawModes, ArcBlitDrawsTheSectorBetweenTheAngles) {
    KBitmap source(KSize{10, 10});
    source.Fill(KColor(0xFFFF0000));
    for (const auto& [from, to, leftDrawn] :
         {std::tuple{0.0, 3.14159265358979, true}, std::tuple{3.14159265358979, 6.28318530717958, false}}) {
        KBitmap target(KSize{10, 10});
        target.Fill(KColor(0xFF000000));
        KDrawerToKBitmap drawer(&target);
        drawer.StretchBltArc(KRect{0, 0, 9, 9}, &source, KRect{0, 0, 9, 9}, from, to, 255, KDrawMode::AlphaBlend);
        EXPECT_EQ(target.PixelAt(1, 5).argb == 0xFFFF0000u, leftDrawn);
        EXPECT_EQ(target.PixelAt(8, 5).argb == 0xFFFF0000u, !leftDrawn);
    }
    KBitmap target(KSize{4, 4});
    KDrawerToKBitmap drawer(&target);
    drawer.StretchBltArc(KRect{0, 0, 3, 3}, &source, KRect{0, 0, 9, 9}, 1.0, 1.0, 255, KDrawMode::Copy);
    EXPECT_EQ(target.PixelAt(1, 1).argb, 0xFFFFFFFFu);  // equal angles: nothing
}

}  // namespace
