#include "platform/runtime/NumberText.h"

#include "support/CommaLocale.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

std::string Fixed(double v, int d) {
    char buf[512];
    platform::FormatFixed(v, d, buf, sizeof buf);
    return buf;
}

std::string General(double v, int d) {
    char buf[512];
    platform::FormatGeneral(v, d, buf, sizeof buf);
    return buf;
}

void ExpectConversions() {
    EXPECT_DOUBLE_EQ(platform::ParseDecimal("0.5"), 0.5);
    EXPECT_DOUBLE_EQ(platform::ParseDecimal("  -12.25e1 dB"), -122.5);
    EXPECT_DOUBLE_EQ(platform::ParseDecimal("x1"), 0.0);
    EXPECT_DOUBLE_EQ(platform::ParseDecimal16(u"3.75"), 3.75);
    std::size_t used = 0;
    platform::ParseDecimal("1.5,7", &used);
    EXPECT_EQ(used, 3u);
    EXPECT_EQ(Fixed(1.23456, 3), "1.235");
    EXPECT_EQ(Fixed(-2.5, 1), "-2.5");
    EXPECT_EQ(Fixed(0.125, 2), "0.12");  // exact binary tie rounds to even
    EXPECT_EQ(General(0.1, 12), "0.1");
    EXPECT_EQ(General(1e-15, 12), "1e-15");
    EXPECT_EQ(General(1234567.0, 3), "1.23e+06");
}

TEST(NumberText, ConversionsInTheCLocale) { ExpectConversions(); }

TEST(NumberText, ConversionsUnderACommaLocale) {
    testsupport::CommaLocale locale;
    if (!locale.Active()) GTEST_SKIP() << "no comma-decimal locale can be made here";
    // The locale really is in force: the C library itself now stops at '.'.
    ASSERT_DOUBLE_EQ(std::strtod("0.5", nullptr), 0.0);
    ExpectConversions();
}

TEST(NumberText, SmallBuffersFailCleanly) {
    char buf[4];
    EXPECT_EQ(platform::FormatFixed(12345.0, 2, buf, sizeof buf), 0u);
    EXPECT_EQ(buf[0], 0);
}

}  // namespace
