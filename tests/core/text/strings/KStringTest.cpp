#include "core/text/strings/KString.h"

#include "support/AllocationCounter.h"
#include "support/TextTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

TEST(KString, LiteralsAreBorrowedAndCopiesAllocateNothing) {
    std::size_t allocations;
    KString::Kind kinds[5];
    bool equal;
    int32_t length;
    {
        testsupport::AllocationCounter counter;
        KString a("a literal that is much longer than the sixty units of the inline array ....");
        KString b(a);
        KString c;
        c = b;
        KString4 tiny(a);
        KString empty;
        kinds[0] = a.StorageKind();
        kinds[1] = b.StorageKind();
        kinds[2] = c.StorageKind();
        kinds[3] = tiny.StorageKind();
        kinds[4] = empty.StorageKind();
        equal = c == a && empty.Length() == 0;
        length = a.Length();
        allocations = counter.Allocations();
    }
    for (KString::Kind k : kinds) EXPECT_EQ(k, KString::Kind::Borrowed);
    EXPECT_TRUE(equal);
    EXPECT_EQ(length, 75);
    EXPECT_EQ(allocations, 0u);
}

TEST(KString, InlineLimitAndBlockSizes) {
    KString s59 = testsupport::RepeatedText(u'x', 59);
    EXPECT_EQ(s59.StorageKind(), KString::Kind::Inline);
    struct {
        int length;
        int bytes;
    } cases[] = {{60, 256}, {123, 256}, {124, 512}, {1000, 2048}};
    for (auto c : cases) {
        KString s = testsupport::RepeatedText(u'y', c.length);
        EXPECT_EQ(s.StorageKind(), KString::Kind::Shared) << c.length;
        EXPECT_EQ(s.BlockBytes(), c.bytes) << c.length;
        EXPECT_EQ(s.Length(), c.length);
        EXPECT_EQ(s.Chars16()[c.length], 0);
    }
    KString24 s23(testsupport::RepeatedText(u'z', 23));
    EXPECT_EQ(s23.StorageKind(), KString::Kind::Inline);
    KString24 s24(testsupport::RepeatedText(u'z', 24));
    EXPECT_EQ(s24.StorageKind(), KString::Kind::Shared);
}

TEST(KString, CopyRulesForSharedText) {
    KString24 longer(testsupport::RepeatedText(u'q', 30));  // shared in a 24-unit string
    ASSERT_EQ(longer.StorageKind(), KString::Kind::Shared);
    {
        std::size_t allocations;
        {
            testsupport::AllocationCounter counter;
            KString copy(longer);  // 30 fits the 60-unit array
            allocations = counter.Allocations();
            EXPECT_EQ(copy.StorageKind(), KString::Kind::Inline);
            EXPECT_EQ(longer.ShareCount(), 1);
            EXPECT_TRUE(copy == longer);
        }
        EXPECT_EQ(allocations, 0u);
    }
    KString hundred = testsupport::RepeatedText(u'h', 100);
    {
        std::size_t allocations;
        {
            testsupport::AllocationCounter counter;
            KString copy(hundred);
            allocations = counter.Allocations();
            EXPECT_EQ(copy.StorageKind(), KString::Kind::Shared);
            EXPECT_EQ(hundred.ShareCount(), 2);
            EXPECT_EQ(copy.Chars16(), hundred.Chars16());
        }
        EXPECT_EQ(allocations, 0u);
    }
    EXPECT_EQ(hundred.ShareCount(), 1);
}

TEST(KString, ChangingOneSharerLeavesTheOther) {
    KString a = testsupport::RepeatedText(u'a', 100);
    KString b(a);
    ASSERT_EQ(a.ShareCount(), 2);
    b.Append("!");
    EXPECT_EQ(a.ShareCount(), 1);
    EXPECT_EQ(a.Length(), 100);
    EXPECT_EQ(a.At(99), u'a');
    EXPECT_EQ(b.Length(), 101);
    EXPECT_EQ(b.At(100), u'!');
    KString c(a);
    c.Delete(0, 50);  // a private copy of 100 then cut
    EXPECT_EQ(a.Length(), 100);
    EXPECT_EQ(c.Length(), 50);
}

