// The software drawer's shapes: lines and their clipper, rectangle outlines
// and fills, rounded rectangles, circles, polygons, polylines and graph
// strips. Coverages are read through Copy with an opaque white colour, which
// writes every visited pixel's channels (also at coverage 0) and its
// coverage as the alpha byte.
#include "core/containers/KArray.h"
#include "gui/drawing/bitmaps/KBitmap.h"
#include "gui/drawing/software/KDrawerToKBitmap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr KColor kWhite{0xFFFFFFFFu};

struct Canvas {
    explicit Canvas(int32_t w = 40, int32_t h = 40, KColor fill = KColor(0)) : bitmap(KSize{w, h}), drawer(&bitmap) {
        bitmap.Fill(fill);
    }
    bool Visited(int32_t x, int32_t y) const { return (bitmap.PixelAt(x, y).argb & 0x00FFFFFFu) != 0; }
    uint32_t Coverage(int32_t x, int32_t y) const { return bitmap.PixelAt(x, y).Alpha(); }
    int32_t VisitedCount() const {
        int32_t n = 0;
        for (int32_t y = 0; y < bitmap.Height(); ++y)
            for (int32_t x = 0; x < bitmap.Width(); ++x) n += Visited(x, y) ? 1 : 0;
        return n;
    }
    // Every visited pixel with its coverage.
    std::map<std::pair<int32_t, int32_t>, uint32_t> Visits() const {
        std::map<std::pair<int32_t, int32_t>, uint32_t> out;
        for (int32_t y = 0; y < bitmap.Height(); ++y)
            for (int32_t x = 0; x < bitmap.Width(); ++x)
                if (Visited(x, y)) out[{x, y}] = Coverage(x, y);
        return out;
    }
    KBitmap bitmap;
    KDrawerToKBitmap drawer;
};

KPen CopyPen() { return KPen{kWhite, 1, KDrawMode::Copy}; }

TEST(KShapesLines, SinglePointSpreadsOverFourPixels) {
    Canvas c(12, 12);
    c.drawer.Line(KPoint2D{7.25, 4.75}, KPoint2D{7.25, 4.75}, CopyPen());
    const std::map<std::pair<int32_t, int32_t>, uint32_t> expected{
        {{8, 5}, 47}, {{8, 4}, 16}, {{7, 5}, 143}, {{7, 4}, 48}};
    EXPECT_EQ(c.Visits(), expected);
}

TEST(KShapesLines, ClipperExamples) {
    const KRectF box{0, 0, 10, 10};
    KPoint2D a{12, 5}, b{-2, 5};
    ASSERT_TRUE(ClipLineD(box, a, b));
    EXPECT_EQ(a, (KPoint2D{0, 5}));
    EXPECT_EQ(b, (KPoint2D{10, 5}));
    a = {-1, 12};
    b = {12, -1};
    ASSERT_TRUE(ClipLineD(box, a, b));
    EXPECT_EQ(a, (KPoint2D{1, 10}));
    EXPECT_EQ(b, (KPoint2D{10, 1}));
    a = {-5, 3};
    b = {3, -5};
    EXPECT_FALSE(ClipLineD(box, a, b));
    EXPECT_EQ(a, (KPoint2D{0, -2}));
    EXPECT_EQ(b, (KPoint2D{3, -5}));
}

TEST(KShapesLines, StripSkipsNearPointsAndUnknownModes) {
    Canvas c(12, 12);
    KPen pen = CopyPen();
    c.drawer.EndLineStrip();
    c.drawer.LineToF(KPoint2D{2, 2}, pen);  // only starts the strip
    EXPECT_EQ(c.VisitedCount(), 0);
    c.drawer.LineToF(KPoint2D{2 + 5e-11, 2}, pen);  // nearer than 1e-10: nothing
    EXPECT_EQ(c.VisitedCount(), 0);
    pen.mode = KDrawMode::None;
    c.drawer.LineToF(KPoint2D{8, 2}, pen);  // counted, not drawn, point kept
    EXPECT_EQ(c.bitmap.linePositionF, (KPoint2D{2, 2}));
    pen.mode = KDrawMode::Copy;
    c.drawer.LineToF(KPoint2D{2 + 2e-10, 2}, pen);  // one sample
    EXPECT_EQ(c.Visits(), (std::map<std::pair<int32_t, int32_t>, uint32_t>{{{2, 2}, 255}}));
    EXPECT_EQ(c.bitmap.linePositionF, (KPoint2D{2 + 2e-10, 2}));
}

TEST(KShapesLines, PointsThatAreNotNumbersDrawNothing) {
    Canvas c(12, 12);
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    c.drawer.Line(KPoint2D{nan, 2}, KPoint2D{5, 5}, CopyPen());
    c.drawer.Line(KPoint2D{1, 1}, KPoint2D{inf, 5}, CopyPen());
    c.drawer.EndLineStrip();
    c.drawer.LineToF(KPoint2D{1, 1}, CopyPen());
    c.drawer.LineToF(KPoint2D{nan, nan}, CopyPen());
    EXPECT_EQ(c.bitmap.linePositionF, (KPoint2D{1, 1}));
    KArray<KPoint2D> points;
    points.Add(KPoint2D{1, 1});
    points.Add(KPoint2D{-inf, 8});
    points.Add(KPoint2D{8, 8});
    c.drawer.FillPolygon(points, kWhite, KDrawMode::Copy, KPoint{0, 0});
    c.drawer.PolyLineF(points, CopyPen(), KPoint{0, 0});
    EXPECT_EQ(c.VisitedCount(), 0);
}

