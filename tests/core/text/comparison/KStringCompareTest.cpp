#include "core/text/comparison/KStringCompare.h"

#include "core/text/comparison/KNameHash.h"
#include "core/text/strings/KString.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

// The Latin-1 form of a text, when every character fits in 8 bits.
std::optional<std::string> Latin1(const std::u16string& s) {
    std::string out;
    for (char16_t ch : s) {
        if (ch > 0xFF) return std::nullopt;
        out.push_back(static_cast<char>(ch));
    }
    return out;
}

struct Case {
    std::u16string a, b;
    int32_t limit;
    int32_t expected;  // exact value, or only its sign when signOnly
    bool signOnly = false;
};

int Sign(int32_t v) { return (v > 0) - (v < 0); }

// Runs one comparison family in all four width pairs and checks they agree.
template <class F16x16, class F8x8, class F8x16, class F16x8>
void CheckAllWidths(const std::vector<Case>& cases, F16x16 c16x16, F8x8 c8x8, F8x16 c8x16, F16x8 c16x8) {
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "case " << (&c - cases.data()));
        std::vector<int32_t> results{c16x16(c.a.c_str(), c.b.c_str(), c.limit)};
        const auto a8 = Latin1(c.a), b8 = Latin1(c.b);
        if (a8 && b8) results.push_back(c8x8(a8->c_str(), b8->c_str(), c.limit));
        if (a8) results.push_back(c8x16(a8->c_str(), c.b.c_str(), c.limit));
        if (b8) results.push_back(c16x8(c.a.c_str(), b8->c_str(), c.limit));
        for (int32_t r : results) {
            if (c.signOnly)
                EXPECT_EQ(Sign(r), c.expected);
            else
                EXPECT_EQ(r, c.expected);
        }
    }
}

#define ALL_WIDTHS(fn)                                                           \
    [](const char16_t* a, const char16_t* b, int32_t l) { return fn(a, b, l); }, \
        [](const char* a, const char* b, int32_t l) { return fn(a, b, l); },     \
        [](const char* a, const char16_t* b, int32_t l) { return fn(a, b, l); }, \
        [](const char16_t* a, const char* b, int32_t l) { return fn(a, b, l); }

}  // namespace

TEST(CompareText, NoCase) {
    const std::vector<Case> cases = {
        {u"\u00C9clair", u"eclair", kWholeText, 0},
        {u"abc", u"abd", kWholeText, -1},
        {u"ab", u"abc", kWholeText, -99},
        {u"abc", u"ab", kWholeText, 99},
        {u"Stra\u00DFe", u"STRASSE", kWholeText, 0x00DF - 's'},  // ß has no decomposition
        {u"abcX", u"abcY", 3, 0},
        {u"abcX", u"abcY", 4, -1},
        {u"x", u"y", 0, 0},
        {u"x", u"y", -5, 0},
        {u"", u"", kWholeText, 0},
        {u"\u00E9", u"e", kWholeText, 0},  // é in either width equals e
        {u"\u00E9", u"E", kWholeText, 0},
        {u"\u00C6", u"\u00E6", kWholeText, 0xC6 - 0xE6},  // only A-Z fold
        {u"\u0419", u"\u0418", kWholeText, 0},            // Й strips to И
        {u"\u0419", u"\u0438", kWholeText, 0x418 - 0x438},
        {u"[", u"a", kWholeText, '[' - 'a'},  // folded 'A' sorts after '['
        {u"\u01D5x", u"u", kWholeText, 'x'},  // decomposed recursively
    };
    CheckAllWidths(cases, ALL_WIDTHS(CompareTextNoCase));
}

TEST(CompareText, NoAccents) {
    const std::vector<Case> cases = {
        {u"\u00C9clair", u"Eclair", kWholeText, 0},
        {u"\u00C9clair", u"eclair", kWholeText, -32},
        {u"abc", u"ABC", kWholeText, 32},
        {u"\u00E0 la", u"a la", kWholeText, 0},
        {u"abcX", u"abcY", 3, 0},
        {u"ab", u"abc", kWholeText, -99},
    };
    CheckAllWidths(cases, ALL_WIDTHS(CompareTextNoAccents));
}