TEST(KString, SelfAssignmentAndMove) {
    KString a = testsupport::RepeatedText(u'm', 80);
    KString& ref = a;
    a = ref;
    EXPECT_EQ(a.Length(), 80);
    EXPECT_EQ(a.ShareCount(), 1);
    KString b(static_cast<KString&&>(a));
    EXPECT_EQ(b.Length(), 80);
    EXPECT_EQ(b.ShareCount(), 1);
    EXPECT_TRUE(a.IsEmpty());
}

TEST(KString, Latin1TextWidensAtEveryLength) {
    // Lengths around the widening steps (4, 8, 16) and the inline limits.
    for (int n = 0; n <= 70; ++n) {
        std::string bytes;
        for (int i = 0; i < n; ++i) bytes.push_back(static_cast<char>(1 + (i * 37 + n) % 255));
        const KString made = KString::FromLatin1(bytes);
        KString24 assigned = testsupport::RepeatedText(u'x', 40);  // replaces a shared text
        const KString24 sharer(assigned);
        assigned.AssignLatin1(bytes);
        KString24 inlineFirst("ab");
        inlineFirst.AssignLatin1(bytes);
        ASSERT_EQ(made.Length(), n);
        ASSERT_EQ(assigned.Length(), n);
        for (int i = 0; i < n; ++i) {
            const auto expected = static_cast<char16_t>(static_cast<unsigned char>(bytes[static_cast<std::size_t>(i)]));
            ASSERT_EQ(made.At(i), expected) << n << " at " << i;
            ASSERT_EQ(assigned.At(i), expected) << n << " at " << i;
            ASSERT_EQ(inlineFirst.At(i), expected) << n << " at " << i;
        }
        EXPECT_EQ(made.At(n), 0);
        EXPECT_EQ(assigned.At(n), 0);
        EXPECT_EQ(sharer.Length(), 40);
        EXPECT_EQ(sharer.ShareCount(), 1);
    }
}

TEST(KString, InlineCopiesAreIndependent) {
    KString24 a = KString24::FromLatin1("inline text");
    KString24 b(a);
    KString24 c;
    c = a;
    b.AppendChar(u'!');
    c.Delete(0, 7);
    EXPECT_TRUE(a == KString("inline text"));
    EXPECT_TRUE(b == KString("inline text!"));
    EXPECT_TRUE(c == KString("text"));
    KString24 shared = testsupport::RepeatedText(u's', 30);
    c = shared;  // inline to shared: the block is shared, not copied
    EXPECT_EQ(shared.ShareCount(), 2);
    c = a;  // and released again
    EXPECT_EQ(shared.ShareCount(), 1);
    KString24 moved(static_cast<KString24&&>(b));
    EXPECT_TRUE(moved == KString("inline text!"));
}

TEST(KString, AppendGrowsInPowersOfTwo) {
    KString s;
    int reallocations = 0;
    int lastBytes = 0;
    for (int i = 0; i < 2000; ++i) {
        s.AppendChar(static_cast<char16_t>(u'a' + i % 26));
        if (s.BlockBytes() != lastBytes) {
            ++reallocations;
            lastBytes = s.BlockBytes();
        }
    }
    EXPECT_EQ(s.Length(), 2000);
    EXPECT_EQ(s.BlockBytes(), 4096);
    EXPECT_LE(reallocations, 6);  // 256, 512, 1024, 2048, 4096
    EXPECT_EQ(s.At(27), u'b');
    s.Append(s);  // appending itself
    EXPECT_EQ(s.Length(), 4000);
    EXPECT_EQ(s.At(2027), u'b');
}

TEST(KString, ShortEditsStayInline) {
    std::size_t allocations;
    KString s("abc");
    {
        testsupport::AllocationCounter counter;
        s.Append("def");
        s.AppendChar(u'g');
        s.ReplaceRange(1, 1, "BB");
        KString t(s);
        t.MakeLower();
        allocations = counter.Allocations();
    }
    EXPECT_EQ(s.StorageKind(), KString::Kind::Inline);
    EXPECT_TRUE(s == "aBBcdefg");
    EXPECT_EQ(allocations, 0u);
}