TEST(KShapesRectangles, ReversedOutlineIsDrawnInOrder) {
    Canvas c(12, 12);
    // A mode that draws nothing orders the caller's rectangle all the same.
    KRect reversed{5, 8, 2, 5};
    c.drawer.Rectangle(reversed, kWhite, KDrawMode::None);
    EXPECT_EQ(reversed, (KRect{2, 5, 5, 8}));
    EXPECT_EQ(c.VisitedCount(), 0);
    KRect rect{5, 5, 2, 8};
    c.drawer.Rectangle(rect, kWhite, KDrawMode::Copy);
    EXPECT_EQ(rect, (KRect{2, 5, 5, 8}));
    int32_t n = 0;
    for (int32_t y = 5; y <= 8; ++y)
        for (int32_t x = 2; x <= 5; ++x) {
            const bool edge = x == 2 || x == 5 || y == 5 || y == 8;
            EXPECT_EQ(c.Visited(x, y), edge) << x << "," << y;
            n += edge ? 1 : 0;
        }
    EXPECT_EQ(c.VisitedCount(), n);
}

TEST(KShapesRectangles, OneRowOutlineBlendsTwice) {
    Canvas c(6, 3, KColor(0xFF000000u));
    KRect row{1, 1, 4, 1};
    c.drawer.Rectangle(row, KColor(0xFF101010u), KDrawMode::Add);
    EXPECT_EQ(c.bitmap.PixelAt(2, 1).argb, 0xFF202020u);
    EXPECT_EQ(c.bitmap.PixelAt(2, 0).argb, 0xFF000000u);
}

TEST(KShapesRectangles, OpaqueAlphaBlendFillStoresTheColourWholeAndTheOutlineKeepsTheAlpha) {
    Canvas opaque(4, 4, KColor(0x00000000u));
    opaque.bitmap.ClearChanged();
    KRect fill{0, 0, 2, 2};
    opaque.drawer.FillRectangle(fill, KColor(0xFF102030u), KDrawMode::AlphaBlend);
    EXPECT_EQ(opaque.bitmap.PixelAt(1, 1).argb, 0xFF102030u);
    EXPECT_EQ(opaque.bitmap.PixelAt(3, 3).argb, 0x00000000u);
    EXPECT_TRUE(opaque.bitmap.IsChanged());
    KRect outline{0, 0, 3, 3};
    opaque.drawer.Rectangle(outline, KColor(0xFFA0B0C0u), KDrawMode::AlphaBlend);
    EXPECT_EQ(opaque.bitmap.PixelAt(3, 3).argb, 0x00A0B0C0u);
    EXPECT_EQ(opaque.bitmap.PixelAt(1, 1).argb, 0xFF102030u);

    Canvas translucent(4, 4);
    translucent.bitmap.ClearChanged();
    translucent.drawer.FillRectangle(KRect{3, 3, 0, 0}, KColor(0xFE336699u), KDrawMode::AlphaBlend);
    EXPECT_EQ(translucent.bitmap.PixelAt(1, 1).Alpha(), 0);
    EXPECT_NE(translucent.bitmap.PixelAt(1, 1).argb & 0xFFFFFFu, 0u);  // drawn, reversed or not
    EXPECT_FALSE(translucent.bitmap.IsChanged());
}

TEST(KShapesRectangles, GradientCountsFromTheRectangleNotTheClip) {
    Canvas c(8, 2);
    c.drawer.SetClipRect(KRect{4, 0, 5, 1});
    c.drawer.FillRectangleGradient(KRect{-1000000, 0, 1000000, 1}, KColor(0xFF000000u), KColor(0xFFFFFFFFu), 1,
                                   KDrawMode::Copy);
    // Weight (1000004 x 255) / 2000000 = 127 from the rectangle's own left.
    EXPECT_EQ(c.bitmap.PixelAt(4, 0).argb, 0xFE7E7E7Eu);
    EXPECT_EQ(c.bitmap.PixelAt(3, 0).argb, 0u);
    EXPECT_EQ(c.bitmap.PixelAt(6, 1).argb, 0u);
}

