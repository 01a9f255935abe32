#include "core/text/strings/KString.h"

#include "support/TextTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

KString U(std::u16string_view s) { return KString(s); }

}  // namespace

TEST(KStringCleaning, Examples) {
    struct Case {
        void (KString::*edit)();
        std::u16string in, out;
    } cases[] = {
        {&KString::TrimLeft, u"   ", u""},
        {&KString::TrimLeft, u" \t\r\n x y ", u"x y "},
        {&KString::TrimLeft, u"x", u"x"},
        {&KString::TrimLeft, u"", u""},
        {&KString::TrimRight, u"  x \t\r\n", u"  x"},
        {&KString::TrimRight, u"\x01\x1F ", u""},
        {&KString::TrimRight, u"x\u00A0", u"x\u00A0"},  // only codes up to 32 are blanks
        {&KString::RemoveWhitespace, u" a b\tc\r\n\x7F", u"abc\x7F"},
        {&KString::RemoveWhitespace, u" \t ", u""},
        {&KString::RemoveControlCharacters, u"a\tb\r\nc", u"a\tb\nc"},
        {&KString::RemoveControlCharacters, u"\x01\x08\x0B\x1F x\x7F", u" x\x7F"},
    };
    for (const auto& c : cases) {
        KString s = U(c.in);
        (s.*c.edit)();
        EXPECT_EQ(s.ToUtf16(), c.out) << s;
        EXPECT_EQ(s.Length(), static_cast<int32_t>(c.out.size()));
        EXPECT_EQ(s[s.Length()], 0);  // still terminated
    }
}

TEST(KStringCleaning, BorrowedTextIsWidenedAndLiteralLeftAlone) {
    static const char text[] = "  padded  ";
    KString s;
    s.SetLiteral(text);
    ASSERT_EQ(s.StorageKind(), KString::Kind::Borrowed);
    s.TrimLeft();
    s.TrimRight();
    EXPECT_NE(s.StorageKind(), KString::Kind::Borrowed);
    EXPECT_EQ(s, "padded");
    EXPECT_STREQ(text, "  padded  ");

    KString empty;
    empty.TrimLeft();
    EXPECT_EQ(empty.Length(), 0);
    EXPECT_EQ(empty[0], 0);
}

TEST(KStringCleaning, SharedTextIsCopiedFirst) {
    KString a = testsupport::RepeatedText(u' ', 50);
    a.Append(testsupport::RepeatedText(u'x', 60));
    a.Append(testsupport::RepeatedText(u'\r', 30));
    KString b(a);
    ASSERT_EQ(a.ShareCount(), 2);
    b.TrimLeft();
    b.TrimRight();
    EXPECT_EQ(b.ToUtf16(), std::u16string(60, u'x'));
    EXPECT_EQ(a.Length(), 140);
    EXPECT_EQ(a.ShareCount(), 1);

    KString c(a);
    c.RemoveControlCharacters();
    EXPECT_EQ(c.Length(), 110);
    EXPECT_EQ(a.Length(), 140);
    c.RemoveWhitespace();
    EXPECT_EQ(c.ToUtf16(), std::u16string(60, u'x'));
}

TEST(KStringCleaning, Latin1FormUsesBaseLetters) {
    EXPECT_EQ(U(u"\u0160\u00E9\u20AC").ToLatin1(), std::string("S\xE9\xAC"));
}
