#include "core/text/formatting/KStringFormatter.h"

#include "core/errors/KException.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <variant>
#include <vector>

namespace {

using Arg = std::variant<int64_t, uint64_t, double, const char*>;

KString FormatWith(const char* format, const std::vector<Arg>& args) {
    KStringFormatter f{KString::FromLatin1(format)};
    for (const Arg& a : args) {
        if (auto* i = std::get_if<int64_t>(&a))
            f.AddInteger(*i);
        else if (auto* u = std::get_if<uint64_t>(&a))
            f.AddUnsigned(*u);
        else if (auto* d = std::get_if<double>(&a))
            f.AddDouble(*d);
        else
            f.AddString(KString::FromLatin1(std::get<const char*>(a)));
    }
    return f.Result();
}

TEST(KStringFormatter, WorkedExamples) {
    struct {
        const char* format;
        std::vector<Arg> args;
        const char* result;
    } cases[] = {
        {"{0:02}:{1:02}:{2:02}", {int64_t(5), int64_t(7), int64_t(30)}, "05:07:30"},
        {"{0:04}-{1:02}-{2:02}", {int64_t(2024), int64_t(3), int64_t(9)}, "2024-03-09"},
        {"{0x;02}{1x;02}{2x;02}{3x;02}", {uint64_t(255), uint64_t(0), uint64_t(128), uint64_t(15)}, "FF00800F"},
        {"{0.2}%", {3.14159}, "3.14%"},
        {"{0+.1}%", {12.34}, "+12.3%"},
        {"{0+} cents", {int64_t(12)}, "+12 cents"},
        {"{0+} cents", {int64_t(0)}, "0 cents"},
        {"{0+} cents", {int64_t(-7)}, "-7 cents"},
        {"{0}", {2.5}, "2.5000"},
        {"{0.0}", {2.5}, "2"},
        {"{0.0}", {3.5}, "4"},
        {"{0.0}", {5e9}, "5000000000"},
        {"{0.12}", {1.0 / 3.0}, "0.333333333333"},
        {"{0:03}", {int64_t(-5)}, "-005"},
        {"{0 3}", {int64_t(7)}, "  7"},
        {"{0x}", {int64_t(-255)}, "-FF"},
        {"{0;+.02}", {0.5}, "+0.50"},
        {"{+0.2}", {0.5}, "+0.50"},
        {"{1} of {0}", {"A", "B"}, "B of A"},
        {"{{{0}}}", {"x"}, "{x}"},
        {"{0} and {1}", {"A"}, "A and "},
        {"{1}{0}", {"A", "B"}, "BA"},
        {"{0}{1}", {"A", "B"}, "AB"},
        {"a}bc}", {}, "abc"},
        {"}{0}", {"x"}, "{0"},
        {"{}", {"x"}, "x"},
        {"{.}", {2.5}, "2"},
        {"{0} {0}", {"x"}, " x"},
        {"{0+}", {int64_t(0)}, "0"},
        {"{0+.2}", {0.0}, "0.00"},
        {"{0+.2}", {1e-11}, "0.00"},
        {"{0.2}", {-0.0000001}, "0.00"},
        {"{0.2}", {-0.001}, "-0.00"},
        {"{0:02}", {int64_t(123)}, "123"},
        {"{0+}", {uint64_t(18446744073709551615ull)}, "+18446744073709551615"},
    };
    for (auto& c : cases) {
        KString r = FormatWith(c.format, c.args);
        EXPECT_TRUE(r == c.result) << c.format << " gave '" << r << "' not '" << c.result << "'";
    }
}

TEST(KStringFormatter, ArgumentsAtOnePlaceKeepTextOrder) {
    // Places 2, 0 and 1 all stand at index 1, in that text order.
    EXPECT_TRUE(FormatWith("<{2}{0}{1}>", {"a", "b", "c"}) == "<cab>");
    EXPECT_TRUE(FormatWith("<{0}{1}{2}>", {"a", "b", "c"}) == "<abc>");
    EXPECT_TRUE(FormatWith("<{1}{2}{0}>", {"a", "b", "c"}) == "<bca>");
}

TEST(KStringFormatter, UnterminatedPlaceThrows) {
    try {
        KStringFormatter f("abc {0:02");
        FAIL();
    } catch (const KException& e) {
        EXPECT_TRUE(e.Message() == "Formatting string ends in an argument specification.");
        EXPECT_EQ(e.Code(), 0);
    }
}

TEST(KStringFormatter, LongLiteralRuns) {
    std::string text(700, 'L');
    text += "{0}";
    text += std::string(300, 'R');
    KString r = FormatWith(text.c_str(), {"mid"});
    ASSERT_EQ(r.Length(), 1003);
    EXPECT_EQ(r.At(699), u'L');
    EXPECT_EQ(r.At(700), u'm');
    EXPECT_EQ(r.At(703), u'R');
}

TEST(KStringFormatter, ShortTextsAllocateNothing) {
    std::size_t allocations;
    KString out;
    {
        testsupport::AllocationCounter counter;
        out = KStringFormatter::Format("{0:02}:{1:02}:{2:02} {3.2} dB {4}", 5, 7, 30, -6.0206, "x");
        allocations = counter.Allocations();
    }
    EXPECT_TRUE(out == "05:07:30 -6.02 dB x") << out;
    EXPECT_EQ(allocations, 0u);
}

TEST(HexDigitValue, DigitsAndErrors) {
    EXPECT_EQ(HexDigitValue(u'0'), 0);
    EXPECT_EQ(HexDigitValue(u'9'), 9);
    EXPECT_EQ(HexDigitValue(u'A'), 10);
    EXPECT_EQ(HexDigitValue(u'f'), 15);
    try {
        HexDigitValue(u'g');
        FAIL();
    } catch (const KException& e) { EXPECT_TRUE(e.Message() == "Invalid character to be converted to a number."); }
}

}  // namespace
