#include "core/text/strings/KLatin1.h"

#include <gtest/gtest.h>

#include <string>

TEST(Latin1, WidenIsTheByteValue) {
    EXPECT_EQ(WidenLatin1('A'), u'A');
    EXPECT_EQ(WidenLatin1('\xE9'), u'\u00E9');
    EXPECT_EQ(WidenLatin1('\xFF'), u'\u00FF');
    char16_t out[4] = {1, 1, 1, 1};
    WidenLatin1("a\x80\xFF", 3, out);
    EXPECT_EQ(out[0], u'a');
    EXPECT_EQ(out[1], 0x80);
    EXPECT_EQ(out[2], 0xFF);
    EXPECT_EQ(out[3], 1);  // no terminator written
}

TEST(Latin1, NarrowUsesBaseLetterOrLowByte) {
    const struct {
        char16_t in;
        unsigned char out;
    } cases[] = {
        {u'A', 'A'},    {0x00E9, 0xE9},  // Latin-1 characters stay as they are, accent included
        {0x00C0, 0xC0}, {0x0160, 'S'},   // Š: base letter
        {0x01D5, 'U'},                   // Ǖ: recursive base letter
        {0x0419, 0x19},                  // Й: base И is not 8-bit, so the low byte of Й
        {0x0141, 0x41},                  // Ł has no decomposition: low byte
        {0x20AC, 0xAC},                  // €: low byte
    };
    for (const auto& c : cases)
        EXPECT_EQ(static_cast<unsigned char>(NarrowToLatin1(c.in)), c.out) << std::hex << int(c.in);

    char out[3] = {1, 1, 1};
    NarrowToLatin1(u"\u0160e", 2, out);
    EXPECT_EQ(out[0], 'S');
    EXPECT_EQ(out[1], 'e');
    EXPECT_EQ(out[2], 1);
    NarrowToLatin1(u"x", -1, out);  // nothing written
    EXPECT_EQ(out[0], 'S');
}

TEST(Latin1, NarrowArrayAgreesWithTheCharacterRuleAcrossRuns) {
    // The array form copies runs of sixteen units below 256 as bytes: a unit
    // of 256 or more at any place of a run, or in the tail, takes the rule.
    for (int32_t count : {0, 1, 15, 16, 17, 31, 32, 33, 47}) {
        for (int32_t wide = -1; wide < count; ++wide) {
            std::u16string text;
            for (int32_t i = 0; i < count; ++i)
                text.push_back(static_cast<char16_t>(u'a' + i % 26 + (i % 7 == 3 ? 0x80 : 0)));
            if (wide >= 0) text[static_cast<std::size_t>(wide)] = 0x0160;
            std::string out(static_cast<std::size_t>(count) + 1, '\x01');
            NarrowToLatin1(text.data(), count, out.data());
            for (int32_t i = 0; i < count; ++i)
                ASSERT_EQ(out[static_cast<std::size_t>(i)], NarrowToLatin1(text[static_cast<std::size_t>(i)]))
                    << count << " " << wide << " " << i;
            EXPECT_EQ(out[static_cast<std::size_t>(count)], '\x01');
        }
    }
}