TEST(KShapesRoundRectangles, OutlineVisitsAndCoverages) {
    Canvas c(36, 26);
    c.drawer.RoundRectangle(KRect{5, 5, 30, 20}, 6, kWhite, KDrawMode::Copy);
    EXPECT_EQ(c.VisitedCount(), 96);
    struct Pixel {
        int32_t x, y;
        uint32_t coverage;
    };
    // Bottom-right corner (centre 24, 14); the other three mirror it.
    const Pixel pixels[] = {{23, 20, 255}, {24, 20, 255}, {30, 14, 255}, {25, 20, 233}, {25, 19, 22},
                            {30, 15, 233}, {29, 15, 22},  {26, 20, 167}, {26, 19, 88},  {27, 20, 50},
                            {27, 19, 205}, {28, 19, 120}, {29, 18, 120}, {28, 18, 135}, {5, 11, 255},
                            {11, 5, 255},  {5, 10, 233},  {6, 10, 22},   {10, 5, 233},  {10, 6, 22}};
    for (const Pixel& p : pixels) {
        EXPECT_TRUE(c.Visited(p.x, p.y)) << p.x << "," << p.y;
        EXPECT_EQ(c.Coverage(p.x, p.y), p.coverage) << p.x << "," << p.y;
    }
}

TEST(KShapesRoundRectangles, SmallRadiiCorners) {
    Canvas two(12, 12);
    two.drawer.RoundRectangle(KRect{0, 0, 10, 10}, 2, kWhite, KDrawMode::Copy);
    // Centres (2, 2) and (8, 8): one last step, s = sqrt 3, J = 2.
    EXPECT_EQ(two.Coverage(9, 10), 186u);
    EXPECT_EQ(two.Coverage(10, 9), 186u);
    EXPECT_EQ(two.Coverage(1, 0), 186u);
    EXPECT_EQ(two.Coverage(9, 9), 69u);
    EXPECT_EQ(two.Coverage(1, 1), 69u);
    EXPECT_FALSE(two.Visited(10, 10));

    Canvas one(12, 12);
    one.drawer.RoundRectangle(KRect{0, 0, 10, 10}, 1, kWhite, KDrawMode::Copy);
    EXPECT_TRUE(one.Visited(0, 0));  // visited at coverage 0
    EXPECT_EQ(one.Coverage(0, 0), 0u);
    EXPECT_EQ(one.Coverage(10, 10), 0u);

    Canvas square(6, 6, KColor(0xFF000000u));  // r = 0: corner pixels twice
    square.drawer.RoundRectangle(KRect{0, 0, 5, 5}, 0, KColor(0xFF101010u), KDrawMode::Add);
    EXPECT_EQ(square.bitmap.PixelAt(0, 0).argb, 0xFF202020u);
    EXPECT_EQ(square.bitmap.PixelAt(0, 2).argb, 0xFF101010u);

    Canvas four(90, 90);
    KRect r{1, 1, 88, 88};
    four.drawer.FillRoundRectangle(r, 4, kWhite, KDrawMode::Copy);
    for (KPoint p : {KPoint{1, 2}, KPoint{88, 2}, KPoint{1, 87}, KPoint{88, 87}}) {
        EXPECT_TRUE(four.Visited(p.x, p.y));
        EXPECT_EQ(four.Coverage(p.x, p.y), 0u);
    }
}

TEST(KShapesCircles, RadiusZeroBlendsTheCentreFourTimes) {
    Canvas c(5, 5, KColor(0xFF000000u));
    c.drawer.Circle(KPoint{2, 2}, 0, KColor(0x80FFFFFFu), KDrawMode::AlphaBlend);
    EXPECT_EQ(c.bitmap.PixelAt(2, 2).argb, 0xFFEDEDEDu);  // 127, 190, 221, 237
    Canvas negative(20, 20), positive(20, 20);
    negative.drawer.Circle(KPoint{10, 10}, -5, kWhite, KDrawMode::Copy);
    positive.drawer.Circle(KPoint{10, 10}, 5, kWhite, KDrawMode::Copy);
    EXPECT_EQ(negative.Visits(), positive.Visits());
    Canvas edge(20, 20);
    edge.drawer.Circle(KPoint{3, 10}, -5, kWhite, KDrawMode::Copy);  // square not wholly inside
    EXPECT_EQ(edge.VisitedCount(), 0);
}

TEST(KShapesRoundRectangles, FilledTopRowCoverages) {
    Canvas c(41, 41);
    c.drawer.FillRoundRectangle(*std::make_unique<KRect>(KRect{0, 0, 40, 40}), 10, kWhite, KDrawMode::Copy);
    const uint32_t expected[] = {59, 143, 205, 242, 255, 242, 205, 143, 59};
    for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(c.Coverage(6 + i, 0), expected[i]) << i;
    for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(c.Coverage(30 + i, 0), expected[4 + i]) << i;
    EXPECT_FALSE(c.Visited(5, 0));
    EXPECT_FALSE(c.Visited(35, 0));
    EXPECT_EQ(c.Coverage(20, 0), 255u);
}

TEST(KShapesRoundRectangles, LargeRadiusIsLimitedAndReversedRectangleNormalised) {
    Canvas limited(20, 20), two(20, 20);
    KRect reversed{12, 8, 3, 3};  // 10 x 6 once in order
    limited.drawer.FillRoundRectangle(reversed, 100, kWhite, KDrawMode::Copy);
    EXPECT_EQ(reversed, (KRect{3, 3, 12, 8}));
    KRect ordered{3, 3, 12, 8};
    two.drawer.FillRoundRectangle(ordered, 2, kWhite, KDrawMode::Copy);
    for (int32_t y = 0; y < 20; ++y)
        for (int32_t x = 0; x < 20; ++x) ASSERT_EQ(limited.bitmap.PixelAt(x, y), two.bitmap.PixelAt(x, y));
    KRect swapped{5, 5, 1, 1};
    limited.drawer.FillRoundRectangle(swapped, 1, kWhite, KDrawMode::None);
    EXPECT_EQ(swapped, (KRect{1, 1, 5, 5}));
}

