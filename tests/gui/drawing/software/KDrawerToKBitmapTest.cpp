// The software drawer's fills: inside the target's clip, and through a drawer
// placed at a control's origin.
#include "gui/drawing/software/KDrawerToKBitmap.h"

#include "gui/drawing/bitmaps/KBitmap.h"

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
