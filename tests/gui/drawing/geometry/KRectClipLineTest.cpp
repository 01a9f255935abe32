// The integer segment clipper and the fractional one the antialiased line uses.
#include "gui/drawing/geometry/KRect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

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

// End points anywhere in the 32-bit plane: differences need 33 bits and
// products 66, so a narrower clipper wraps (drawing the line elsewhere) or
// divides by a wrapped zero.
TEST(KRectClipLine, FarEndPointsGiveTheMathematicalSegment) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    struct Case {
        KPoint a, b;
        KPoint clippedA, clippedB;
    };
    const KRect box{8, 6, 55, 41};
    const Case cases[] = {
        {{-40000, -40000}, {40000, 40000}, {8, 8}, {41, 41}},
        {{-70000, -70000}, {70000, 70000}, {8, 8}, {41, 41}},
        {{-kMax, -kMax}, {kMax, kMax}, {8, 8}, {41, 41}},
        {{kMin, kMin}, {kMax, kMax}, {8, 8}, {41, 41}},
        {{kMax, 53 - kMax}, {53 - kMax, kMax}, {12, 41}, {47, 6}},  // falling, swapped by x
        {{kMin, 20}, {kMax, 20}, {8, 20}, {55, 20}},
        {{30, kMin}, {30, kMax}, {30, 6}, {30, 41}},
    };
    for (const Case& c : cases) {
        KPoint a = c.a, b = c.b;
        ASSERT_TRUE(box.ClipLine(a, b)) << c.a.x << "," << c.a.y;
        EXPECT_EQ(a, c.clippedA) << c.a.x << "," << c.a.y;
        EXPECT_EQ(b, c.clippedB) << c.a.x << "," << c.a.y;
    }
}

// Random segments with far ends: a segment clipped to the box keeps its end
// points inside it and on the true line (within the integer steps' rounding);
// one that ends inside the box is never refused.
TEST(KRectClipLine, FarSegmentsStayOnTheirLine) {
    const KRect box{8, 6, 55, 41};
    std::mt19937 random(112);
    std::uniform_int_distribution<int32_t> any(std::numeric_limits<int32_t>::min(),
                                               std::numeric_limits<int32_t>::max());
    std::uniform_int_distribution<int32_t> near(-100, 160);
    int32_t clipped = 0;
    for (int32_t i = 0; i < 20000; ++i) {
        // One end far away, the other near the box, so most segments cross it.
        const KPoint a{any(random), any(random)};
        const KPoint b{near(random), near(random)};
        KPoint p = a, q = b;
        const long double dx = static_cast<long double>(b.x) - a.x, dy = static_cast<long double>(b.y) - a.y;
        const long double length = std::sqrt(dx * dx + dy * dy);
        auto distance = [&](KPoint point) {
            return std::fabs(dx * (static_cast<long double>(point.y) - a.y) -
                             dy * (static_cast<long double>(point.x) - a.x)) /
                   length;
        };
        if (!box.ClipLine(p, q)) {
            EXPECT_FALSE(box.Contains(b)) << a.x << "," << a.y << " " << b.x << "," << b.y;
            continue;
        }
        ++clipped;
        for (KPoint end : {p, q}) {
            ASSERT_TRUE(box.Contains(end)) << a.x << "," << a.y << " " << b.x << "," << b.y;
            ASSERT_LT(distance(end), 2.0L) << a.x << "," << a.y << " " << b.x << "," << b.y;
        }
        ASSERT_LE(p.x, q.x);
    }
    EXPECT_GT(clipped, 1000);
}

}  // namespace