TEST(KShapesCircles, OutlineOfRadiusFive) {
    Canvas c(21, 21);
    c.drawer.Circle(KPoint{10, 10}, 5, kWhite, KDrawMode::Copy);
    const std::map<std::pair<int32_t, int32_t>, uint32_t> octant{{{0, 5}, 255}, {{1, 5}, 229}, {{1, 4}, 26},
                                                                 {{2, 5}, 148}, {{2, 4}, 107}, {{3, 5}, 0},
                                                                 {{3, 4}, 255}, {{4, 4}, 0}};
    std::map<std::pair<int32_t, int32_t>, uint32_t> expected;
    for (const auto& [offset, coverage] : octant)
        for (int32_t sx : {-1, 1})
            for (int32_t sy : {-1, 1}) {
                expected[{10 + sx * offset.first, 10 + sy * offset.second}] = coverage;
                expected[{10 + sx * offset.second, 10 + sy * offset.first}] = coverage;
            }
    EXPECT_EQ(c.Visits(), expected);
}

TEST(KShapesCircles, FilledDiscRows) {
    Canvas c(21, 21);
    c.drawer.FillCircle(KPoint{10, 10}, 2, kWhite, KDrawMode::Copy);
    EXPECT_EQ(c.VisitedCount(), 21);
    const std::vector<uint32_t> rows[] = {{195, 255, 195}, {195, 255, 255, 255, 195}, {255, 255, 255, 255, 255}};
    for (int32_t i = 0; i < 3; ++i) {
        const auto half = static_cast<int32_t>(rows[i].size() / 2);
        for (int32_t j = -half; j <= half; ++j) {
            EXPECT_EQ(c.Coverage(10 + j, 8 + i), rows[i][j + half]) << i << "," << j;
            EXPECT_EQ(c.Coverage(10 + j, 12 - i), rows[i][j + half]) << i << "," << j;
        }
    }

    Canvas ten(25, 25);
    ten.drawer.FillCircle(KPoint{12, 12}, 10, kWhite, KDrawMode::Copy);
    const int32_t halves[] = {3, 5, 7, 8, 8, 9, 9, 10, 10, 10, 10};
    for (int32_t i = 0; i <= 10; ++i) {
        int32_t above = 0, below = 0;
        for (int32_t x = 0; x < 25; ++x) {
            above += ten.Visited(x, 2 + i) ? 1 : 0;
            below += ten.Visited(x, 22 - i) ? 1 : 0;
        }
        EXPECT_EQ(above, 2 * halves[i] + 1) << i;
        EXPECT_EQ(below, 2 * halves[i] + 1) << i;
    }
}

TEST(KShapesCircles, TranslucentMinStepsFullyCoveredChannelsDown) {
    Canvas c(9, 9, KColor(0xFFFF0064u));  // blue 100, green 0, red 255
    c.drawer.FillCircle(KPoint{4, 4}, 3, KColor(0x80FFFFFFu), KDrawMode::Min);
    EXPECT_EQ(c.bitmap.PixelAt(4, 4).argb, 0xFFFE0063u);
}

TEST(KShapesCircles, HugeRadiiNeitherOverflowNorWalkTheirWholeRim) {
    Canvas c(11, 3);
    c.drawer.FillCircle(KPoint{5, 46341}, 46341, kWhite, KDrawMode::Copy);  // top row of the disc at y 0
    EXPECT_EQ(c.Coverage(5, 0), 255u);
    EXPECT_TRUE(c.Visited(0, 0));
    EXPECT_TRUE(c.Visited(10, 2));

    Canvas ring(11, 3);
    ring.drawer.Circle(KPoint{5, 1000000}, 1000000, kWhite, KDrawMode::Copy);
    EXPECT_EQ(ring.Coverage(5, 0), 255u);
    EXPECT_FALSE(ring.Visited(5, 2));
    ring.drawer.RoundRectangle(KRect{-2000000, 1, 2000000, 4000000}, 1000000, kWhite, KDrawMode::Copy);
    EXPECT_EQ(ring.Coverage(5, 1), 255u);
    ring.drawer.FillRoundRectangle(*std::make_unique<KRect>(KRect{-2000000, 2, 2000000, 4000000}), 1000000, kWhite,
                                   KDrawMode::Copy);
    EXPECT_EQ(ring.Coverage(5, 2), 255u);
}

KArray<KPoint> Points(std::initializer_list<KPoint> list) {
    KArray<KPoint> out;
    for (const KPoint& p : list) out.Add(p);
    return out;
}

