// Text rendered into masks: a vertical caption turned a quarter turn.
#include "gui/drawing/fonts/KFont.h"
#include "gui/drawing/fonts/KTextMasks.h"
#include "gui/drawing/masks/KAlphaMask.h"
#include "support/FontTestHome.h"

#include <gtest/gtest.h>

namespace {

int64_t Coverage(const KAlphaMask& mask, int32_t firstRow, int32_t lastRow) {
    int64_t sum = 0;
    for (int32_t y = firstRow; y <= lastRow; ++y)
        for (int32_t x = 0; x < mask.Width(); ++x) sum += mask.At(x, y);
    return sum;
}

TEST(KTextMasks, ClockwiseCaptionReadsDownward) {
    FontTestHome home;
    KFont font;
    KFontDescription d;
    d.faceName = KString("DejaVu Sans Book");
    d.height = 16;
    font.Assign(d);
    const KSize size = font.GetTextSize(KString("Il"));
    KAlphaMask down, up;
    RenderTextToAlphaMask(font, KString("Il"), down, false);
    RenderTextToAlphaMask(font, KString("Il"), up, true);
    EXPECT_EQ(down.Size(), (KSize{size.height, size.width}));
    // The first letter is at the top reading down, at the bottom reading up.
    const int32_t first = font.GetTextWidth(KString("I"));
    EXPECT_EQ(Coverage(down, 0, first - 1), Coverage(up, size.width - first, size.width - 1));
    EXPECT_GT(Coverage(down, 0, first - 1), 0);
    KFont none;
    KAlphaMask empty;
    RenderTextToAlphaMask(none, KString("Il"), empty, false);
    EXPECT_EQ(empty.Size(), (KSize{0, 0}));
}

}  // namespace
