// The walks of the software drawer's primitives, checked once through a
// recording pixel operation: which target pixels each visits, in which
// order, with which source pixel or coverage. The per-mode operations are
// checked on their own (KPixelOpsTest), so these hold for all 26 modes.
#include "gui/drawing/bitmaps/KBitmap.h"
#include "gui/drawing/masks/KAlphaMask.h"
#include "gui/drawing/software/KBlitRoutines.h"
#include "gui/drawing/software/KStretchRoutines.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <numbers>
#include <utility>
#include <vector>

namespace {

struct Visit {
    int32_t x, y;
    KColor colour;
    uint32_t a;
};

// Records every visit; a pixel reference that is not the target's pixel at
// (x, y) fails the test.
struct Recorder {
    KBitmap* target;
    std::vector<Visit>* visits;
    void operator()(KColor& pixel, int32_t x, int32_t y, KColor colour, uint32_t a) const {
        EXPECT_EQ(&pixel, &target->PixelAt(x, y)) << x << "," << y;
        visits->push_back({x, y, colour, a});
    }
};

// A source whose pixel (x, y) holds x in red and y in green, opaque.
KBitmap Coded(int32_t w, int32_t h) {
    KBitmap b(KSize{w, h});
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            b.PixelAt(x, y) = KColor(0xFF000000u | (uint32_t(x) << 16) | (uint32_t(y) << 8));
    return b;
}

std::pair<int32_t, int32_t> From(KColor c) { return {c.Red(), c.Green()}; }

class Walks : public ::testing::Test {
protected:
    KBitmap target{KSize{100, 60}};
    std::vector<Visit> visits;
    Recorder rec{&target, &visits};

