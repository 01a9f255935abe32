#include "core/text/formatting/KDateTime.h"

#include "core/errors/KException.h"

#include <gtest/gtest.h>

namespace {

TEST(KDateTime, Texts) {
    KDateTime dt;
    dt.date = KDate{2024, 3, 9};
    dt.time = KTime{12, 5, 9, 5};
    EXPECT_TRUE(dt.date.ToText() == "2024-03-09");
    EXPECT_TRUE(dt.time.ToText() == "12:05:09.5");
    EXPECT_TRUE(dt.time.ToText(false) == "12:05:09");
    EXPECT_TRUE(dt.ToText() == "2024-03-09 12:05:09");
    KTime t{1, 2, 3, 500000};
    EXPECT_TRUE(t.ToText() == "01:02:03.500000");
}

TEST(KDateTime, FromText) {
    KTime t;
    t.FromText("01:02:03.5");
    EXPECT_EQ(t.hour, 1);
    EXPECT_EQ(t.minute, 2);
    EXPECT_EQ(t.second, 3);
    EXPECT_EQ(t.fraction, 5);
    t.FromText("12:30");
    EXPECT_EQ(t.hour, 12);
    EXPECT_EQ(t.minute, 30);
    EXPECT_EQ(t.second, 0);
    EXPECT_EQ(t.fraction, 0);

    KDate d;
    d.FromText("2024-03");
    EXPECT_EQ(d.year, 2024);
    EXPECT_EQ(d.month, 3);
    EXPECT_EQ(d.day, 1);
    d.FromText("x-05-06");
    EXPECT_EQ(d.year, 0);  // no digits: 0, and nothing more is read
    EXPECT_EQ(d.month, 1);

    KDateTime dt;
    dt.FromText("  2024-03-09 12:05:09  ");
    EXPECT_EQ(dt.date.year, 2024);
    EXPECT_EQ(dt.date.month, 3);
    EXPECT_EQ(dt.date.day, 9);
    EXPECT_EQ(dt.time.hour, 12);
    EXPECT_EQ(dt.time.minute, 5);
    EXPECT_EQ(dt.time.second, 9);
    dt.FromText("2024-03-09  12:05:09");
    EXPECT_EQ(dt.time.hour, 0);
    EXPECT_EQ(dt.time.minute, 0);
    try {
        dt.FromText("2024-03-09");
        FAIL();
    } catch (const KException& e) {
        EXPECT_TRUE(e.Message() == "Invalid datetime format.");
        EXPECT_EQ(e.Code(), 0);
    }
}

TEST(KDateTime, MicrosecondsAndSeconds) {
    KDateTime dt;
    dt.date = KDate{1, 1, 1};
    dt.time = KTime{0, 0, 0, 0};
    EXPECT_EQ(dt.ToMicroseconds(), 0);
    dt.time = KTime{0, 0, 1, 7};
    EXPECT_EQ(dt.ToMicroseconds(), 1000007);

    KDateTime s;
    s.FromSeconds(86399);
    EXPECT_EQ(s.date.year, 1);
    EXPECT_EQ(s.date.month, 1);
    EXPECT_EQ(s.date.day, 1);
    EXPECT_EQ(s.time.hour, 23);
    EXPECT_EQ(s.time.minute, 59);
    EXPECT_EQ(s.time.second, 59);

    // Every last day of a month, leap years and century years included,
    // goes there and back exactly.
    const int years[] = {1, 4, 100, 400, 1900, 1980, 2000, 2023, 2024, 9999};
    const int lengths[2][12] = {{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
                                {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31}};
    int64_t previous = -1;
    for (int y : years) {
        for (int m = 1; m <= 12; ++m) {
            KDateTime a;
            a.date = KDate{static_cast<int16_t>(y), static_cast<uint8_t>(m),
                           static_cast<uint8_t>(lengths[IsLeapYear(y) ? 1 : 0][m - 1])};
            a.time = KTime{13, 14, 15, 0};
            int64_t us = a.ToMicroseconds();
            EXPECT_GT(us, previous);
            previous = us;
            KDateTime b;
            b.FromSeconds(us / 1000000);
            EXPECT_TRUE(b.ToText() == a.ToText()) << a.ToText() << " came back as " << b.ToText();
        }
    }
    EXPECT_TRUE(IsLeapYear(2024));
    EXPECT_TRUE(IsLeapYear(2000));
    EXPECT_FALSE(IsLeapYear(1900));
    EXPECT_FALSE(IsLeapYear(0));
    EXPECT_FALSE(IsLeapYear(-4));
}

}  // namespace