// Row y's painted columns as "a..b" runs.
std::string Runs(const Canvas& c, int32_t y) {
    std::string out;
    for (int32_t x = 0; x < c.bitmap.Width(); ++x) {
        if (!c.Visited(x, y) || (x > 0 && c.Visited(x - 1, y))) continue;
        int32_t end = x;
        while (end + 1 < c.bitmap.Width() && c.Visited(end + 1, y)) ++end;
        out += (out.empty() ? "" : " ") + std::to_string(x) + ".." + std::to_string(end);
    }
    return out;
}

TEST(KShapesPolygons, ScanLineExamples) {
    Canvas square(14, 14);
    square.drawer.FillPolygon(Points({{0, 0}, {10, 0}, {10, 10}, {0, 10}}), kWhite, KDrawMode::Copy, KPoint{0, 0});
    EXPECT_EQ(square.VisitedCount(), 121);

    Canvas triangle(14, 14);
    triangle.drawer.FillTriangle(KPoint{0, 0}, KPoint{5, 10}, KPoint{10, 0}, kWhite, KDrawMode::Copy);
    EXPECT_EQ(Runs(triangle, 0), "0..10");
    EXPECT_EQ(Runs(triangle, 10), "5..5");

    Canvas thin(14, 14);
    thin.drawer.FillTriangle(KPoint{0, 0}, KPoint{1, 10}, KPoint{1, 9}, kWhite, KDrawMode::Copy);
    EXPECT_EQ(Runs(thin, 0), "0..0");
    for (int32_t y = 1; y <= 10; ++y) EXPECT_EQ(Runs(thin, y), "1..1") << y;

    Canvas notch(14, 14);
    notch.drawer.FillPolygon(Points({{0, 0}, {5, 5}, {10, 0}, {10, 10}, {0, 10}}), kWhite, KDrawMode::Copy,
                             KPoint{0, 0});
    EXPECT_EQ(Runs(notch, 5), "0..10");
    EXPECT_EQ(Runs(notch, 4), "0..4 6..10");

    Canvas slanted(24, 24);
    slanted.drawer.FillPolygon(Points({{0, 0}, {10, 2}, {20, 4}}), kWhite, KDrawMode::Copy, KPoint{0, 0});
    EXPECT_EQ(slanted.Visits(), (std::map<std::pair<int32_t, int32_t>, uint32_t>{
                                    {{0, 0}, 255}, {{5, 1}, 255}, {{10, 2}, 255}, {{15, 3}, 255}, {{20, 4}, 255}}));

    Canvas flat(14, 14);
    flat.drawer.FillTriangle(KPoint{0, 3}, KPoint{5, 3}, KPoint{9, 3}, kWhite, KDrawMode::Copy);
    EXPECT_EQ(flat.VisitedCount(), 0);
}

TEST(KShapesPolygons, DoublePointsAreTruncatedAndOriginAdded) {
    Canvas doubles(20, 20), integers(20, 20);
    KArray<KPoint2D> points;
    for (KPoint2D p : {KPoint2D{0.9, 0.9}, KPoint2D{10.9, 0.9}, KPoint2D{10.9, 10.9}, KPoint2D{-0.5, 10.9}})
        points.Add(p);
    doubles.drawer.FillPolygon(points, kWhite, KDrawMode::Copy, KPoint{0, 4});  // x -0.5 is taken as 0
    integers.drawer.FillPolygon(Points({{0, 0}, {10, 0}, {10, 10}, {0, 10}}), kWhite, KDrawMode::Copy, KPoint{0, 4});
    EXPECT_EQ(doubles.Visits(), integers.Visits());
}

TEST(KShapesPolygons, CoordinatesBeyondSixteenBitsStayExact) {
    Canvas c(10, 10);
    c.drawer.FillPolygon(Points({{-100000, 2}, {100000, 2}, {100000, 5}, {-100000, 5}}), kWhite, KDrawMode::Copy,
                         KPoint{0, 0});
    for (int32_t y = 0; y < 10; ++y) EXPECT_EQ(Runs(c, y), (y >= 2 && y <= 5) ? "0..9" : "") << y;
    // A slanted edge from far left and far above: x is still exact per row.
    Canvas slanted(10, 10);
    slanted.drawer.FillTriangle(KPoint{-2000000000, -2000000000}, KPoint{9, 9}, KPoint{-2000000000, 9}, kWhite,
                                KDrawMode::Copy);
    for (int32_t y = 0; y < 10; ++y) EXPECT_EQ(Runs(slanted, y), "0.." + std::to_string(y)) << y;
}

// Shapes that visit no pixel twice: the fills, and the round outlines of a
// radius of 1 or more.
struct SingleVisitShape {
    const char* name;
    std::function<void(KDrawer&, KColor, KDrawMode)> draw;
};

