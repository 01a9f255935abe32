#include "plugin/modular/KSplitToIntegers.h"

#include <gtest/gtest.h>

namespace {

struct SplitCase {
    const char* text;
    std::vector<int32_t> expected;
};

TEST(SplitToIntegers, FieldsEmptyFieldsAndTrailingText) {
    const SplitCase cases[] = {
        {"1,2", {1, 2}},
        {",5", {-7, 5}},
        {"1,,", {1, -7}},
        {"7x", {7}},
        {"", {}},
        {"-3,x4", {-3, 0}},
        {",", {-7}},
        {"99999999999", {2147483647}},
        {"-99999999999", {-2147483647 - 1}},
    };
    for (const SplitCase& c : cases) {
        std::vector<int32_t> out;
        SplitToIntegers(KString::FromLatin1(c.text), u',', out, -7);
        EXPECT_EQ(out, c.expected) << c.text;
    }
}

TEST(SplitToIntegers, AppendsToWhatTheArrayHolds) {
    std::vector<int32_t> out{4};
    SplitToIntegers(KString("8"), u',', out, 0);
    EXPECT_EQ(out, (std::vector<int32_t>{4, 8}));
}

}  // namespace