TEST(CompareText, LatinOneByteEqualsUtf16Unit) {
    EXPECT_EQ(CompareTextNoCase("\xE9", u"\u00E9"), 0);
    EXPECT_EQ(CompareTextNoCase("\xE9", "e"), 0);
    EXPECT_EQ(CompareTextNoCase(u"\u00E9", "e"), 0);
    EXPECT_EQ(CompareTextNoAccents("\xC9", u"E"), 0);
    // Bytes above 127 are never read as negative chars.
    EXPECT_GT(CompareTextNoCase("\xBF", "a"), 0);
    EXPECT_GT(CompareTextNatural("\xBF", "a"), 0);
}

TEST(CompareText, Natural) {
    const std::vector<Case> cases = {
        {u"Take 9", u"Take 10", kWholeText, -1, true},
        {u"Take 10", u"Take 9", kWholeText, 1, true},
        {u"Take10", u"Take9", kWholeText, -1, true},  // no space before the digits
        {u"10", u"9", kWholeText, 1},
        {u"9", u"10", kWholeText, -1},
        {u"ver2", u"ver10", kWholeText, 1, true},
        {u"007", u"7", kWholeText, 0},
        {u"007", u"7a", kWholeText, -'a'},  // a ends after the run, b goes on
        {u"7a", u"007", kWholeText, 1},     // b ends after the run
        {u"5 a", u"5 b", kWholeText, -1},
        {u"5 b", u"5 a", kWholeText, 1},
        {u"5 a", u"5a", kWholeText, 0},  // a blank after a run is skipped
        {u"Take 9 b", u"take 9 a", kWholeText, 1},
        {u"\u00C9cho 2", u"echo 12", kWholeText, -1},  // accents and case folded
        {u"a 2 3", u"a 2 10", kWholeText, -1},
        {u"1-2", u"13", kWholeText, 1},  // the run 1-2 reads 10*(10*1-3)+2 = 72
        {u"+", u"0", kWholeText, -1},    // '+' adds -5
        {u"-", u"+", kWholeText, 1},     // '-' adds -3
        {u"abc", u"abd", kWholeText, -1},
        {u"ab", u"abc", kWholeText, -99},
        {u"Take 19", u"Take 10", 6, 0},  // runs read at most limit characters
        {u"Take 19", u"Take 10", 7, 1},
        {u"abcX", u"abcY", 3, 0},
        {u"", u"", kWholeText, 0},
        {u"x", u"y", 0, 0},
        {u"9", u"", kWholeText, '9'},
        {u"", u"9", kWholeText, -'9'},
    };
    CheckAllWidths(cases, ALL_WIDTHS(CompareTextNatural));
}

TEST(CompareText, NaturalSortsTakesByNumber) {
    std::vector<std::u16string> names = {u"Take 10",     u"take 2",   u"Take 1", u"Take 9",
                                         u"T\u00E1ke 3", u"Take 100", u"Take 20"};
    std::stable_sort(names.begin(), names.end(),
                     [](const auto& x, const auto& y) { return CompareTextNatural(x.c_str(), y.c_str()) < 0; });
    const std::vector<std::u16string> expected = {u"Take 1",  u"take 2",  u"T\u00E1ke 3", u"Take 9",
                                                  u"Take 10", u"Take 20", u"Take 100"};
    EXPECT_EQ(names, expected);
}

TEST(CompareText, NaturalWrapsHugeNumbersWithoutFault) {
    // 30 nines overflow 64 bits; the value wraps (defined, no UB) and equal
    // runs still compare equal.
    const std::u16string big(30, u'9');
    EXPECT_EQ(CompareTextNatural(big.c_str(), big.c_str()), 0);
    EXPECT_NE(CompareTextNatural(big.c_str(), u"9"), 0);
}

// ---- KString forms ---------------------------------------------------------

