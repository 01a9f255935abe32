#include "gui/drawing/keywords/GuiKeywordLists.h"

#include "gui/drawing/images/KColorAdjustment.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace {
KString Word(const char* s) { return KString::FromLatin1(s); }
TEST(KeywordTables, GuiWordsAsStored) {
    for (const char* w : {"bold", "BOLD", "bOlD"})
        EXPECT_EQ(FontStyleKeywords().IndexOf(KString::FromLatin1(w)), 1) << w;
    EXPECT_EQ(FontStyleKeywords().IndexOf(KString::FromLatin1("bolder")), -1);
    EXPECT_EQ(FontStyleKeywords().IndexOf(KString::FromLatin1("")), -1);
    EXPECT_EQ(MeterOrientationKeywords().IndexOf(KString::FromLatin1("horizontal double inverted")), 7);
    EXPECT_EQ(MeterOrientationKeywords().IndexOf(KString::FromLatin1("")), -1);
    EXPECT_EQ(CornerSideKeywords().IndexOf(KString::FromLatin1("Bottom")), 7);
    EXPECT_EQ(CornerSideKeywords().IndexOf(KString::FromLatin1("corner4")), -1);
}

}  // namespace

TEST(GuiKeywordLists, LeftCenterRightAsBuilt) {
    const auto& t = HorizontalAlignKeywords();
    EXPECT_EQ(t.HashLength(), 1);
    EXPECT_EQ(t.SlotKeyword(0), 2);
    EXPECT_EQ(t.SlotKeyword(1), 0);
    EXPECT_EQ(t.SlotKeyword(2), 1);
    EXPECT_EQ(t.SlotNext(0), 3);
    EXPECT_EQ(t.SlotNext(1), 0);
    EXPECT_EQ(t.SlotNext(2), 3);
    EXPECT_EQ(t.IndexOf(Word("RIGHT")), 2);
    for (const char* s : {"CENTER", "center", "Center"}) EXPECT_EQ(t.IndexOf(Word(s)), 1) << s;
    for (const char* s : {"Centre", "Centered", "Cent", "Leftover", ""}) EXPECT_EQ(t.IndexOf(Word(s)), -1) << s;
    EXPECT_EQ(t.IndexOf(KString(u"left")), 0);
    EXPECT_NE(&FontLayoutKeywords(), &t);  // a list of its own with the same texts
    EXPECT_EQ(kFontLayoutBase + KeywordIndexOr(FontLayoutKeywords(), Word("right"), kFontLayoutDefault - 8), 10);
}

TEST(GuiKeywordLists, PrefixLengthsAndDefaults) {
    EXPECT_EQ(VerticalAlignKeywords().HashLength(), 2);  // all three first letters share slot 2
    EXPECT_EQ(ColorizeAlgorithmKeywords().HashLength(), 1);
    EXPECT_EQ(CheckBoxStateKeywords().HashLength(), 1);
    EXPECT_EQ(ThreadPriorityKeywords().HashLength(), 1);
    EXPECT_EQ(ControlTypeKeywords().HashLength(), 6);
    EXPECT_EQ(StyleMetricKeywords().HashLength(), 10);
    EXPECT_EQ(KeywordIndexOr(ControlTypeKeywords(), Word("MenuBar"), kControlTypeDefault), 24);
    EXPECT_EQ(KeywordIndexOr(ControlTypeKeywords(), Word("nothing"), kControlTypeDefault), 2);
    EXPECT_EQ(KeywordIndexOr(ThreadPriorityKeywords(), Word(""), kThreadPriorityDefault), 3);
    EXPECT_EQ(KeywordIndexOr(StyleMetricKeywords(), Word("unitcolorizetracker"), 0), 49);
    EXPECT_EQ(KeywordIndexOr(VerticalAlignKeywords(), Word("bottom"), kVerticalAlignDefault), 2);
    EXPECT_EQ(CheckBoxStateKeywords().IndexOf(Word("GRAYED")), 2);
}

// Every control type word in any letter case gives its own type; a word that
// is not one of them, or an empty one, gives the window type.
TEST(GuiKeywordLists, ControlTypesInAnyCase) {
    const auto& t = ControlTypeKeywords();
    for (int32_t index = 0; index < 25; ++index) {
        std::string upper = t.Keyword(index), mixed = upper;
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        for (size_t i = 0; i < mixed.size(); i += 2)
            mixed[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(mixed[i])));
        for (const std::string& word : {std::string(t.Keyword(index)), upper, mixed})
            EXPECT_EQ(KeywordIndexOr(t, Word(word.c_str()), kControlTypeDefault), index) << word;
    }
    struct Case {
        const char* word;
        int32_t want;
    };
    const Case cases[] = {{"PaNeL", 3}, {"panels", 2}, {"pane", 2}, {"", 2}, {"menu bar", 2}, {"KNOB", 14}};
    for (const Case& c : cases) EXPECT_EQ(KeywordIndexOr(t, Word(c.word), kControlTypeDefault), c.want) << c.word;
}
