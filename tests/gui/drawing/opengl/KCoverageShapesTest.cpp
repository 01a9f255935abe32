#include "gui/drawing/opengl/KCoverageShapes.h"

#include "gui/drawing/masks/KAlphaMask.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<uint8_t> RowOf(const KAlphaMask& mask, int32_t y) {
    return std::vector<uint8_t>(mask.Row(y), mask.Row(y) + mask.Width());
}

TEST(KCoverageShapes, CornerMaskOfRadiusThree) {
    KAlphaMask mask;
    mask.Create(KSize{6, 6});
    mask.Fill(0);
    FillMaskRoundRectangle(mask, KRect{0, 0, 5, 5}, 3, 255);
    const std::vector<uint8_t> edge{44, 195, 255, 255, 195, 44};
    const std::vector<uint8_t> next{195, 255, 255, 255, 255, 195};
    const std::vector<uint8_t> full(6, 255);
    EXPECT_EQ(RowOf(mask, 0), edge);
    EXPECT_EQ(RowOf(mask, 1), next);
    EXPECT_EQ(RowOf(mask, 2), full);
    EXPECT_EQ(RowOf(mask, 3), full);
    EXPECT_EQ(RowOf(mask, 4), next);
    EXPECT_EQ(RowOf(mask, 5), edge);
}

TEST(KCoverageShapes, CircleIsSymmetricFullInsideAndStaysInTheMask) {
    KAlphaMask mask;
    mask.Create(KSize{9, 9});
    mask.Fill(0);
    FillMaskCircle(mask, KPoint{4, 4}, 4, 255);
    EXPECT_EQ(mask.At(4, 4), 255);
    EXPECT_EQ(mask.At(0, 0), 0);
    for (int32_t y = 0; y < 9; ++y)
        for (int32_t x = 0; x < 9; ++x) {
            EXPECT_EQ(mask.At(x, y), mask.At(8 - x, y));
            EXPECT_EQ(mask.At(x, y), mask.At(x, 8 - y));
        }
    // A disc mostly outside the mask writes only inside it.
    KAlphaMask small;
    small.Create(KSize{3, 3});
    small.Fill(0);
    FillMaskCircle(small, KPoint{0, 0}, 10, 255);
    EXPECT_EQ(small.At(2, 2), 255);
}

}  // namespace