TEST(KString, DeleteAndMid) {
    KString s("abcdef");
    s.Delete(2, 100);
    EXPECT_TRUE(s == "ab");
    KString t("abcdef");
    t.Delete(7, 1);
    EXPECT_TRUE(t == "abcdef");
    EXPECT_EQ(t.StorageKind(), KString::Kind::Borrowed);  // nothing was copied
    t.Delete(-1, 3);
    EXPECT_TRUE(t == "abcdef");

    KString m("abcdef");
    EXPECT_TRUE(m.Mid(-3, 2) == "ab");
    EXPECT_TRUE(m.Mid(4, 10) == "ef");
    EXPECT_TRUE(m.Mid(6, 1).IsEmpty());
    EXPECT_EQ(m.Mid(6, 1).StorageKind(), KString::Kind::Borrowed);
    EXPECT_EQ(m.Mid(0, 6).StorageKind(), KString::Kind::Borrowed);  // the whole text is a copy
    EXPECT_EQ(m.Mid(1, 2).StorageKind(), KString::Kind::Inline);
    KString big = testsupport::RepeatedText(u'b', 100);
    KString whole = big.Mid(0, 100);
    EXPECT_EQ(big.ShareCount(), 2);
    EXPECT_EQ(whole.Chars16(), big.Chars16());
}

TEST(KString, Search) {
    KString s("abcdef");
    EXPECT_EQ(s.FindNoCase("CD", 0), 2);
    EXPECT_EQ(s.FindNoCase("CD", 3), -1);
    EXPECT_EQ(s.FindNoCase("cd", 7), -1);
    EXPECT_EQ(KString("abab").FindLastNoCase("b", 100), 3);
    EXPECT_EQ(KString("abab").FindLastNoCase("B", 2), 1);
    EXPECT_EQ(KString("ABAB").FindLastNoCase("abc", 100), -1);
    KString wide(u"x\u00C9Y");
    EXPECT_EQ(wide.FindNoCase("y"), 2);
    EXPECT_EQ(wide.FindNoCase(u"\u00E9"), -1);  // only A-Z are folded
    EXPECT_EQ(s.Find("cd"), 2);
    EXPECT_EQ(s.Find("CD"), -1);
    EXPECT_EQ(s.FindChar(u'f'), 5);
    EXPECT_EQ(s.FindNoCase(""), -1);
}

TEST(KString, ReplaceAndFilters) {
    KString s("Aa");
    EXPECT_EQ(s.ReplaceChar(u'a', "aa"), 2);
    EXPECT_TRUE(s == "aaaa");
    KString r("a.b.c");
    EXPECT_EQ(r.Replace(u'.', u','), 2);
    EXPECT_TRUE(r == "a,b,c");
    KString lower("MiXeD 1");
    lower.MakeLower();
    EXPECT_TRUE(lower == "mixed 1");
    KString an("a-b_c 9!");
    an.KeepAlphanumeric();
    EXPECT_TRUE(an == "abc9");
    KString f("hello");
    f.Filter([](char16_t c) { return c != u'l'; });
    EXPECT_TRUE(f == "heo");
    KString tl(" 12 Band");
    tl.TrimLeftBlanksAndDigits();
    EXPECT_TRUE(tl == "Band");
    KString tr("Band 12 ");
    tr.TrimRightBlanksAndDigits();
    EXPECT_TRUE(tr == "Band");
    KString all(" 123 ");
    all.TrimLeftBlanksAndDigits();
    EXPECT_TRUE(all.IsEmpty());
    EXPECT_NE(all.StorageKind(), KString::Kind::Borrowed);  // a private empty text
}

