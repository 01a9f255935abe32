#include "core/text/formatting/KStringScanner.h"

#include "core/errors/KException.h"

#include <gtest/gtest.h>

namespace {

TEST(KStringScanner, PairWithEitherSeparator) {
    KStringScanner s("{0},{1}", "12,34");
    int32_t a = 0, b = 0;
    s.GetInteger(a).GetInteger(b);
    EXPECT_EQ(s.ItemCount(), 2);
    EXPECT_EQ(a, 12);
    EXPECT_EQ(b, 34);

    KStringScanner t("{0},{1}", "12;34");
    a = 0;
    b = -1;
    t.GetInteger(a).GetInteger(b);
    EXPECT_TRUE(t.Item(0) == "12;34");
    EXPECT_EQ(t.ItemCount(), 1);
    EXPECT_EQ(a, 12);
    EXPECT_EQ(b, -1);  // the second read changes nothing
}

TEST(KStringScanner, TimeWithFraction) {
    KStringScanner s("{0:02}:{1:02}:{2:02}.{3}", "01:02:03.5");
    ASSERT_EQ(s.ItemCount(), 4);
    EXPECT_TRUE(s.Item(0) == "01");
    EXPECT_TRUE(s.Item(1) == "02");
    EXPECT_TRUE(s.Item(2) == "03");
    EXPECT_TRUE(s.Item(3) == "5");
    int8_t h, m, sec;
    int32_t frac;
    s.GetInt8(h).GetInt8(m).GetInt8(sec).GetInteger(frac);
    EXPECT_EQ(h, 1);
    EXPECT_EQ(m, 2);
    EXPECT_EQ(sec, 3);
    EXPECT_EQ(frac, 5);
}

TEST(KStringScanner, HexAndWhitespace) {
    int32_t v = 0;
    KStringScanner("{0x}", "1f").GetInteger(v);
    EXPECT_EQ(v, 31);
    KStringScanner w("{0} {1}", KString(u"a   \tb"));
    EXPECT_EQ(w.ItemCount(), 2);
    EXPECT_TRUE(w.Item(0) == "a");
    EXPECT_TRUE(w.Item(1) == "b");
    // The format's white space needs at least one white-space character.
    KStringScanner none("{0} {1}", "a");
    EXPECT_EQ(none.ItemCount(), 1);
    KStringScanner brace("{{{0}", "{7");
    EXPECT_TRUE(brace.Item(0) == "7");
}

TEST(KStringScanner, EarlyEndAndEmptyItems) {
    KStringScanner s("{0:04}-{1:02}-{2:02}", "2024-03");
    EXPECT_EQ(s.ItemCount(), 2);  // the third place is never met
    int16_t y = 0;
    int8_t m = 0, d = 9;
    s.GetInt16(y).GetInt8(m).GetInt8(d);
    EXPECT_EQ(y, 2024);
    EXPECT_EQ(m, 3);
    EXPECT_EQ(d, 9);

    KStringScanner e("{0},{1},{2}", ",5,6");
    EXPECT_EQ(e.ItemCount(), 3);
    int64_t big = 7;
    int32_t x = 7;
    e.GetInt64(big).GetInteger(x);  // an empty item: GetInt64 advances and gives 0
    EXPECT_EQ(big, 0);
    EXPECT_EQ(x, 5);

    KStringScanner g("{0},{1}", ",5");
    g.GetInteger(x);  // an empty item: 0, and nothing more is readable
    EXPECT_EQ(x, 0);
    EXPECT_EQ(g.ItemCount(), 0);
    KStringScanner minus("{0}", "-");
    minus.GetInteger(x);
    EXPECT_EQ(minus.ItemCount(), 1);  // a lone '-' counts as read
}

TEST(KStringScanner, NumbersAndNarrowWrap) {
    double d = 0;
    float f = 0;
    KStringScanner("{0} {1}", "0,25 -1.5").GetDouble(d).GetFloat(f);
    EXPECT_DOUBLE_EQ(d, 0.25);
    EXPECT_FLOAT_EQ(f, -1.5f);
    int8_t n8 = 0;
    KStringScanner("{0}", "300").GetInt8(n8);
    EXPECT_EQ(n8, 44);  // 300 wraps in 8 bits
    int32_t neg = 0;
    KStringScanner("{0}", "-42x").GetInteger(neg);
    EXPECT_EQ(neg, -42);
}

TEST(KStringScanner, UnterminatedPlaceThrows) { EXPECT_THROW(KStringScanner("{0", "1"), KException); }

}  // namespace