std::vector<SingleVisitShape> SingleVisitShapes() {
    return {
        {"FillRoundRectangle",
         [](KDrawer& d, KColor c, KDrawMode m) {
             KRect r{2, 3, 35, 30};
             d.FillRoundRectangle(r, 9, c, m);
         }},
        {"FillCircle",
         [](KDrawer& d, KColor c, KDrawMode m) {
             d.FillCircle(KPoint{20, 20}, 13, c, m);
         }},
        {"Circle",
         [](KDrawer& d, KColor c, KDrawMode m) {
             d.Circle(KPoint{19, 21}, 15, c, m);
         }},
        {"RoundRectangle",
         [](KDrawer& d, KColor c, KDrawMode m) {
             d.RoundRectangle(KRect{1, 4, 37, 33}, 9, c, m);
         }},
        {"FillTriangle",
         [](KDrawer& d, KColor c, KDrawMode m) {
             d.FillTriangle(KPoint{1, 1}, KPoint{38, 20}, KPoint{5, 38}, c, m);
         }},
        {"FillPolygon star",
         [](KDrawer& d, KColor c, KDrawMode m) {
             d.FillPolygon(Points({{20, 1}, {31, 37}, {2, 14}, {38, 14}, {9, 37}}), c, m, KPoint{0, 0});
         }},
        {"FillPolygon bow-tie",
         [](KDrawer& d, KColor c, KDrawMode m) {
             d.FillPolygon(Points({{0, 0}, {10, 10}, {10, 0}, {0, 10}}), c, m, KPoint{3, 3});
         }},
    };
}

// Add of a colour whose channels are 100 at the coverage that Copy shows: a
// pixel visited twice would show about twice that.
TEST(KShapesFills, AddVisitsEveryPixelOnce) {
    for (const SingleVisitShape& shape : SingleVisitShapes()) {
        Canvas copy(40, 40), add(40, 40, KColor(0xFF000000u));
        shape.draw(copy.drawer, kWhite, KDrawMode::Copy);
        shape.draw(add.drawer, KColor(0xFF646464u), KDrawMode::Add);
        ASSERT_GT(copy.VisitedCount(), 0) << shape.name;
        for (int32_t y = 0; y < 40; ++y)
            for (int32_t x = 0; x < 40; ++x) {
                const uint32_t a = copy.Visited(x, y) ? copy.Coverage(x, y) : 0;
                ASSERT_EQ(add.bitmap.PixelAt(x, y).Blue(), (101 * a) >> 8) << shape.name << " " << x << "," << y;
            }
    }
}

TEST(KShapesFills, ClippingKeepsTheUncutPixels) {
    for (const SingleVisitShape& shape : SingleVisitShapes()) {
        Canvas whole(40, 40), cut(40, 40);
        shape.draw(whole.drawer, kWhite, KDrawMode::Copy);
        cut.drawer.SetClipRect(KRect{7, 15, 31, 36});
        shape.draw(cut.drawer, kWhite, KDrawMode::Copy);
        for (int32_t y = 0; y < 40; ++y)
            for (int32_t x = 0; x < 40; ++x) {
                const bool inside = x >= 7 && x <= 31 && y >= 15 && y <= 36;
                ASSERT_EQ(cut.bitmap.PixelAt(x, y), inside ? whole.bitmap.PixelAt(x, y) : KColor(0))
                    << shape.name << " " << x << "," << y;
            }
    }
}

TEST(KShapesFills, BowTieMeetsAtOnePixel) {
    Canvas c(14, 14);
    c.drawer.FillPolygon(Points({{0, 0}, {10, 10}, {10, 0}, {0, 10}}), kWhite, KDrawMode::Copy, KPoint{0, 0});
    EXPECT_EQ(Runs(c, 5), "0..10");
    EXPECT_EQ(Runs(c, 4), "0..4 6..10");
}

// Every primitive of the software drawer, in a given mode.
struct Primitive {
    const char* name;
    std::function<void(KDrawerToKBitmap&, KDrawMode)> draw;
};