TEST(KString, ToDoubleAcceptsCommaAndPoint) {
    struct {
        KString text;
        double value;
    } cases[] = {{"2,5", 2.5},       {KString(u"2,5"), 2.5}, {"0.5", 0.5}, {"  -1e3x", -1000.0},
                 {"1,234.5", 1.234}, {"abc", 0.0},           {"", 0.0},    {"440 Hz", 440.0}};
    for (auto& c : cases) EXPECT_DOUBLE_EQ(c.text.ToDouble(), c.value) << c.text;
}

TEST(KString, FromInteger) {
    struct {
        int64_t v;
        int radix;
        int width;
        char16_t fill;
        const char* text;
    } cases[] = {{255, 16, 4, u'0', "00FF"},
                 {-5, 10, 3, u'0', "-005"},
                 {-5, 10, 3, u' ', "-  5"},
                 {0, 10, 0, u' ', "0"},
                 {-255, 16, 4, u'0', "-00FF"},
                 {5, 2, 0, u' ', "101"},
                 {INT64_MIN, 10, 0, u' ', "-9223372036854775808"},
                 {123, 10, 2, u'0', "123"}};
    for (auto& c : cases) EXPECT_TRUE(KString::FromInteger(c.v, c.radix, c.width, c.fill) == c.text) << c.text;
}

TEST(KString, FromDouble) {
    struct {
        double v;
        int decimals;
        const char* text;
    } cases[] = {{1.23456, 3, "1.235"},
                 {-0.0000004, 3, "0.000"},
                 {2.5, 0, "2"},
                 {3.5, 0, "4"},
                 {-2.5, 0, "-2"},
                 {5e9, 0, "5000000000"},
                 {0.1, 12, "0.1"},
                 {0.000000000000001, 12, "1e-15"},
                 {1.0 / 3.0, 12, "0.333333333333"},
                 {-0.001, 2, "-0.00"}};
    for (auto& c : cases)
        EXPECT_TRUE(KString::FromDouble(c.v, c.decimals) == c.text)
            << c.text << " got " << KString::FromDouble(c.v, c.decimals);
}

TEST(KString, JoinWithDash) {
    EXPECT_TRUE(JoinWithDash("Band 1", "Gain") == "Band 1 - Gain");
    EXPECT_TRUE(JoinWithDash("Band 1 - ", "Gain") == "Band 1 - Gain");
    EXPECT_TRUE(JoinWithDash("", "Gain") == "Gain");
    EXPECT_TRUE(JoinWithDash("Band", "") == "Band");
}

TEST(KString, Conversions) {
    KString s = KString::FromUtf8("caf\xC3\xA9 \xF0\x9F\x8E\xB5");
    EXPECT_EQ(s.Length(), 7);  // the note is a surrogate pair
    EXPECT_EQ(s.At(3), u'\u00E9');
    EXPECT_EQ(s.ToUtf8(), "caf\xC3\xA9 \xF0\x9F\x8E\xB5");
    EXPECT_EQ(KString("caf\xE9").ToUtf8(), "caf\xC3\xA9");  // 8-bit text is Latin-1
    EXPECT_EQ(KString("abc").ToUtf16(), u"abc");
    EXPECT_TRUE(KString::FromLatin1("\xE9") == u"\u00E9");
    EXPECT_EQ(KString::FromUtf8("\xFF").At(0), u'\uFFFD');
    EXPECT_TRUE(KString("abc") == KString(u"abc"));
    EXPECT_TRUE(KString("abc") != KString("abd"));
    EXPECT_TRUE(KString("ab") < KString("abc"));
    EXPECT_TRUE((KString("ab") + "cd") == "abcd");
}

TEST(KString, SharedBlocksAcrossThreads) {
    KString source = testsupport::RepeatedText(u's', 500);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&source] {
            for (int i = 0; i < 2000; ++i) {
                KString copy(source);
                if (i % 3 == 0) copy.AppendChar(u'!');
                ASSERT_EQ(copy.At(0), u's');
            }
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(source.ShareCount(), 1);
}

}  // namespace

#include "core/text/formatting/KStringFormatter.h"
#include "support/CommaLocale.h"

