// The software drawer's front ends: fills inside the target's clip, a drawer
// placed at a control's origin, the modes that draw nothing, the clip cut to
// the bitmap, blits whose sources are tiny or reach outside, line strips.
#include "gui/drawing/KOffsetDrawer.h"
#include "gui/drawing/software/KDrawerToKBitmap.h"

#include "gui/drawing/bitmaps/KBitmap.h"
#include "gui/drawing/masks/KAlphaMask.h"

#include <gtest/gtest.h>

namespace {

int32_t CountColour(const KBitmap& bitmap, KColor colour) {
    int32_t count = 0;
    for (int32_t y = 0; y < bitmap.Height(); ++y)
        for (int32_t x = 0; x < bitmap.Width(); ++x) count += bitmap.PixelAt(x, y) == colour;
    return count;
}

TEST(KDrawerToKBitmap, FillsStayInsideTheClip) {
    KBitmap target(KSize{10, 8});
    KDrawerToKBitmap drawer(&target);
    EXPECT_EQ(drawer.GetWidth(), 10);
    EXPECT_EQ(drawer.GetHeight(), 8);
    drawer.FillRectangle(KRect{-5, -5, 2, 1}, KColor(0xFF102030));  // cut at the edges
    EXPECT_EQ(CountColour(target, KColor(0xFF102030)), 3 * 2);
    drawer.SetClipRect(KRect{4, 4, 5, 5});
    drawer.FillRectangle(KRect{0, 0, 9, 7}, KColor(0x80FF0000));  // alpha replaced too
    EXPECT_EQ(CountColour(target, KColor(0x80FF0000)), 4);
    EXPECT_EQ(target.PixelAt(4, 4), KColor(0x80FF0000));
    drawer.SetClipRect(KRect{20, 20, 30, 30});  // outside: nothing
    drawer.FillRectangle(KRect{0, 0, 9, 7}, KColor(0xFF00FF00));
    EXPECT_EQ(CountColour(target, KColor(0xFF00FF00)), 0);
    KDrawerToKBitmap none;
    none.FillRectangle(KRect{0, 0, 1, 1}, KColor(0));  // no target: nothing, no crash
}

TEST(KDrawerToKBitmap, OffsetDrawerPaintsInControlCoordinatesAndRestoresTheClip) {
    KBitmap target(KSize{10, 10});
    KDrawerToKBitmap drawer(&target);
    {
        KOffsetDrawer placed(drawer, KPoint{3, 2}, KRect{3, 2, 6, 4});
        EXPECT_EQ(placed.GetClipRect(), (KRect{0, 0, 3, 2}));
        placed.FillRectangle(KRect{0, 0, 100, 100}, KColor(0xFF0000FF));
    }
    EXPECT_EQ(CountColour(target, KColor(0xFF0000FF)), 4 * 3);
    EXPECT_EQ(target.PixelAt(3, 2), KColor(0xFF0000FF));
    EXPECT_EQ(target.PixelAt(6, 4), KColor(0xFF0000FF));
    EXPECT_EQ(drawer.GetClipRect(), (KRect{0, 0, 9, 9}));
}

}  // namespace

