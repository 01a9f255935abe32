// The integer segment clipper and the fractional one the antialiased line uses.
#include "gui/drawing/geometry/KRect.h"

#include <gtest/gtest.h>

namespace {

TEST(KRectClipLine, Examples) {
    struct Case {
        KPoint a, b;
        bool inside;
        KPoint clippedA, clippedB;
    };
    const KRect box{0, 0, 9, 9};
    const Case cases[] = {
        {{-5, 5}, {15, 5}, true, {0, 5}, {9, 5}}, {{12, 3}, {-2, 3}, true, {0, 3}, {9, 3}},  // swapped by x
        {{-5, -5}, {-1, 20}, false, {}, {}},      {{-10, 0}, {0, -10}, false, {}, {}},       // passes by the corner
        {{4, -6}, {4, 20}, true, {4, 0}, {4, 9}},                                            // vertical through
        {{2, 2}, {5, 7}, true, {2, 2}, {5, 7}},                                              // inside untouched
    };
    for (const Case& c : cases) {
        KPoint a = c.a, b = c.b;
        ASSERT_EQ(box.ClipLine(a, b), c.inside) << c.a.x << "," << c.a.y;
        if (!c.inside) continue;
        EXPECT_EQ(a, c.clippedA);
        EXPECT_EQ(b, c.clippedB);
    }
    KPoint a{1, 1}, b{2, 2};
    EXPECT_FALSE(KRect::Empty().ClipLine(a, b));
}

TEST(KRectClipLine, DiagonalEndsOnTheEdges) {
    KPoint a{-10, -10}, b{20, 20};
    ASSERT_TRUE((KRect{0, 0, 9, 9}).ClipLine(a, b));
    EXPECT_EQ(a, (KPoint{0, 0}));
    EXPECT_EQ(b, (KPoint{9, 9}));
}

TEST(KRectClipLine, FractionalClipperRejectsThinRectanglesAndOrdersPoints) {
    KPoint2D a{8.0, 2.0}, b{-4.0, 2.0};
    ASSERT_TRUE(ClipLineD(KRectF{0, 0, 9, 9}, a, b));
    EXPECT_EQ(a, (KPoint2D{0.0, 2.0}));
    EXPECT_EQ(b, (KPoint2D{8.0, 2.0}));
    KPoint2D c{0, 0}, d{1, 1};
    EXPECT_FALSE(ClipLineD(KRectF{0, 0, 0, 9}, c, d));
    KPoint2D e{-5, -5}, f{-1, 20};
    EXPECT_FALSE(ClipLineD(KRectF{0, 0, 9, 9}, e, f));
}

}  // namespace
