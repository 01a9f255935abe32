#include "core/errors/KException.h"
#include "core/text/comparison/KStringSearch.h"
#include "core/text/formatting/KNamedTexts.h"
#include "core/text/strings/KStringArrayCommon.h"
#include "core/text/strings/KStringSet.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

TEST(KStringSet, StoresStableNarrowCopies) {
    KStringSet set;
    const char literal[] = "Gain";
    KString borrowed(literal);
    EXPECT_EQ(set.StoreText(borrowed), literal);
    EXPECT_EQ(set.PageCount(), 0);

    const char* cafe = set.StoreText(KString(u"Caf\u00e9"));
    EXPECT_STREQ(cafe, "Caf\xE9");
    const char* oeuvre = set.StoreText(KString(u"\u0152uvre"));
    EXPECT_EQ(static_cast<unsigned char>(oeuvre[0]), 0x52);
    EXPECT_STREQ(set.StoreText(KString(u"\u0100b")), "Ab");
    EXPECT_STREQ(cafe, "Caf\xE9");  // earlier pointers stay valid
}

TEST(KStringSet, PagesFillAsThePartSays) {
    KStringSet set;
    const KString five(std::u16string(5000, u'x'));
    const KString three(std::u16string(3000, u'y'));
    const char* a = set.StoreText(five);
    const char* b = set.StoreText(five);
    EXPECT_EQ(set.PageCount(), 2);
    const char* c = set.StoreText(three);
    EXPECT_EQ(set.PageCount(), 2);
    EXPECT_EQ(c, b + 5001);
    EXPECT_EQ(std::strlen(a), 5000u);
    EXPECT_EQ(std::strlen(c), 3000u);
    set.StoreText(KString(std::u16string(8191, u'z')));  // exactly one fresh page
    EXPECT_EQ(set.PageCount(), 3);
    try {
        set.StoreText(KString(std::u16string(8192, u'z')));
        ADD_FAILURE();
    } catch (const KException& e) { EXPECT_EQ(e.Message(), "KStringSet failure"); }
    EXPECT_EQ(set.PageCount(), 3);
}

TEST(KStringSet, StoreJoinedEqualsStoringTheJoinedText) {
    const KString prefixes[] = {KString(),         KString("Band 1"),     KString("Band 1 - "),
                                KString("Band -"), KString(u"\u0160ide"), KString("-"),
                                KString("- ")};
    const char* names[] = {"", "Gain", "Caf\xE9 - Mix", "-"};
    KStringSet set;
    for (const KString& prefix : prefixes) {
        const std::string joined = KStringSet::JoinedPrefix(prefix);
        for (const char* name : names) {
            const std::string expected = set.StoreText(JoinWithDash(prefix, KString::FromLatin1(name)));
            EXPECT_EQ(set.StoreJoined(prefix, name), expected) << prefix.ToUtf8() << " | " << name;
            EXPECT_EQ(set.StoreJoined(prefix, KString::FromLatin1(name)), expected) << prefix.ToUtf8() << " | " << name;
            // The prefix narrowed beforehand gives the same copies.
            EXPECT_EQ(set.StoreJoined(prefix, joined, name), expected) << prefix.ToUtf8() << " | " << name;
            EXPECT_EQ(set.StoreJoined(prefix, joined, KString::FromLatin1(name)), expected)
                << prefix.ToUtf8() << " | " << name;
        }
        // A wide second text narrows as the joined one does.
        const KString wide(u"\u0160aturation \u00e9");
        EXPECT_EQ(set.StoreJoined(prefix, wide), std::string(set.StoreText(JoinWithDash(prefix, wide))));
        EXPECT_EQ(set.StoreJoined(prefix, joined, wide), std::string(set.StoreText(JoinWithDash(prefix, wide))));
    }
    KStringSet fresh;
    const std::string half(4000, 'n');
    EXPECT_EQ(std::strlen(fresh.StoreJoined(KString(std::u16string(4188, u'p')), half.c_str())), 8191u);
    EXPECT_EQ(fresh.PageCount(), 1);
    try {
        fresh.StoreJoined(KString(std::u16string(4189, u'p')), half.c_str());
        ADD_FAILURE();
    } catch (const KException& e) { EXPECT_EQ(e.Message(), "KStringSet failure"); }
    EXPECT_EQ(fresh.PageCount(), 1);
    const KString longPrefix(std::u16string(4189, u'p'));
    try {
        fresh.StoreJoined(longPrefix, KStringSet::JoinedPrefix(longPrefix), half.c_str());
        ADD_FAILURE();
    } catch (const KException& e) { EXPECT_EQ(e.Message(), "KStringSet failure"); }
    // The same bounds with a second text of either kind.
    const KString wideHalf(std::u16string(4000, u'n'));
    EXPECT_EQ(std::strlen(fresh.StoreJoined(KString(std::u16string(4188, u'p')), wideHalf)), 8191u);
    try {
        fresh.StoreJoined(KString(std::u16string(4189, u'p')), wideHalf);
        ADD_FAILURE();
    } catch (const KException& e) { EXPECT_EQ(e.Message(), "KStringSet failure"); }
}