std::vector<Primitive> Primitives() {
    auto pen = [](KDrawMode m) { return KPen{KColor(0x80FF8040u), 1, m}; };
    const KColor colour(0x80FF8040u);
    return {
        {"Line",
         [=](KDrawerToKBitmap& d, KDrawMode m) {
             d.Line(KPoint{1, 1}, KPoint{20, 9}, pen(m));
         }},
        {"LineF",
         [=](KDrawerToKBitmap& d, KDrawMode m) {
             d.Line(KPoint2D{1.5, 1}, KPoint2D{20, 9.25}, pen(m));
         }},
        {"LineToF",
         [=](KDrawerToKBitmap& d, KDrawMode m) {
             d.EndLineStrip();
             d.LineToF(KPoint2D{2, 3}, pen(m));
             d.LineToF(KPoint2D{18, 12}, pen(m));
         }},
        {"LineTo",
         [=](KDrawerToKBitmap& d, KDrawMode m) {
             d.EndLineStrip();
             d.LineTo(KPoint{2, 3}, pen(m));
             d.LineTo(KPoint{18, 12}, pen(m));
         }},
        {"Rectangle",
         [=](KDrawerToKBitmap& d, KDrawMode m) {
             KRect rect{2, 2, 20, 15};
             d.Rectangle(rect, colour, m);
         }},
        {"FillRectangle",
         [=](KDrawerToKBitmap& d, KDrawMode m) {
             d.FillRectangle(KRect{2, 2, 20, 15}, colour, m);
         }},
        {"FillRectangleGradient",
         [=](KDrawerToKBitmap& d, KDrawMode m) {
             d.FillRectangleGradient(KRect{2, 2, 20, 15}, colour, KColor(0xFF00FF00u), 1, m);
         }},
        {"RoundRectangle",
         [=](KDrawerToKBitmap& d, KDrawMode m) {
             d.RoundRectangle(KRect{2, 2, 20, 15}, 4, colour, m);
         }},
        {"FillRoundRectangle",
         [=](KDrawerToKBitmap& d, KDrawMode m) {
             KRect r{2, 2, 20, 15};
             d.FillRoundRectangle(r, 4, colour, m);
         }},
        {"Circle",
         [=](KDrawerToKBitmap& d, KDrawMode m) {
             d.Circle(KPoint{12, 10}, 7, colour, m);
         }},
        {"FillCircle",
         [=](KDrawerToKBitmap& d, KDrawMode m) {
             d.FillCircle(KPoint{12, 10}, 7, colour, m);
         }},
        {"FillTriangle",
         [=](KDrawerToKBitmap& d, KDrawMode m) {
             d.FillTriangle(KPoint{1, 1}, KPoint{20, 5}, KPoint{6, 18}, colour, m);
         }},
        {"FillPolygon",
         [=](KDrawerToKBitmap& d, KDrawMode m) {
             d.FillPolygon(Points({{1, 1}, {20, 3}, {15, 18}, {2, 12}}), colour, m, KPoint{0, 0});
         }},
        {"FillPolygonF",
         [=](KDrawerToKBitmap& d, KDrawMode m) {
             KArray<KPoint2D> p;
             for (KPoint2D q : {KPoint2D{1, 1}, KPoint2D{20.5, 3}, KPoint2D{9, 18}}) p.Add(q);
             d.FillPolygon(p, colour, m, KPoint{0, 0});
         }},
        {"PolyLine",
         [=](KDrawerToKBitmap& d, KDrawMode m) {
             d.PolyLine(Points({{1, 1}, {20, 3}, {15, 18}}), pen(m), KPoint{});
         }},
        {"PolyLineF",
         [=](KDrawerToKBitmap& d, KDrawMode m) {
             KArray<KPoint2D> p;
             for (KPoint2D q : {KPoint2D{1, 1}, KPoint2D{20.5, 3}, KPoint2D{9, 18}}) p.Add(q);
             d.PolyLineF(p, pen(m), KPoint{});
             d.PaintHorizontalPolyLine(p, pen(m), KPoint{});
         }},
        {"PaintHorizontalGraph",
         [=](KDrawerToKBitmap& d, KDrawMode m) {
             KArray<KPoint2D> p;
             for (KPoint2D q : {KPoint2D{1, 4}, KPoint2D{10, 2}, KPoint2D{20, 9}}) p.Add(q);
             KColorSource colours(colour, colour);
             d.PaintHorizontalGraph(p, 16, colours, m, KPoint{});
         }},
        {"PaintHorizontalIntervalGraph",
         [=](KDrawerToKBitmap& d, KDrawMode m) {
             KArray<KPoint2D> upper, lower;
             for (KPoint2D q : {KPoint2D{1, 4}, KPoint2D{10, 2}, KPoint2D{20, 9}}) upper.Add(q);
             for (KPoint2D q : {KPoint2D{1, 14}, KPoint2D{10, 12}, KPoint2D{20, 17}}) lower.Add(q);
             d.PaintHorizontalIntervalGraph(upper, lower, colour, m, KPoint{});
         }},
    };
}

class KShapesNoneModes : public ::testing::TestWithParam<int32_t> {};

TEST_P(KShapesNoneModes, LeaveTheBitmapUnchanged) {
    for (const Primitive& p : Primitives()) {
        Canvas c(24, 20, KColor(0x80102030u));
        p.draw(c.drawer, static_cast<KDrawMode>(GetParam()));
        for (int32_t y = 0; y < 20; ++y)
            for (int32_t x = 0; x < 24; ++x)
                ASSERT_EQ(c.bitmap.PixelAt(x, y).argb, 0x80102030u) << p.name << " at " << x << "," << y;
        // The same call in a drawing mode does draw: the case is not vacuous.
        Canvas drawn(24, 20, KColor(0x80102030u));
        p.draw(drawn.drawer, KDrawMode::Copy);
        EXPECT_GT(drawn.Visits().size(), 0u);
        bool changed = false;
        for (int32_t y = 0; y < 20 && !changed; ++y)
            for (int32_t x = 0; x < 24 && !changed; ++x) changed = drawn.bitmap.PixelAt(x, y).argb != 0x80102030u;
        EXPECT_TRUE(changed) << p.name;
    }
}

INSTANTIATE_TEST_SUITE_P(NoneNegativeAndBeyond, KShapesNoneModes, ::testing::Values(0, -1, 27));