namespace {

TEST(KString, NumberTextIgnoresTheProcessLocale) {
    testsupport::CommaLocale locale;
    if (!locale.Active()) GTEST_SKIP() << "no comma-decimal locale can be made here";
    EXPECT_TRUE(KString::FromDouble(0.5, 2) == "0.50");
    EXPECT_TRUE(KString::FromDouble(0.1, 12) == "0.1");
    EXPECT_DOUBLE_EQ(KString("0.5").ToDouble(), 0.5);
    EXPECT_DOUBLE_EQ(KString(u"2,5").ToDouble(), 2.5);
    EXPECT_TRUE(KStringFormatter::Format("{0;+.02}", 0.5) == "+0.50");
}

}  // namespace

namespace {

TEST(KString, Latin1NarrowingUsesBaseLetters) { EXPECT_EQ(KString(u"\u0160a\u00E9\u4E2D").ToLatin1(), "Sa\xE9\x2D"); }

}  // namespace

namespace {

TEST(KString, ToDoubleOfALongText) {
    std::string text = "0." + std::string(600, '0') + "1e601";
    EXPECT_DOUBLE_EQ(KString::FromLatin1(text).ToDouble(), 1.0);
}

}  // namespace

namespace {

TEST(KString, ReserveRules) {
    KString s("abc");
    s.Reserve(10);  // borrowed: private inline copy
    EXPECT_EQ(s.StorageKind(), KString::Kind::Inline);
    EXPECT_TRUE(s == "abc");
    s.Reserve(100);  // inline to a block for 100
    EXPECT_EQ(s.StorageKind(), KString::Kind::Shared);
    EXPECT_EQ(s.BlockBytes(), 256);
    EXPECT_TRUE(s == "abc");
    s.Reserve(10);  // a private block never shrinks
    EXPECT_EQ(s.BlockBytes(), 256);
    EXPECT_TRUE(s == "abc");
    KString other(s);  // short copy: inline, count stays 1
    EXPECT_EQ(s.ShareCount(), 1);
    KString longText = testsupport::RepeatedText(u'l', 70);
    KString sharer(longText);
    longText.Reserve(5);  // shared: new storage with 5 kept
    EXPECT_EQ(longText.StorageKind(), KString::Kind::Inline);
    EXPECT_EQ(longText.Length(), 5);
    EXPECT_EQ(sharer.Length(), 70);
    EXPECT_EQ(sharer.ShareCount(), 1);
    char16_t* w = s.WritableChars();
    w[3] = u'd';
    s.SetLength(4);
    EXPECT_TRUE(s == "abcd");
}

TEST(KString, MakeUpperAsciiAndReplaceEachChar) {
    KString borrowed("Gain -3.5 dB \xE9");  // a literal: made private and UTF-16 first
    borrowed.MakeUpperAscii();
    EXPECT_EQ(borrowed.StorageKind(), KString::Kind::Inline);
    EXPECT_TRUE(borrowed == u"GAIN -3.5 DB \u00E9");
    KString shared = testsupport::RepeatedText(u'a', 70);
    KString copy(shared);
    shared.MakeUpperAscii();
    EXPECT_EQ(copy.At(0), u'a');  // the shared block was copied before the change
    EXPECT_EQ(shared.At(69), u'A');

    struct Case {
        const char* text;
        const char* set;
        const char* with;
        int32_t count;
        const char* expected;
    } cases[] = {
        {"1,2;3", ",;", "\n", 2, "1\n2\n3"}, {"a b  c", " ", "", 3, "abc"},
        {"Xx-x", "x", "yy", 3, "yyyy-yy"},                                     // letter case ignored, as ReplaceChar
        {"abc", "", "-", 0, "abc"},          {"aaa", "a", "aa", 3, "aaaaaa"},  // the replacement is not searched again
    };
    for (const Case& c : cases) {
        KString text = KString::FromLatin1(c.text);
        EXPECT_EQ(text.ReplaceEachChar(KString::FromLatin1(c.set), KString::FromLatin1(c.with)), c.count) << c.text;
        EXPECT_EQ(text.ToUtf8(), c.expected) << c.text;
    }
}

}  // namespace
