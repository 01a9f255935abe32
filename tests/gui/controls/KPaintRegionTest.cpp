// The paint region: distant changes stay apart, overlapping or close ones
// merge, a full region merges where it wastes least, and the rectangles
// never overlap.
#include "gui/controls/KPaintRegion.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<KRect> RectsOf(const KPaintRegion& region) { return std::vector<KRect>(region.begin(), region.end()); }

struct RegionCase {
    const char* what;
    std::vector<KRect> added;
    std::vector<KRect> expected;
};

TEST(KPaintRegionTest, MergesOnlyWhatOverlapsOrLiesClose) {
    const RegionCase cases[] = {
        {"two meters at the two edges stay apart",
         {{0, 0, 9, 99}, {200, 0, 209, 99}},
         {{0, 0, 9, 99}, {200, 0, 209, 99}}},
        {"overlapping: their box", {{0, 0, 9, 9}, {5, 5, 14, 14}}, {{0, 0, 14, 14}}},
        {"touching halves: one", {{0, 0, 9, 9}, {10, 0, 19, 9}}, {{0, 0, 19, 9}}},
        {"inside one already: nothing new", {{0, 0, 9, 9}, {2, 2, 3, 3}}, {{0, 0, 9, 9}}},
        {"a box that meets a third takes it too", {{0, 0, 9, 9}, {30, 0, 39, 9}, {8, 0, 31, 9}}, {{0, 0, 39, 9}}},
        {"an empty rectangle adds nothing", {{0, 0, 9, 9}, KRect::Empty()}, {{0, 0, 9, 9}}},
    };
    for (const RegionCase& c : cases) {
        KPaintRegion region;
        for (const KRect& r : c.added) region.Add(r);
        EXPECT_EQ(RectsOf(region), c.expected) << c.what;
    }
}

TEST(KPaintRegionTest, AFullRegionMergesWhereItWastesLeastAndStillCoversEverything) {
    KPaintRegion region;
    std::vector<KRect> added;
    // Far apart in a row, the last two closest to each other.
    for (int32_t i = 0; i < KPaintRegion::kMaxRects; ++i) added.push_back(KRect{i * 100, 0, i * 100 + 9, 9});
    added.push_back(KRect{(KPaintRegion::kMaxRects - 1) * 100 + 40, 0, (KPaintRegion::kMaxRects - 1) * 100 + 49, 9});
    for (const KRect& r : added) region.Add(r);
    ASSERT_EQ(region.Count(), KPaintRegion::kMaxRects);
    EXPECT_EQ(RectsOf(region).back(), (KRect{700, 0, 749, 9}));
    for (const KRect& r : added) EXPECT_TRUE(region.Covers(r));
    const std::vector<KRect> rects = RectsOf(region);
    for (size_t i = 0; i < rects.size(); ++i)
        for (size_t j = i + 1; j < rects.size(); ++j) EXPECT_TRUE(rects[i].Intersected(rects[j]).IsEmpty());
    EXPECT_FALSE(region.Covers(KRect{10, 0, 99, 9}));  // the gaps stay out
}

TEST(KPaintRegionTest, CoversAndSharesAcrossRectangles) {
    KPaintRegion region;
    region.AddDisjoint(KRect{0, 0, 9, 9});
    region.AddDisjoint(KRect{10, 0, 19, 9});
    EXPECT_TRUE(region.Covers(KRect{5, 2, 14, 7}));  // half in each
    EXPECT_FALSE(region.Covers(KRect{5, 2, 14, 10}));
    EXPECT_EQ(region.Bounds(), (KRect{0, 0, 19, 9}));
    KPaintRegion share;
    region.IntersectInto(KRect{8, 0, 11, 3}, -8, 0, share);
    EXPECT_EQ(RectsOf(share), (std::vector<KRect>{{0, 0, 1, 3}, {2, 0, 3, 3}}));
    region.IntersectInto(KRect{50, 50, 60, 60}, 0, 0, share);
    EXPECT_TRUE(share.IsEmpty());
}

}  // namespace