TEST(KShapesStrips, GraphStripsFillAndGiveTheArraysBack) {
    Canvas c(14, 14);
    KArray<KPoint2D> curve;
    curve.Add(KPoint2D{0, 2});
    curve.Add(KPoint2D{10, 2});
    KColorSource colours(KColor(0xFF000000u), kWhite);  // the fill colour is the second one
    c.drawer.PaintHorizontalGraph(curve, 10, colours, KDrawMode::Copy, KPoint{0, 0});
    EXPECT_EQ(c.VisitedCount(), 11 * 9);
    EXPECT_EQ(Runs(c, 2), "0..10");
    EXPECT_EQ(Runs(c, 10), "0..10");
    ASSERT_EQ(curve.Count(), 2);
    EXPECT_EQ(curve[1], (KPoint2D{10, 2}));

    // Curves of different lengths: the first one comes back as it was.
    KArray<KPoint2D> upper, lower;
    for (KPoint2D p : {KPoint2D{0, 1}, KPoint2D{5, 1}, KPoint2D{10, 1}}) upper.Add(p);
    for (KPoint2D p : {KPoint2D{0, 6}, KPoint2D{10, 6}}) lower.Add(p);
    Canvas band(14, 14);
    band.drawer.PaintHorizontalIntervalGraph(upper, lower, kWhite, KDrawMode::Copy, KPoint{0, 0});
    EXPECT_EQ(Runs(band, 1), "0..10");
    EXPECT_EQ(Runs(band, 6), "0..10");
    ASSERT_EQ(upper.Count(), 3);
    EXPECT_EQ(upper[2], (KPoint2D{10, 1}));
}

// The strip asks its colour source through the source's own operations:
// the fill colour once, at position 0, whatever colours it gives elsewhere.
TEST(KShapesStrips, TheStripAsksItsColourSourceForTheFillColourOnce) {
    struct Source final : KColorSource {
        Source() : KColorSource(KColor(0xFF000000u), KColor(0xFF000000u)) {}
        bool IsSingleColor() const override { return false; }
        void GetColor(KColor& out, float) const override { out = KColor(0xFFFF0000u); }
        void GetFillColor(KColor& out, float position) const override {
            positions.push_back(position);
            out = kWhite;
        }
        mutable std::vector<float> positions;
    } source;
    Canvas c(14, 14);
    KArray<KPoint2D> curve;
    curve.Add(KPoint2D{0, 2});
    curve.Add(KPoint2D{10, 2});
    c.drawer.PaintHorizontalGraph(curve, 10, source, KDrawMode::Copy, KPoint{0, 0});
    ASSERT_EQ(source.positions.size(), 1u);
    EXPECT_EQ(source.positions[0], 0.0f);
    EXPECT_EQ(Runs(c, 5), "0..10");
}

TEST(KShapesStrips, PolyLinesSkipRepeatedPointsAndSetTheCurrentPoint) {
    Canvas c(14, 14);
    c.drawer.PolyLine(Points({{3, 3}, {3, 3}, {3, 3}}), CopyPen(), KPoint{0, 0});
    EXPECT_EQ(c.VisitedCount(), 0);
    EXPECT_EQ(c.bitmap.linePosition, (KPoint{3, 3}));
    KArray<KPoint2D> points;
    points.Add(KPoint2D{1, 1});
    points.Add(KPoint2D{1.00000000001, 1});
    c.drawer.PolyLineF(points, CopyPen(), KPoint{0, 0});
    EXPECT_EQ(c.VisitedCount(), 0);
    points.Add(KPoint2D{5, 1});
    c.drawer.PolyLineF(points, CopyPen(), KPoint{0, 0});
    EXPECT_EQ(Runs(c, 1), "1..5");
    EXPECT_EQ(c.bitmap.linePositionF, (KPoint2D{5, 1}));
}

TEST(KShapesStrips, PolyLinePointsFarOutKeepTheirSideOfTheOrigin) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max(), kMin = std::numeric_limits<int32_t>::min();
    const struct {
        KPoint from, to, origin;
        const char* row8;
    } cases[] = {
        {{0, 8}, {kMax, 8}, {10, 0}, "10..29"},
        {{20, 8}, {kMin, 8}, {-1, 0}, "0..19"},
    };
    for (const auto& t : cases) {
        Canvas c(30, 14);
        c.drawer.PolyLine(Points({{t.from.x, t.from.y}, {t.to.x, t.to.y}}), CopyPen(), t.origin);
        EXPECT_EQ(Runs(c, 8), t.row8) << t.to.x;
    }
}

TEST(KShapesStrips, SetPixelReplacesWithinTheClipOnly) {
    Canvas c(4, 4, KColor(0xFFFFFFFFu));
    c.drawer.SetClipRect(KRect{0, 0, 2, 2});
    c.drawer.SetPixel(KPoint{2, 2}, KColor(0x00123456u));
    c.drawer.SetPixel(KPoint{3, 2}, KColor(0x00123456u));
    EXPECT_EQ(c.bitmap.PixelAt(2, 2).argb, 0x00123456u);
    EXPECT_EQ(c.bitmap.PixelAt(3, 2).argb, 0xFFFFFFFFu);
}

}  // namespace
