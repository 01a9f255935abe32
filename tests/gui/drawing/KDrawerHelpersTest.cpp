// The drawer helpers: the calls they make, in order, through a drawer that
// records them.
#include "gui/drawing/KDrawer.h"
#include "gui/drawing/bitmaps/KBitmap.h"
#include "gui/drawing/masks/KAlphaMask.h"
#include "support/ExpectThrows.h"
#include "support/RecordingDrawer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

TEST(KDrawerHelpers, NinePatchCallOrder) {
    RecordingDrawer drawer;
    KBitmap bitmap(KSize{12, 12});
    // Unscaled corners: edges, then the corners by BitBlt, side edges, centre.
    const double scale = drawer.StretchBltBorders(KRect{0, 0, 29, 19}, &bitmap, KRect{0, 0, 11, 11}, KSize{4, 4}, 0, 0,
                                                  0, 255, KDrawMode::AlphaBlend, 1.0);
    EXPECT_DOUBLE_EQ(scale, 1.0);
    EXPECT_EQ(drawer.calls, (Calls{
                                "StretchBlt 4,0,25,3 4,0,7,3 m1",
                                "StretchBlt 4,16,25,19 4,8,7,11 m1",
                                "BitBlt 0,0,3,3 0,0 m1",
                                "BitBlt 0,16,3,19 0,8 m1",
                                "BitBlt 26,0,29,3 8,0 m1",
                                "BitBlt 26,16,29,19 8,8 m1",
                                "StretchBlt 0,4,3,15 0,4,3,7 m1",
                                "StretchBlt 26,4,29,15 8,4,11,7 m1",
                                "StretchBlt 4,4,25,15 4,4,7,7 m1",
                            }));
}

TEST(KDrawerHelpers, NinePatchScalesCornersAndClampsToTheBitmap) {
    KBitmap bitmap(KSize{12, 12});
    {
        // Equal sizes at scale 1: one BitBlt.
        RecordingDrawer drawer;
        EXPECT_DOUBLE_EQ(drawer.StretchBltBorders(KRect{5, 5, 16, 16}, &bitmap, KRect{0, 0, 11, 11}, KSize{4, 4}, 0, 0,
                                                  0, 255, KDrawMode::AlphaBlend, 1.0),
                         1.0);
        EXPECT_EQ(drawer.calls, (Calls{"BitBlt 5,5,16,16 0,0 m1"}));
    }
    {
        // The same at scale 2: min(2, 11 / 8, 11 / 8).
        RecordingDrawer drawer;
        EXPECT_DOUBLE_EQ(drawer.StretchBltBorders(KRect{5, 5, 16, 16}, &bitmap, KRect{0, 0, 11, 11}, KSize{4, 4}, 0, 0,
                                                  0, 255, KDrawMode::AlphaBlend, 2.0),
                         11.0 / 8.0);
        EXPECT_EQ(drawer.calls.size(), 9u);
        EXPECT_EQ(drawer.calls[2], "StretchBlt 5,5,9,9 0,0,3,3 m1");  // scaled corner, M = trunc(4 x 1.375)
    }
    {
        // A destination 5 pixels wide with h = 4: corners scaled by 4 / 8.
        RecordingDrawer drawer;
        EXPECT_DOUBLE_EQ(drawer.StretchBltBorders(KRect{0, 0, 4, 40}, &bitmap, KRect{0, 0, 11, 11}, KSize{4, 4}, 0, 0,
                                                  0, 255, KDrawMode::AlphaBlend, 1.0),
                         0.5);
        EXPECT_EQ(drawer.calls[2], "StretchBlt 0,0,1,1 0,0,3,3 m1");  // M = 2
    }
    {
        // A bitmap 7 pixels wide clamps cx 10 to 3 (and cy to 3).
        KBitmap narrow(KSize{7, 7});
        RecordingDrawer drawer;
        drawer.StretchBltBorders(KRect{0, 0, 19, 19}, &narrow, KRect{0, 0, 6, 6}, KSize{10, 10}, 0, 0, 0, 255,
                                 KDrawMode::AlphaBlend, 1.0);
        EXPECT_EQ(drawer.calls[2], "BitBlt 0,0,2,2 0,0 m1");
    }
}