    // Source coordinates by target pixel; also checks the order: rows top to
    // bottom, each left to right, every pixel once.
    std::map<std::pair<int32_t, int32_t>, std::pair<int32_t, int32_t>> ByPixel() {
        std::map<std::pair<int32_t, int32_t>, std::pair<int32_t, int32_t>> m;
        for (size_t i = 1; i < visits.size(); ++i) {
            const Visit &p = visits[i - 1], &q = visits[i];
            EXPECT_TRUE(q.y > p.y || (q.y == p.y && q.x > p.x)) << q.x << "," << q.y;
        }
        for (const Visit& v : visits) m[{v.x, v.y}] = From(v.colour);
        return m;
    }
};

using P = std::pair<int32_t, int32_t>;

TEST_F(Walks, PatBltTilesFromTheUnclippedCorner) {
    const KBitmap source = Coded(16, 8);
    ksoftware::PatBltT(target, KRect{10, 10, 29, 19}, source, KRect{0, 0, 7, 3}, 255, 10, 10, rec);
    auto m = ByPixel();
    EXPECT_EQ(visits.size(), 200u);
    EXPECT_EQ(m[P(10, 10)], P(0, 0));
    EXPECT_EQ(m[P(17, 13)], P(7, 3));
    EXPECT_EQ(m[P(18, 10)], P(0, 0));
    EXPECT_EQ(m[P(10, 14)], P(0, 0));
    EXPECT_EQ(visits[0].a, 255u);

    visits.clear();
    target.SetClip(KRect{13, 12, 99, 59});
    ksoftware::PatBltT(target, KRect{10, 10, 29, 19}, source, KRect{0, 0, 7, 3}, 255, 10, 10, rec);
    m = ByPixel();
    EXPECT_EQ(visits.front().x, 13);
    EXPECT_EQ(visits.front().y, 12);
    EXPECT_EQ(m[P(13, 12)], P(3, 2));

    visits.clear();
    target.SetClip(KRect{0, 0, 99, 59});
    ksoftware::PatBltT(target, KRect{10, 10, 29, 19}, source, KRect{5, 7, 6, 8}, 128, 10, 10, rec);
    m = ByPixel();
    EXPECT_EQ(m[P(10, 10)], P(5, 7));
    EXPECT_EQ(m[P(11, 10)], P(6, 7));
    EXPECT_EQ(m[P(12, 10)], P(5, 7));
    EXPECT_EQ(visits[0].a, 128u);  // ((255 + 1) x 128) >> 8
}

TEST_F(Walks, BitBltClipsToTheClipAndTheSource) {
    const KBitmap source = Coded(20, 20);
    ksoftware::BitBltT(target, KRect{10, 10, 19, 19}, source, KPoint{-3, 0}, 255, rec);
    auto m = ByPixel();
    EXPECT_EQ(visits.size(), 70u);
    EXPECT_EQ(visits.front().x, 13);
    for (int32_t x = 13; x <= 19; ++x) EXPECT_EQ(m[P(x, 10)], P(x - 13, 0));

    visits.clear();
    ksoftware::BitBltT(target, KRect{10, 10, 49, 19}, source, KPoint{15, 0}, 255, rec);
    m = ByPixel();
    EXPECT_EQ(visits.size(), 50u);
    EXPECT_EQ(m[P(10, 10)], P(15, 0));
    EXPECT_EQ(m[P(14, 19)], P(19, 9));

    visits.clear();
    target.SetClip(KRect{15, 0, 99, 59});
    ksoftware::BitBltT(target, KRect{10, 10, 19, 19}, source, KPoint{2, 3}, 255, rec);
    m = ByPixel();
    EXPECT_EQ(visits.front().x, 15);
    EXPECT_EQ(m[P(15, 10)], P(7, 3));
}

TEST_F(Walks, AlphaMaskScalesTheColourAlphaByCoverage) {
    KAlphaMask mask;
    mask.Create(KSize{20, 20});
    for (int32_t y = 0; y < 20; ++y)
        for (int32_t x = 0; x < 20; ++x) mask.Row(y)[x] = static_cast<uint8_t>(x * 10);
    ksoftware::PaintAlphaMaskT(target, KRect{10, 10, 19, 19}, mask, KPoint{-3, 0}, KColor(0x80102030), rec);
    ByPixel();
    ASSERT_EQ(visits.size(), 70u);
    EXPECT_EQ(visits.front().x, 13);
    EXPECT_EQ(visits[1].a, (129u * 10) >> 8);  // mask column 1
    EXPECT_EQ(visits[0].colour, KColor(0x80102030));
    visits.clear();
    KAlphaMask empty;
    ksoftware::PaintAlphaMaskT(target, KRect{0, 0, 9, 9}, empty, KPoint{0, 0}, KColor(0xFFFFFFFF), rec);
    EXPECT_TRUE(visits.empty());
}

TEST_F(Walks, AlphaMaskWithSpansVisitsTheirPixelsInsideTheBlockOnly) {
    KAlphaMask mask;
    mask.Create(KSize{20, 20});
    for (int32_t y = 0; y < 20; ++y)
        for (int32_t x = 0; x < 20; ++x) mask.Row(y)[x] = static_cast<uint8_t>(x * 10 + y);
    auto spans = std::make_unique<KSpanList>();
    // Row 1 lies above the block (origin row 2), row 9 below its last row
    // (2 + 5); row 3's run is cut to the block's columns 1..6; row 4's lies
    // right of them.
    for (const KSpan& span : {KSpan{1, 0, 19}, KSpan{3, 0, 19}, KSpan{4, 8, 12}, KSpan{5, 2, 2}, KSpan{9, 0, 19}})
        spans->Add(span);
    mask.SetSpans(std::move(spans));
    ksoftware::PaintAlphaMaskT(target, KRect{10, 10, 15, 15}, mask, KPoint{1, 2}, KColor(0xFF102030), rec);
    std::vector<std::pair<P, uint32_t>> seen;
    for (const Visit& v : visits) seen.push_back({P{v.x, v.y}, v.a});
    std::vector<std::pair<P, uint32_t>> want;
    for (int32_t x = 1; x <= 6; ++x) want.push_back({P{9 + x, 11}, (256u * (x * 10 + 3)) >> 8});
    want.push_back({P{11, 13}, (256u * (2 * 10 + 5)) >> 8});
    EXPECT_EQ(seen, want);
    // A list without runs paints nothing, whatever the coverage holds.
    visits.clear();
    mask.SetSpans(std::make_unique<KSpanList>());
    ksoftware::PaintAlphaMaskT(target, KRect{0, 0, 19, 19}, mask, KPoint{0, 0}, KColor(0xFFFFFFFF), rec);
    EXPECT_TRUE(visits.empty());
    // Fill drops the list: the whole block is walked again.
    mask.Fill(7);
    ksoftware::PaintAlphaMaskT(target, KRect{0, 0, 1, 1}, mask, KPoint{0, 0}, KColor(0xFFFFFFFF), rec);
    EXPECT_EQ(visits.size(), 4u);
}

TEST_F(Walks, StretchMapsCornerToCornerAndRoundsHalvesToEven) {
    const KBitmap source = Coded(10, 4);
    // 0..9 onto 0..18: half a source pixel per column.
    ksoftware::StretchBltT(target, KRect{0, 0, 18, 0}, source, 0, 0, 9, 0, 255, 0, rec);
    auto m = ByPixel();
    EXPECT_EQ(m[P(0, 0)].first, 0);
    EXPECT_EQ(m[P(5, 0)].first, 2);  // 2.5
    EXPECT_EQ(m[P(7, 0)].first, 4);  // 3.5
    EXPECT_EQ(m[P(18, 0)].first, 9);

    // A source starting at -4 (step 0.5): the destination starts 8 columns on
    // at source column 0.
    visits.clear();
    ksoftware::StretchBltT(target, KRect{0, 0, 18, 0}, source, -4, 0, 5, 0, 255, 0, rec);
    EXPECT_EQ(visits.front().x, 8);
    EXPECT_EQ(From(visits.front().colour).first, 0);

    // Beyond the right edge: cut where the mapping reaches the last column.
    visits.clear();
    ksoftware::StretchBltT(target, KRect{0, 0, 19, 0}, source, 0, 0, 19, 0, 255, 0, rec);
    EXPECT_EQ(visits.back().x, 9);
    EXPECT_EQ(From(visits.back().colour).first, 9);

    // Clipping keeps the samples of the unclipped draw.
    visits.clear();
    ksoftware::StretchBltT(target, KRect{0, 0, 18, 0}, source, 0, 0, 9, 0, 255, 0, rec);
    const auto whole = ByPixel();
    visits.clear();
    target.SetClip(KRect{5, 0, 99, 59});
    ksoftware::StretchBltT(target, KRect{0, 0, 18, 0}, source, 0, 0, 9, 0, 255, 0, rec);
    for (const auto& [at, from] : ByPixel()) EXPECT_EQ(from, whole.at(at));
    EXPECT_EQ(visits.size(), 14u);

    // An unknown quality draws nothing; a 1-pixel-high source is nearest.
    visits.clear();
    ksoftware::StretchBltT(target, KRect{0, 0, 18, 0}, source, 0, 0, 9, 0, 255, 3, rec);
    EXPECT_TRUE(visits.empty());
}

TEST_F(Walks, StretchBltHRepeatsTheBandFromTheUnclippedTop) {
    const KBitmap source = Coded(4, 20);
    ksoftware::StretchBltHT(target, KRect{0, 10, 3, 30}, source, 0, 4, 3, 7, 255, rec);
    auto m = ByPixel();
    for (int32_t y : {10, 14, 18}) EXPECT_EQ(m[P(0, y)].second, 4);
    EXPECT_EQ(m[P(0, 13)].second, 7);
    visits.clear();
    target.SetClip(KRect{0, 12, 99, 59});
    ksoftware::StretchBltHT(target, KRect{0, 10, 3, 30}, source, 0, 4, 3, 7, 255, rec);
    EXPECT_EQ(visits.front().y, 12);
    EXPECT_EQ(From(visits.front().colour).second, 6);
    visits.clear();
    target.SetClip(KRect{0, 0, 99, 59});
    ksoftware::StretchBltHT(target, KRect{0, 10, 3, 30}, source, 0, -3, 3, 5, 255, rec);
    m = ByPixel();
    EXPECT_EQ(m[P(0, 10)].second, 0);
    EXPECT_EQ(m[P(0, 16)].second, 0);  // period 6
    visits.clear();
    ksoftware::StretchBltHT(target, KRect{0, 10, 3, 30}, source, 0, 20, 3, 25, 255, rec);  // no row inside
    EXPECT_TRUE(visits.empty());
}

TEST_F(Walks, StretchBltVRepeatsTheColumnsFromTheUnclippedLeft) {
    const KBitmap source = Coded(8, 10);
    ksoftware::StretchBltVT(target, KRect{10, 0, 20, 9}, source, 0, 0, 3, 9, 255, rec);
    auto whole = ByPixel();
    EXPECT_EQ(whole[P(14, 0)].first, 0);
    EXPECT_EQ(whole[P(13, 5)].first, 3);
    EXPECT_EQ(whole[P(10, 9)].second, 9);
    visits.clear();
    target.SetClip(KRect{13, 0, 99, 59});
    ksoftware::StretchBltVT(target, KRect{10, 0, 20, 9}, source, 0, 0, 3, 9, 255, rec);
    for (const auto& [at, from] : ByPixel()) EXPECT_EQ(from, whole.at(at));
    EXPECT_EQ(visits.front().x, 13);

    visits.clear();
    target.SetClip(KRect{12, 0, 99, 59});
    ksoftware::StretchBltVT(target, KRect{10, 0, 20, 9}, source, 4, 0, 7, 9, 255, rec);
    EXPECT_EQ(From(visits.front().colour).first, 6);

    // The bottom at the source's height: the last rows stay untouched.
    visits.clear();
    target.SetClip(KRect{0, 0, 99, 59});
    ksoftware::StretchBltVT(target, KRect{0, 0, 0, 19}, source, 0, 0, 0, 10, 255, rec);
    EXPECT_EQ(visits.back().y, 17);  // trunc(9 x 19 / 10)

    // Columns wholly outside the source: nothing is read or drawn.
    visits.clear();
    ksoftware::StretchBltVT(target, KRect{0, 0, 9, 9}, source, 8, 0, 12, 9, 255, rec);
    EXPECT_TRUE(visits.empty());
    ksoftware::StretchBltVT(target, KRect{0, 0, 9, 9}, source, -5, 0, -1, 9, 255, rec);
    EXPECT_TRUE(visits.empty());
    ksoftware::StretchBltVT(target, KRect{0, 0, 9, 9}, source, 0, 10, 3, 12, 255, rec);
    EXPECT_TRUE(visits.empty());

    // A one-pixel-wide source samples the nearest row, halves to even.
    const KBitmap thin = Coded(1, 10);
    visits.clear();
    ksoftware::StretchBltVT(target, KRect{0, 0, 0, 18}, thin, 0, 0, 0, 9, 255, rec);
    auto m = ByPixel();
    EXPECT_EQ(m[P(0, 5)].second, 2);  // 2.5
    EXPECT_EQ(m[P(0, 7)].second, 4);  // 3.5
}

TEST_F(Walks, RotatedBltTurnsCounterClockwise) {
    const KBitmap source = Coded(5, 5);
    ksoftware::RotatedBltT(target, KRect{0, 0, 4, 4}, source, 0, 0, 4, 4, std::numbers::pi_v<float> / 2, 255, rec);
    auto m = ByPixel();
    EXPECT_EQ(m[P(4, 2)], P(2, 4));  // right of the centre shows below it
    EXPECT_EQ(m[P(2, 0)], P(4, 2));  // above shows right
    visits.clear();
    ksoftware::RotatedBltT(target, KRect{0, 0, 0, 4}, source, 0, 0, 4, 4, 0.0f, 255, rec);
    ksoftware::RotatedBltT(target, KRect{0, 0, 4, 0}, source, 0, 0, 4, 4, 0.0f, 255, rec);
    EXPECT_TRUE(visits.empty());

    // A one-pixel source is sampled nearest: its pixel, never a neighbour.
    const KBitmap dot = Coded(1, 1);
    ksoftware::RotatedBltT(target, KRect{0, 0, 3, 3}, dot, 0, 0, 0, 0, 0.3f, 255, rec);
    for (const Visit& v : visits) EXPECT_EQ(From(v.colour), P(0, 0));

    // A source rectangle beyond the bitmap samples its edge.
    visits.clear();
    ksoftware::RotatedBltT(target, KRect{0, 0, 9, 9}, source, -3, -3, 9, 9, 0.0f, 255, rec);
    EXPECT_EQ(visits.size(), 100u);
    for (const Visit& v : visits) {
        EXPECT_LE(From(v.colour).first, 4);
        EXPECT_LE(From(v.colour).second, 4);
    }
}

TEST_F(Walks, ArcBltDrawsTheSectorBetweenTheAngles) {
    const KBitmap source = Coded(5, 5);
    for (const auto& [a1, a2] : {std::pair{0.0, std::numbers::pi}, std::pair{std::numbers::pi, 0.0}}) {
        visits.clear();
        ksoftware::StretchBltArcT(target, KRect{0, 0, 4, 4}, source, 0, 0, 4, 4, a1, a2, 255, rec);
        auto m = ByPixel();
        EXPECT_TRUE(m.count(P(0, 2)) && m.count(P(1, 2)));   // left
        EXPECT_TRUE(m.count(P(2, 0)) && m.count(P(2, 1)));   // straight up
        EXPECT_FALSE(m.count(P(3, 2)) || m.count(P(4, 2)));  // right
        EXPECT_FALSE(m.count(P(2, 3)) || m.count(P(2, 4)));  // straight down
        EXPECT_FALSE(m.count(P(2, 2)));                      // the centre: 3 pi / 2
        EXPECT_EQ(m[P(0, 2)], P(0, 2));
    }
    visits.clear();
    ksoftware::StretchBltArcT(target, KRect{0, 0, 4, 4}, source, 0, 0, 4, 4, 0.0, 2 * std::numbers::pi, 255, rec);
    EXPECT_EQ(visits.size(), 25u);
    visits.clear();
    ksoftware::StretchBltArcT(target, KRect{0, 0, 4, 4}, source, 0, 0, 4, 4, 2 * std::numbers::pi, 2 * std::numbers::pi,
                              255, rec);
    EXPECT_EQ(visits.size(), 2u);  // equal angles: the column below the centre

    // A source beyond the bitmap's last column and row: the destination is
    // cut so that every sample lies inside.
    for (const KRect& s : {KRect{0, 0, 9, 9}, KRect{4, 4, 4, 4}, KRect{3, 3, 7, 7}}) {
        visits.clear();
        ksoftware::StretchBltArcT(target, KRect{0, 0, 9, 9}, source, float(s.left), float(s.top), float(s.right),
                                  float(s.bottom), 0.0, 7.0, 255, rec);
        EXPECT_FALSE(visits.empty());
        for (const Visit& v : visits) {
            EXPECT_LE(From(v.colour).first, 4);
            EXPECT_LE(From(v.colour).second, 4);
        }
    }
    visits.clear();
    ksoftware::StretchBltArcT(target, KRect{0, 0, 9, 9}, source, 5, 0, 8, 4, 0.0, 7.0, 255, rec);
    EXPECT_TRUE(visits.empty());  // starts past the last column
}

// The coverage of each pixel a line paints.
std::map<P, uint32_t> LineCoverage(KBitmap& target, KPoint a, KPoint b) {
    std::vector<Visit> visits;
    ksoftware::DrawLineT(target, a, b, KColor(0xFFFFFFFF), Recorder{&target, &visits});
    std::map<P, uint32_t> m;
    for (const Visit& v : visits) {
        EXPECT_FALSE(m.count({v.x, v.y})) << "painted twice: " << v.x << "," << v.y;
        m[{v.x, v.y}] = v.a;
    }
    return m;
}

TEST_F(Walks, IntegerLineSplitsCoverageBetweenNeighbours) {
    const std::map<P, uint32_t> shallow{{P(0, 0), 255}, {P(1, 0), 170}, {P(1, 1), 85},
                                        {P(2, 1), 170}, {P(2, 0), 85},  {P(3, 1), 255}};
    EXPECT_EQ(LineCoverage(target, {0, 0}, {3, 1}), shallow);
    EXPECT_EQ(LineCoverage(target, {3, 1}, {0, 0}), shallow);
    const std::map<P, uint32_t> half{{P(0, 0), 255}, {P(1, 1), 127}, {P(1, 0), 128}, {P(2, 1), 255},
                                     {P(3, 2), 127}, {P(3, 1), 128}, {P(4, 2), 255}};
    EXPECT_EQ(LineCoverage(target, {0, 0}, {4, 2}), half);
    const std::map<P, uint32_t> steep{{P(0, 0), 255}, {P(0, 1), 153}, {P(1, 1), 102}, {P(1, 2), 204}, {P(0, 2), 51},
                                      {P(1, 3), 204}, {P(2, 3), 51},  {P(2, 4), 153}, {P(1, 4), 102}, {P(2, 5), 255}};
    EXPECT_EQ(LineCoverage(target, {0, 0}, {2, 5}), steep);
    EXPECT_EQ(LineCoverage(target, {0, 0}, {3, 3}).size(), 4u);
    EXPECT_EQ(LineCoverage(target, {5, 5}, {5, 5}), (std::map<P, uint32_t>{{P(5, 5), 255}}));
    // Neighbours beyond the clip are skipped; a line outside paints nothing.
    target.SetClip(KRect{0, 0, 3, 0});
    EXPECT_EQ(LineCoverage(target, {0, 0}, {3, 1}).count(P(1, 1)), 0u);
    target.SetClip(KRect{50, 50, 60, 55});
    EXPECT_TRUE(LineCoverage(target, {0, 0}, {10, 3}).empty());
}

}  // namespace
