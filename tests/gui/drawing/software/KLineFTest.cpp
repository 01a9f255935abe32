// The antialiased line: where its samples fall and how much each pixel gets.
#include "gui/drawing/bitmaps/KBitmap.h"
#include "gui/drawing/software/KDrawerToKBitmap.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Black, opaque: Add of opaque white then leaves each pixel's coverage in
// its blue channel.
KBitmap Black(KSize size) {
    KBitmap target(size);
    target.Fill(KColor(0xFF000000));
    return target;
}

TEST(KLineF, OneSampleSpreadsOverFourPixels) {
    KBitmap target = Black(KSize{8, 8});
    KPoint2D a{2.5, 3.5}, b{2.5, 3.5};
    DrawLineF(target, a, b, KColor(0xFFFFFFFF), KDrawMode::Add);
    EXPECT_EQ(target.PixelAt(3, 4).Blue(), 63);    // weight 16256
    EXPECT_EQ(target.PixelAt(3, 3).Blue(), 64);    // 16384
    EXPECT_EQ(target.PixelAt(2, 4).Blue(), 63);    // 16383
    EXPECT_EQ(target.PixelAt(2, 3).Blue(), 64);    // 16512
    EXPECT_EQ(target.PixelAt(2, 3).Alpha(), 255);  // Add leaves alpha
}

TEST(KLineF, HorizontalLineOnPixelCentresCoversOneRow) {
    KBitmap target = Black(KSize{8, 6});
    KPen pen{KColor(0xFFFFFFFF), 1, KDrawMode::Add};
    KDrawerToKBitmap drawer(&target);
    drawer.Line(KPoint2D{2.0, 3.0}, KPoint2D{5.0, 3.0}, pen);
    for (int32_t x = 0; x < 8; ++x) {
        EXPECT_EQ(target.PixelAt(x, 3).Blue(), x >= 2 && x <= 5 ? 255 : 0) << x;
        EXPECT_EQ(target.PixelAt(x, 4).Blue(), 0) << x;  // weight 255 stays below 256
    }
}

TEST(KLineF, OverlayIntoTransparentCopiesTheColourWithItsCoverage) {
    KBitmap target(KSize{4, 4});
    target.Fill(KColor(0));
    KPoint2D a{1.0, 1.0}, b{1.0, 1.0};
    DrawLineF(target, a, b, KColor(0x80FF0000), KDrawMode::Overlay);
    EXPECT_EQ(target.PixelAt(1, 1).argb, 0x80FF0000u);  // ((128 + 1) x 255) >> 8 = 128
    EXPECT_EQ(target.PixelAt(2, 1).argb, 0u);
}

TEST(KLineF, StaysInsideTheClipAndIgnoresBadCoordinates) {
    KBitmap target = Black(KSize{10, 10});
    target.SetClip(KRect{2, 2, 5, 5});
    KPoint2D a{-20.0, 4.0}, b{30.0, 4.0};
    DrawLineF(target, a, b, KColor(0xFFFFFFFF), KDrawMode::Add);
    EXPECT_EQ(target.PixelAt(1, 4).Blue(), 0);
    EXPECT_EQ(target.PixelAt(2, 4).Blue(), 255);
    EXPECT_EQ(target.PixelAt(5, 4).Blue(), 255);
    EXPECT_EQ(target.PixelAt(6, 4).Blue(), 0);
    KPoint2D n{std::nan(""), 1.0}, m{3.0, 1.0};
    DrawLineF(target, n, m, KColor(0xFFFFFFFF), KDrawMode::Add);  // no crash, nothing
    KPoint2D i{-1e300, -1e300}, j{1e300, 1e300};
    DrawLineF(target, i, j, KColor(0xFFFFFFFF), KDrawMode::Add);
}

TEST(KLineF, LineStripStartsAgainAfterEnd) {
    KBitmap target = Black(KSize{10, 10});
    KDrawerToKBitmap drawer(&target);
    KPen pen{KColor(0xFFFFFFFF), 1, KDrawMode::Copy};
    drawer.LineTo(KPoint{1, 1}, pen);
    drawer.LineTo(KPoint{4, 1}, pen);
    EXPECT_EQ(target.PixelAt(2, 1).argb, 0xFFFFFFFFu);
    drawer.EndLineStrip();
    drawer.LineTo(KPoint{1, 6}, pen);  // only recorded
    EXPECT_EQ(target.PixelAt(1, 6).argb, 0xFF000000u);
    drawer.LineTo(KPoint{1, 8}, pen);
    EXPECT_EQ(target.PixelAt(1, 7).argb, 0xFFFFFFFFu);
}

}  // namespace