TEST(KDrawerHelpers, BitmapLayoutChoosesTheOperation) {
    KBitmap bitmap(KSize{4, 4});
    const KRect d{0, 0, 9, 9}, s{0, 0, 3, 3};
    const std::pair<int32_t, const char*> drawn[] = {
        {0, "StretchBlt"}, {1, "StretchBltV"}, {2, "StretchBltH"}, {3, "PatBlt"}, {0x103, "PatBlt"}};
    for (const auto& [layout, op] : drawn) {
        RecordingDrawer drawer;
        drawer.DrawBitmapLayout(d, &bitmap, s, layout, 255, KDrawMode::AlphaBlend);
        ASSERT_EQ(drawer.calls.size(), 1u) << layout;
        EXPECT_EQ(drawer.calls[0].substr(0, drawer.calls[0].find(' ')), op) << layout;
    }
    for (int32_t layout : {4, 5, 6, 7, 12}) {
        RecordingDrawer drawer;
        drawer.DrawBitmapLayout(d, &bitmap, s, layout, 255, KDrawMode::AlphaBlend);
        EXPECT_TRUE(drawer.calls.empty()) << layout;
    }
    RecordingDrawer drawer;
    testsupport::ExpectThrows([&] { drawer.DrawBitmapLayout(d, &bitmap, s, 8, 255, KDrawMode::AlphaBlend); },
                              "Invalid bitmap layout flags specified for processing.", 0);
    KBitmap empty;
    drawer.DrawBitmapLayout(d, &empty, s, 8, 255, KDrawMode::AlphaBlend);  // no pixels: nothing, no throw
    EXPECT_TRUE(drawer.calls.empty());
}

TEST(KDrawerHelpers, GradientLinesRunFromAToB) {
    RecordingDrawer drawer;
    drawer.FillRectangleGradientLines(KRect{3, 0, 4, 5}, KColor(0xFF000000), KColor(0xFFFFFFFF), 1,
                                      KDrawMode::AlphaBlend);
    EXPECT_EQ(drawer.calls, (Calls{"FillRectangle 3,0,3,5 FF000000 m1", "FillRectangle 4,0,4,5 FFFFFFFF m1"}));
    // Equal colours: the inner columns are one step darker, (A x 255) >> 8.
    drawer.calls.clear();
    drawer.FillRectangleGradientLines(KRect{0, 0, 2, 0}, KColor(0xFFFFFFFF), KColor(0xFFFFFFFF), 1,
                                      KDrawMode::AlphaBlend);
    EXPECT_EQ(drawer.calls[1], "FillRectangle 1,0,1,0 FEFEFEFE m1");
    // Only the rows inside the clip.
    drawer.calls.clear();
    drawer.SetClipRect(KRect{0, 2, 99, 3});
    drawer.calls.clear();
    drawer.FillRectangleGradientLines(KRect{0, 0, 9, 9}, KColor(0xFF000000), KColor(0xFF000000), 2,
                                      KDrawMode::AlphaBlend);
    EXPECT_EQ(drawer.calls.size(), 2u);
}

TEST(KDrawerHelpers, GradientKindsSplitAndSwap) {
    RecordingDrawer drawer;
    drawer.FillRectangleGradientKind(KRect{0, 0, 9, 9}, KColor(0xFF0000FF), KColor(0xFFFF0000), 3,
                                     KDrawMode::AlphaBlend);
    EXPECT_EQ(drawer.calls, (Calls{"FillRectangleGradient 0,0,9,4 FFFF0000 FF0000FF d2 m1",
                                   "FillRectangleGradient 0,5,9,9 FF0000FF FFFF0000 d2 m1"}));
    drawer.calls.clear();
    drawer.FillRectangleGradientKind(KRect{0, 0, 9, 9}, KColor(0xFF0000FF), KColor(0xFFFF0000), 9,
                                     KDrawMode::AlphaBlend);
    EXPECT_TRUE(drawer.calls.empty());
}

KFrameBox Box(int32_t kind, int32_t width, int32_t corner, uint32_t border = 0xFF112233) {
    KFrameBox box;
    box.left = 0;
    box.top = 0;
    box.right = 19;
    box.bottom = 9;
    box.borderWidth = width;
    box.cornerSize = corner;
    box.borderColour = border;
    box.fillColour = box.secondFillColour = 0xFF445566;
    box.frameKind = kind;
    return box;
}

