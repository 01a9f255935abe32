// Text layout: line breaking, placement and the sizing measures, with
// expected widths taken from the font at run time.
#include "gui/drawing/fonts/KFont.h"
#include "gui/drawing/fonts/KTextLayout.h"
#include "support/FontTestHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

class KTextLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        KFontDescription d;
        d.faceName = KString("DejaVu Sans Book");
        d.height = 16;
        font.Assign(d);
        ASSERT_TRUE(font.HasFace());
    }
    struct Laid {
        std::vector<KTextLayoutItem> items;
        int32_t lines = 0;
        int32_t total = 0;
        int32_t widest = 0;
    };
    int32_t W(const char* text) { return font.GetTextWidth(KString::FromLatin1(text)); }
    int32_t LineHeight() { return font.GetLineHeight(); }
    Laid Lay(const char* text, const KRect& rect, uint8_t flags) {
        KStringGlyphSource source(KString::FromLatin1(text), &font);
        KTextLayout layout(rect, &source, flags);
        Laid out{{}, layout.LineCount(), layout.TotalHeight(), layout.WidestLine()};
        KTextLayoutItem item;
        while (layout.NextGlyph(item)) out.items.push_back(item);
        return out;
    }
    std::vector<KTextLayoutItem> Items(const char* text, const KRect& rect, uint8_t flags) {
        return Lay(text, rect, flags).items;
    }

    FontTestHome home;
    KFont font;
};

TEST_F(KTextLayoutTest, BlankBetweenWordsIsConsumedByTheBreak) {
    const Laid laid = Lay("ab cd", KRect{0, 0, W("ab c") - 1, 999}, 0);
    EXPECT_EQ(laid.lines, 2);
    ASSERT_EQ(laid.items.size(), 4u);  // the blank is drawn nowhere
    EXPECT_EQ(laid.items[2].left, 0);
    EXPECT_EQ(laid.items[2].top, LineHeight());
    EXPECT_EQ(laid.widest, std::max(W("cd"), W("ab")));
}

TEST_F(KTextLayoutTest, NewlinesAndLongWords) {
    Laid laid = Lay("ab\n", KTextLayout::kNoLimit, 0);
    EXPECT_EQ(laid.lines, 1);  // a trailing newline adds no line
    EXPECT_EQ(laid.total, LineHeight());
    laid = Lay("ab\n\ncd", KTextLayout::kNoLimit, 0);
    EXPECT_EQ(laid.lines, 3);  // an empty line between
    EXPECT_EQ(laid.total, 3 * LineHeight());
    // Cut where it stops fitting; the next line starts with that letter.
    laid = Lay("abcdef", KRect{0, 0, W("abc") - 1, 999}, 0);
    EXPECT_EQ(laid.lines, 2);
    ASSERT_EQ(laid.items.size(), 6u);
    EXPECT_EQ(laid.items[3].left, 0);
    EXPECT_EQ(laid.items[3].top, LineHeight());
}

TEST_F(KTextLayoutTest, HorizontalPlacement) {
    const int32_t w = W("abc");
    // Centred with an odd free width: the extra pixel goes left.
    EXPECT_EQ(Items("abc", KRect{0, 0, w + 3 - 1, 99}, 1)[0].left, 2);
    EXPECT_EQ(Items("abc", KRect{10, 0, 10 + w + 5 - 1, 99}, 2)[0].left, 15);
    // Justified: every line but the last spreads its free pixels.
    const int32_t width = W("aa bb") + 7;
    const auto items = Items("aa bb cc", KRect{0, 0, width - 1, 999}, 3);
    ASSERT_EQ(items.size(), 7u);
    // Five items and a breaking blank: 7 / 5 = 1 pixel after each item (the
    // last one's falls outside the text), the remaining 2 on the blank.
    EXPECT_EQ(items[1].left, W("a") + 1);
    EXPECT_EQ(items[3].left, W("aa ") + 3 + 2);
    EXPECT_EQ(items[4].right + 1, W("aa bb") + 4 + 2);
    EXPECT_EQ(items[5].left, 0);  // the last line stays left
    EXPECT_EQ(items[6].left, W("c"));
}

TEST_F(KTextLayoutTest, VerticalPlacement) {
    const int32_t h = LineHeight();
    EXPECT_EQ(Items("ab", KRect{0, 0, 999, h + 9}, 8)[0].top, 5);
    EXPECT_EQ(Items("ab", KRect{0, 0, 999, h + 9}, 4)[0].top, 10);
    // A block taller than the rectangle starts at its top, whatever was asked.
    EXPECT_EQ(Items("a\nb\nc", KRect{0, 0, 999, h}, 8)[0].top, 0);
    EXPECT_EQ(Items("a\nb\nc", KRect{0, 0, 999, h}, 4)[0].top, 0);
    // Lines starting below the rectangle are not handed out.
    EXPECT_EQ(Items("a\nb\nc", KRect{0, 0, 999, h}, 0).size(), 2u);
}

TEST_F(KTextLayoutTest, OneBlockAndTrailingBlanks) {
    Laid laid = Lay("ab\ncd", KRect{0, 0, 1, 999}, 0x10);
    EXPECT_EQ(laid.items.size(), 2u);  // the text before the newline, in full
    EXPECT_EQ(laid.widest, W("ab"));
    // One block: a trailing blank widens the block but is not handed out.
    laid = Lay("ab ", KTextLayout::kNoLimit, 0x10);
    EXPECT_EQ(laid.items.size(), 2u);
    EXPECT_EQ(laid.widest, W("ab "));
    // Several lines: it is handed out and counted.
    laid = Lay("ab ", KTextLayout::kNoLimit, 0);
    EXPECT_EQ(laid.items.size(), 3u);
    EXPECT_EQ(laid.widest, W("ab "));
}

TEST_F(KTextLayoutTest, NothingFitsInARectangleNarrowerThanTheFirstLetter) {
    const Laid laid = Lay("W", KRect{0, 0, 0, 99}, 0);
    EXPECT_TRUE(laid.items.empty());
    EXPECT_EQ(laid.lines, 0);
    EXPECT_EQ(laid.total, 0);
}

TEST_F(KTextLayoutTest, SizingMeasures) {
    KStringGlyphSource source(KString("ab cdef gh"), &font);
    EXPECT_EQ(source.GetMaxWordWidth(), W("cdef"));
    EXPECT_EQ(source.GetMinWidth(0), W("cdef"));
    EXPECT_EQ(source.GetMinWidth(0x10), W("ab cdef gh"));
    // A height below one line still gives at least the widest word.
    EXPECT_GE(source.GetWidthForHeight(1, 0), W("cdef"));
    EXPECT_EQ(source.GetWidthForHeight(LineHeight(), 0), W("ab cdef gh"));
    int32_t widest = 0;
    EXPECT_EQ(source.GetHeightForWidth(W("ab cdef"), &widest, 0), 2 * LineHeight());
    EXPECT_EQ(widest, W("ab cdef"));
    EXPECT_EQ(font.GetTextSize(KString("ab\nabc")), (KSize{W("abc"), 2 * LineHeight()}));
}

}  // namespace