TEST(CompareKString, EveryStorageKindPairAgrees) {
    // The same words, 66 characters, as 8-bit borrowed text, as a shared block
    // and (cut by a limit) against an inline text.
    static const char latin[] =
        "Caf\xE9 Cr\xE8me Caf\xE9 Cr\xE8me Caf\xE9 Cr\xE8me Caf\xE9 Cr\xE8me "
        "Caf\xE9 Cr\xE8me Caf\xE9 Cr\xE8me";
    KString borrowed;
    borrowed.SetLiteral(latin);
    std::u16string wide;
    for (int i = 0; i < 6; ++i) wide += i ? u" CAF\u00C9 CR\u00C8ME" : u"CAF\u00C9 CR\u00C8ME";
    const KString shared{std::u16string_view(wide)};
    const KString sharedCopy(shared);
    const KString inlineText(u"cafe creme cafe creme cafe creme");
    ASSERT_EQ(borrowed.StorageKind(), KString::Kind::Borrowed);
    ASSERT_EQ(inlineText.StorageKind(), KString::Kind::Inline);
    ASSERT_EQ(sharedCopy.StorageKind(), KString::Kind::Shared);
    ASSERT_EQ(borrowed.Length(), 65);

    const KString* all[] = {&borrowed, &sharedCopy, &inlineText};
    for (const KString* x : all) {
        for (const KString* y : all) {
            EXPECT_EQ(CompareTextNoCase(*x, *y, inlineText.Length()), 0) << *x << " / " << *y;
            EXPECT_EQ(CompareTextNatural(*x, *y, inlineText.Length()), 0) << *x << " / " << *y;
            EXPECT_EQ(x->CompareNoCase(0, *y, 0, inlineText.Length()), 0);
        }
    }
    EXPECT_EQ(CompareTextNoCase(borrowed, sharedCopy), 0);
    EXPECT_EQ(CompareTextNoCase(borrowed, inlineText), ' ');
    EXPECT_EQ(CompareTextNoAccents(KString(u"Cr\u00E8me"), "Creme"), 0);
    EXPECT_EQ(CompareTextNoAccents(borrowed, inlineText), 'C' - 'c');
    EXPECT_EQ(borrowed.CompareNoAccents(0, sharedCopy), 'a' - 'A');
    EXPECT_LT(CompareTextNatural(KString("Take 9"), KString(u"take 10")), 0);
    EXPECT_EQ(CompareTextNoCase(KString("ab"), "abc"), -99);
}

TEST(CompareKString, MembersCompareFromStartIndexes) {
    const KString text(u"xx\u00C9clair au chocolat");
    EXPECT_EQ(text.CompareNoCase(2, "ECLAIR", 0, 6), 0);
    EXPECT_EQ(text.CompareNoCase(2, "eclair"), ' ');  // this text goes on
    EXPECT_EQ(text.CompareNoCase(10, "OU CHOCOLAT", 1), 0);
    EXPECT_EQ(text.CompareNoCase(0, "XXEz", 0, 3), 0);  // count limits
    EXPECT_EQ(text.CompareNoCase(0, "XXEz", 0, 4), 'c' - 'z');
    EXPECT_EQ(text.CompareNoAccents(2, "Eclair", 0, 6), 0);
    EXPECT_EQ(text.CompareNoAccents(2, "eclair", 0, 6), 'E' - 'e');
    // Start indexes outside the texts are clamped, never read out of bounds.
    EXPECT_EQ(text.CompareNoCase(100, "x"), -'x');
    EXPECT_EQ(text.CompareNoCase(-5, "XX", 0, 2), 0);
    EXPECT_EQ(text.CompareNoCase(0, "ab", 10), 'x');
    EXPECT_EQ(text.CompareNoCase(0, "xx", -3, 2), 0);
}

TEST(CompareKString, HashOfAnyStorageKind) {
    KString inlineName(u"NAME");
    KString longName(std::u16string(100, u'N'));
    EXPECT_EQ(ComputeNameHash(KString("name")), 0xE6E17F14u);
    EXPECT_EQ(ComputeNameHash(inlineName), 0xE6E17F14u);
    EXPECT_EQ(ComputeNameHash(KString()), 0u);
    EXPECT_EQ(ComputeNameHash(longName), ComputeNameHash(std::string(100, 'n').c_str()));
}