namespace {

// Every primitive of the blits, masks, text and lines once in the mode.
void DrawEverything(KDrawerToKBitmap& drawer, KBitmap& source, KAlphaMask& mask, KDrawMode mode) {
    const KRect all{0, 0, 19, 19};
    KRect block = all;
    drawer.PatBlt(all, &source, KRect{0, 0, 3, 3}, 255, mode);
    drawer.BitBlt(block, &source, KPoint{0, 0}, 255, mode);
    block = all;
    drawer.AlphaMask(block, &mask, KPoint{0, 0}, KColor(0xFFFFFFFF), mode);
    drawer.StretchBlt(all, &source, KRect{0, 0, 7, 7}, 255, mode);
    drawer.StretchBltH(all, &source, KRect{0, 0, 7, 7}, 255, mode);
    drawer.StretchBltV(all, &source, KRect{0, 0, 7, 7}, 255, mode);
    drawer.RotatedBlt(all, &source, KRect{0, 0, 7, 7}, 0.5f, 255, mode);
    drawer.StretchBltArc(all, &source, KRect{0, 0, 7, 7}, 0.0, 6.3, 255, mode);
    drawer.Line(KPoint{0, 0}, KPoint{19, 7}, KPen{KColor(0xFFFFFFFF), 1, mode});
    drawer.EndLineStrip();
    drawer.LineTo(KPoint{0, 0}, KPen{KColor(0xFFFFFFFF), 1, mode});
    drawer.LineTo(KPoint{19, 19}, KPen{KColor(0xFFFFFFFF), 1, mode});
}

TEST(KDrawerToKBitmap, ModesOutsideOneToTwentySixDrawNothing) {
    KBitmap source(KSize{8, 8});
    source.Fill(KColor(0x80FF0000));
    KAlphaMask mask;
    mask.Create(KSize{20, 20});
    mask.Fill(200);
    for (int32_t mode : {0, 27, -1}) {
        KBitmap target(KSize{20, 20});
        target.Fill(KColor(0x40102030));
        target.ClearChanged();
        KDrawerToKBitmap drawer(&target);
        DrawEverything(drawer, source, mask, static_cast<KDrawMode>(mode));
        EXPECT_EQ(CountColour(target, KColor(0x40102030)), 400) << mode;
        EXPECT_FALSE(target.IsChanged()) << mode;
    }
    // Every mode 1..26 draws (the same inputs, so the walks run at all).
    for (int32_t mode = 1; mode <= 26; ++mode) {
        KBitmap target(KSize{20, 20});
        target.Fill(KColor(0x40102030));
        KDrawerToKBitmap drawer(&target);
        DrawEverything(drawer, source, mask, static_cast<KDrawMode>(mode));
        EXPECT_LT(CountColour(target, KColor(0x40102030)), 400) << mode;
    }
}

TEST(KDrawerToKBitmap, ClipIsCutToTheBitmap) {
    KBitmap target(KSize{100, 50});
    KDrawerToKBitmap drawer(&target);
    drawer.SetClipRect(KRect{-10, -10, 5000, 5000});
    EXPECT_EQ(drawer.GetClipRect(), (KRect{0, 0, 99, 49}));
    drawer.SetClipRect(KRect{50, 50, 10, 10});  // stored as it is: nothing draws
    EXPECT_EQ(drawer.GetClipRect(), (KRect{50, 50, 10, 10}));
    KBitmap source(KSize{4, 4});
    source.Fill(KColor(0xFF0000FF));
    target.Fill(KColor(0));
    drawer.StretchBlt(KRect{0, 0, 99, 49}, &source, KRect{0, 0, 3, 3}, 255, KDrawMode::Copy);
    drawer.Line(KPoint{0, 0}, KPoint{99, 49}, KPen{KColor(0xFFFFFFFF), 1, KDrawMode::Copy});
    EXPECT_EQ(CountColour(target, KColor(0)), 5000);
}

TEST(KDrawerToKBitmap, BitBltCopyTakesTheSourceWholeAndMarksTheTarget) {
    KBitmap source(KSize{4, 4});
    source.Fill(KColor(0x11223344));
    KBitmap target(KSize{4, 4});
    target.Fill(KColor(0xFF000000));
    target.ClearChanged();
    KDrawerToKBitmap drawer(&target);
    KRect dest{0, 0, 3, 3};
    drawer.BitBlt(dest, &source, KPoint{0, 0}, 0, KDrawMode::AlphaBlend);  // alpha 0: nothing
    EXPECT_EQ(CountColour(target, KColor(0xFF000000)), 16);
    drawer.BitBlt(dest, &source, KPoint{0, 0}, 0, KDrawMode::Copy);  // the global alpha is not used
    EXPECT_EQ(CountColour(target, KColor(0x11223344)), 16);
    EXPECT_TRUE(target.IsChanged());
    EXPECT_EQ(dest, (KRect{0, 0, 3, 3}));  // the caller's rectangle stays
}

TEST(KDrawerToKBitmap, ScaledBlitsFromTinyOrOutsideSourcesStayInside) {
    // One-pixel sources (sampled nearest) and source rectangles reaching
    // past the bitmap: ASan sees every read.
    KBitmap dot(KSize{1, 1});
    dot.Fill(KColor(0xFF00FF00));
    KBitmap target(KSize{16, 16});
    target.Fill(KColor(0));
    KDrawerToKBitmap drawer(&target);
    drawer.RotatedBlt(KRect{0, 0, 15, 15}, &dot, KRect{0, 0, 0, 0}, 0.7f, 255, KDrawMode::Copy);
    drawer.RotatedBlt(KRect{0, 0, 15, 15}, &dot, KRect{0, 0, 0, 0}, 0.0f, 255, KDrawMode::Copy);
    EXPECT_EQ(target.PixelAt(7, 7), KColor(0xFF00FF00));
    KBitmap source(KSize{6, 3});
    source.Fill(KColor(0xFFFF0000));
    for (const KRect& s : {KRect{-4, -4, 20, 20}, KRect{5, 2, 40, 40}, KRect{6, 3, 9, 9}, KRect{-9, -9, -1, -1}}) {
        drawer.StretchBltV(KRect{0, 0, 15, 15}, &source, s, 255, KDrawMode::AlphaBlend);
        drawer.StretchBltH(KRect{0, 0, 15, 15}, &source, s, 255, KDrawMode::AlphaBlend);
        drawer.StretchBlt(KRect{0, 0, 15, 15}, &source, s, 255, KDrawMode::AlphaBlend);
        drawer.RotatedBlt(KRect{0, 0, 15, 15}, &source, s, 1.0f, 255, KDrawMode::AlphaBlend);
        drawer.StretchBltArc(KRect{0, 0, 15, 15}, &source, s, 0.0, 7.0, 255, KDrawMode::AlphaBlend);
    }
    KBitmap none;
    target.Fill(KColor(0));
    drawer.StretchBltV(KRect{0, 0, 15, 15}, &none, KRect{0, 0, 0, 0}, 255, KDrawMode::Copy);
    drawer.RotatedBlt(KRect{0, 0, 15, 15}, &none, KRect{0, 0, 0, 0}, 0.0f, 255, KDrawMode::Copy);
    drawer.StretchBltArc(KRect{0, 0, 15, 15}, &none, KRect{0, 0, 0, 0}, 0.0, 7.0, 255, KDrawMode::Copy);
    EXPECT_EQ(CountColour(target, KColor(0)), 256);
}

TEST(KDrawerToKBitmap, LineStripsDrawFromTheCurrentPoint) {
    KBitmap target(KSize{10, 10});
    target.Fill(KColor(0xFF000000));
    target.linePosition = KPoint{9, 9};  // left from earlier drawing: not used
    KDrawerToKBitmap drawer(&target);
    const KPen add{KColor(0xFF101010), 5, KDrawMode::Add};  // the width has no effect
    drawer.LineTo(KPoint{0, 0}, add);                       // records only
    EXPECT_EQ(CountColour(target, KColor(0xFF000000)), 100);
    drawer.LineTo(KPoint{4, 0}, add);
    drawer.LineTo(KPoint{4, 0}, add);                                           // the same point: nothing
    drawer.LineTo(KPoint{8, 0}, KPen{KColor(0xFFFFFFFF), 1, KDrawMode::None});  // no move
    drawer.LineTo(KPoint{4, 4}, add);
    EXPECT_EQ(target.PixelAt(0, 0), KColor(0xFF101010));  // 0 + ((0x10 + 1) x 255) >> 8
    EXPECT_EQ(target.PixelAt(4, 0), KColor(0xFF202020));  // the vertex twice
    EXPECT_EQ(target.PixelAt(4, 4), KColor(0xFF101010));
    EXPECT_EQ(target.PixelAt(8, 0), KColor(0xFF000000));
    EXPECT_EQ(target.linePosition, (KPoint{4, 4}));
    drawer.EndLineStrip();
    drawer.LineTo(KPoint{9, 9}, add);  // a new strip: records only
    EXPECT_EQ(target.PixelAt(9, 9), KColor(0xFF000000));
}

}  // namespace