TEST(KDrawerHelpers, PaintFrameCallOrders) {
    struct Case {
        const char* what;
        KFrameBox box;
        Calls calls;
    };
    const Case cases[] = {
        {"plain, one pixel", Box(0, 1, 0), {"FillRectangle 1,1,18,8 FF445566 m1", "Rectangle 0,0,19,9 FF112233 m1"}},
        {"plain, three pixels: full-height sides, top and bottom between",
         Box(0, 3, 0),
         {"FillRectangle 3,3,16,6 FF445566 m1", "FillRectangle 0,0,2,9 FF112233 m1",
          "FillRectangle 17,0,19,9 FF112233 m1", "FillRectangle 3,0,16,2 FF112233 m1",
          "FillRectangle 3,7,16,9 FF112233 m1"}},
        {"rounded without a corner is plain",
         Box(1, 1, 0),
         {"FillRectangle 1,1,18,8 FF445566 m1", "Rectangle 0,0,19,9 FF112233 m1"}},
        {"rounded",
         Box(1, 1, 4),
         {"FillRoundRectangle 0,0,19,9 r4 FF445566 m1", "RoundRectangle 0,0,19,9 r4 FF112233 m1"}},
        {"chamfer not wider than the border: the fill only", Box(9, 4, 3), {"FillRectangle 4,4,15,5 FF445566 m1"}},
        {"transparent border fills the whole box", Box(0, 3, 0, 0x00112233), {"FillRectangle 0,0,19,9 FF445566 m1"}},
        {"left bar", Box(3, 2, 0), {"FillRectangle 2,2,17,7 FF445566 m1", "FillRectangle 0,2,1,7 FF112233 m1"}},
        {"thin chamfer: octagon filled and outlined",
         Box(9, 1, 2),
         {"FillPolygon 0,2 0,7 2,9 17,9 19,7 19,2 17,0 2,0 FF445566 m1",
          "PolyLine 0,2 0,7 2,9 17,9 19,7 19,2 17,0 2,0 0,2 FF112233 w1 m1"}},
        {"round outer corners: four clipped discs, then the bars",
         Box(2, 2, 0),
         {"FillRectangle 2,2,17,7 FF445566 m1", "SetClipRect 0,0,1,1", "FillCircle 2,2 r2 clip 0,0,1,1",
          "SetClipRect 0,8,1,9", "FillCircle 2,7 r2 clip 0,8,1,9", "SetClipRect 18,8,19,9",
          "FillCircle 17,7 r2 clip 18,8,19,9", "SetClipRect 18,0,19,1", "FillCircle 17,2 r2 clip 18,0,19,1",
          "SetClipRect 0,0,99,99", "FillRectangle 0,2,1,7 FF112233 m1", "FillRectangle 18,2,19,7 FF112233 m1",
          "FillRectangle 2,0,17,1 FF112233 m1", "FillRectangle 2,8,17,9 FF112233 m1"}},
    };
    for (const Case& c : cases) {
        RecordingDrawer drawer;
        drawer.PaintFrame(c.box);
        EXPECT_EQ(drawer.calls, c.calls) << c.what;
    }
    RecordingDrawer drawer;
    KFrameBox nothing = Box(0, 1, 0, 0);
    nothing.fillColour = 0;
    drawer.PaintFrame(nothing);
    EXPECT_TRUE(drawer.calls.empty());
}

TEST(KDrawerHelpers, ClipScopeSetsAndRestores) {
    RecordingDrawer drawer(50, 50);
    {
        KDrawerClipScope scope(drawer, KRect{10, 10, 80, 20}, true);
        EXPECT_FALSE(scope.IsEmpty());
        EXPECT_EQ(drawer.GetClipRect(), (KRect{10, 10, 49, 20}));
        scope.Set(KRect{60, 60, 70, 70}, true);  // empty: the clip stays
        EXPECT_TRUE(scope.IsEmpty());
        EXPECT_EQ(drawer.GetClipRect(), (KRect{10, 10, 49, 20}));
    }
    EXPECT_EQ(drawer.GetClipRect(), (KRect{0, 0, 49, 49}));
    KDrawerClipScope outside(drawer, KRect{60, 60, 70, 70}, true);
    EXPECT_TRUE(outside.IsEmpty());
    EXPECT_FALSE(outside.IsActive());
}