TEST(KStringSearch, FindsIgnoringAccentsAndCase) {
    KStringSearch ignoring(KString("Resume"), false);
    EXPECT_EQ(ignoring.Find(KString(u"R\u00c9SUM\u00c9 2"), 0), 0);
    EXPECT_EQ(ignoring.Find(KString(u"my r\u00e9sum\u00e9"), 0), 3);
    EXPECT_EQ(ignoring.Find(KString(u"my r\u00e9sum\u00e9"), 4), -1);
    EXPECT_EQ(ignoring.Find(KString("resum"), 0), -1);  // pattern longer than the text
    KStringSearch sensitive(KString("resume"), true);
    EXPECT_EQ(sensitive.Find(KString(u"R\u00c9SUM\u00c9 2"), 0), -1);
    EXPECT_EQ(sensitive.Find(KString(u"x r\u00e9sum\u00e9"), 0), 2);
    KStringSearch accented(KString(u"Caf\u00e9"), false);
    EXPECT_EQ(accented.Find(KString("the cafe"), 0), 4);  // 8-bit text, byte for byte
    KStringSearch empty(KString(), false);
    EXPECT_EQ(empty.Find(KString("abc"), 2), 2);
    EXPECT_EQ(empty.Find(KString("abc"), 4), -1);
    // Many skips: every occurrence is found from each start.
    const KString text("abcabdabcabdabe");
    KStringSearch abe(KString("ABE"), false);
    EXPECT_EQ(abe.Find(text, 0), 12);
    KStringSearch abd(KString("abd"), true);
    EXPECT_EQ(abd.Find(text, 4), 9);
}

TEST(KStringArray, CountCommon) {
    KStringArray a, b, empty;
    a.Add(KString("Gain"));
    a.Add(KString("Mix"));
    b.Add(KString("gain"));
    b.Add(KString("Mix"));
    b.Add(KString("Mix"));
    EXPECT_EQ(CountCommon(a, b), 1);
    KStringArray accented;
    accented.Add(KString(u"G\u00e2in"));
    EXPECT_EQ(CountCommon(accented, a), 1);
    EXPECT_EQ(CountCommon(a, empty), 0);
    EXPECT_EQ(CountCommon(empty, a), 0);
}

TEST(NamedTexts, ExpandsAndStopsOnSelfReference) {
    static const char* const kTexts[] = {"T_Outer",   "a {{{T_Inner}}} c", "T_Inner", "x",
                                         "T_Unknown", "[{{{nothing}}}]",   "T_Open",  "keep {{{T_Inner",
                                         "T_Self",    "<{{{T_SELF}}}>",    "T_Ping",  "p{{{T_Pong}}}",
                                         "T_Pong",    "q{{{T_Ping}}}",     nullptr};
    RegisterNamedTexts(kTexts);
    EXPECT_EQ(ReplaceTemplateVariables(KString("T_Outer")), "a x c");
    EXPECT_EQ(ReplaceTemplateVariables(KString("t_outer")), "a x c");
    EXPECT_EQ(ReplaceTemplateVariables(KString("T_Unknown")), "[]");
    EXPECT_EQ(ReplaceTemplateVariables(KString("T_Open")), "keep {{{T_Inner");
    EXPECT_EQ(ReplaceTemplateVariables(KString("absent")), "");

    const KString self = ReplaceTemplateVariables(KString("T_Self"));
    EXPECT_EQ(self.Length(), 2 * (kNamedTextMaxDepth + 1));
    EXPECT_EQ(self.FindChar(u'{'), -1);
    const KString ping = ReplaceTemplateVariables(KString("T_Ping"));
    EXPECT_EQ(ping.Length(), kNamedTextMaxDepth + 1);
    EXPECT_EQ(ping.Mid(0, 4), "pqpq");
}
