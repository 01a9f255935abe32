#include "core/text/comparison/KDiacritics.h"

#include <gtest/gtest.h>

TEST(Diacritics, TableIsSortedAndCoversTheBmpFromC0) {
    const auto table = DiacriticTable();
    ASSERT_EQ(table.size(), 988u);
    EXPECT_EQ(table.front().character, 0x00C0);
    EXPECT_EQ(table.back().character, 0xFB4E);
    for (size_t i = 0; i < table.size(); ++i) {
        EXPECT_GE(table[i].character, 0xC0);
        EXPECT_NE(table[i].base, table[i].character);
        if (i > 0) { EXPECT_LT(table[i - 1].character, table[i].character) << i; }
        // The base is fully decomposed: it has no row of its own.
        EXPECT_EQ(StripDiacritic(table[i].base), table[i].base) << std::hex << int(table[i].character);
        // Every row is found by the bisection.
        EXPECT_EQ(StripDiacritic(table[i].character), table[i].base);
    }
}

TEST(Diacritics, TellingRows) {
    const struct {
        char16_t ch, base;
    } rows[] = {
        {0x00C0, u'A'},   {0x00C7, u'C'},   {0x00E9, u'e'},   {0x01D5, u'U'}, {0x0390, 0x03B9},
        {0x0419, 0x0418}, {0x0958, 0x0915}, {0xFB4E, 0x05E4}, {0x00C1, u'A'}, {0x00FF, u'y'},
    };
    for (const auto& r : rows) EXPECT_EQ(StripDiacritic(r.ch), r.base) << std::hex << int(r.ch);
}

TEST(Diacritics, CharactersOutsideTheTableAreKept) {
    const char16_t kept[] = {0x0000, u'A',   u'z',   0x00BF, 0x00C6, 0x00D8, 0x00DF, 0x0141,
                             0x212B, 0x2000, 0xAC00, 0xD7A3, 0x0344, 0xFB4F, 0xFFFF};
    for (char16_t ch : kept) EXPECT_EQ(StripDiacritic(ch), ch) << std::hex << int(ch);
}

TEST(Diacritics, FoldTouchesOnlyAsciiLetters) {
    EXPECT_EQ(FoldAsciiCase(u'A'), u'a');
    EXPECT_EQ(FoldAsciiCase(u'Z'), u'z');
    EXPECT_EQ(FoldAsciiCase(u'@'), u'@');
    EXPECT_EQ(FoldAsciiCase(u'['), u'[');
    EXPECT_EQ(FoldAsciiCase(0x00C6), 0x00C6);  // Æ has no lower-case fold here
    EXPECT_EQ(FoldCharacter(0x00C9), u'e');    // É: accent stripped, then folded
    EXPECT_EQ(FoldCharacter(0x0419), 0x0418);  // Cyrillic keeps its case
}