TEST(KDrawerHelpers, FitWidthStretchesTheBottomRowsOrFills) {
    KBitmap bitmap(KSize{10, 20});
    RecordingDrawer drawer;
    const KColor fill(0x80FFFFFF);
    drawer.DrawBitmapFitWidth(KRect{0, 0, 19, 59}, &bitmap, 0, &fill, 255, KDrawMode::Copy);
    EXPECT_EQ(drawer.calls, (Calls{"StretchBlt 0,0,19,39 0,0,9,19 m12", "FillRectangle 0,40,19,59 80FFFFFF m12"}));
    drawer.calls.clear();
    drawer.DrawBitmapFitWidth(KRect{0, 0, 19, 59}, &bitmap, 5, &fill, 255, KDrawMode::Copy);
    EXPECT_EQ(drawer.calls, (Calls{"StretchBlt 0,0,19,29 0,0,9,14 m12", "StretchBlt 0,30,19,59 0,15,9,19 m12"}));
}

}  // namespace

TEST(KDrawerHelpers, FittedMasksShrinkByTheirExtentsAndPlaceByTheFlags) {
    KAlphaMask mask;
    mask.Create(KSize{100, 50});
    mask.Fill(255);
    const KRect whole{0, 0, 99, 49};
    struct Case {
        KRect target;
        KSize size;
        uint8_t fit;
        KRect drawn;
        const char* call;
    };
    const Case cases[] = {
        // Extent 99 x 49 into 49 x 49: 49 x 24, centred with the odd pixel first.
        {{0, 0, 49, 49}, {-1, 0}, 0, {0, 13, 49, 37}, "StretchBlt"},
        {{0, 0, 49, 49}, {-1, 0}, 8 | 2, {0, 0, 49, 24}, "StretchBlt"},
        {{0, 0, 49, 49}, {-1, 0}, 0x10, {0, 25, 49, 49}, "StretchBlt"},
        // Room enough: the mask keeps its size (not enlarged) unless asked.
        {{10, 10, 209, 109}, {-1, 0}, 0, {60, 35, 159, 84}, "AlphaMask"},
        {{10, 10, 209, 109}, {-1, 0}, 1 | 8, {10, 10, 109, 59}, "AlphaMask"},
        {{10, 10, 209, 109}, {-1, 0}, 2 | 0x10, {110, 60, 209, 109}, "AlphaMask"},
        {{10, 10, 209, 109}, {-1, 0}, 4 | 0x20, {10, 10, 209, 109}, "StretchBlt"},
        // A size of its own: extent 19 x 9 centred.
        {{0, 0, 99, 99}, {20, 10}, 0, {40, 45, 59, 54}, "StretchBlt"},
        // Nothing to draw into or with.
        {{0, 0, 0, 49}, {-1, 0}, 0, KRect::Empty(), nullptr},
        {{0, 0, 49, 49}, {1, 1}, 0, KRect::Empty(), nullptr},
    };
    for (const Case& c : cases) {
        RecordingDrawer drawer(300, 300);
        KRect drawn;
        drawer.DrawBitmapFitted(drawn, c.target, &mask, whole, c.fit, KColor(0xFF102030u), KDrawMode::AlphaBlend,
                                c.size);
        EXPECT_EQ(drawn, c.drawn) << RecordingDrawer::R(c.target) << " fit " << int{c.fit};
        if (!c.call) {
            EXPECT_TRUE(drawer.calls.empty());
            continue;
        }
        ASSERT_EQ(drawer.calls.size(), 1u);
        EXPECT_EQ(drawer.calls[0].rfind(std::string(c.call) + " " + RecordingDrawer::R(c.drawn), 0), 0u)
            << drawer.calls[0];
    }
}

TEST(KDrawerHelpers, AClipScopeRestoresOnceHoweverOftenItIsAsked) {
    RecordingDrawer drawer(50, 50);
    KDrawerClipScope scope(drawer, KRect{5, 5, 20, 20}, false);
    scope.Restore();
    scope.Restore();
    EXPECT_EQ(drawer.calls, (Calls{"SetClipRect 5,5,20,20", "SetClipRect 0,0,49,49"}));
}
