#include "plugin/modular/KSplitToIntegers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

std::vector<int32_t> Values(const KIntegerList& list) { return std::vector<int32_t>(list.begin(), list.end()); }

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
        KIntegerList out;
        SplitToIntegers(KString::FromLatin1(c.text), u',', out, -7);
        EXPECT_EQ(Values(out), c.expected) << c.text;
    }
}

TEST(SplitToIntegers, AppendsToWhatTheArrayHolds) {
    KIntegerList out;
    out.Add(4);
    SplitToIntegers(KString("8"), u',', out, 0);
    EXPECT_EQ(Values(out), (std::vector<int32_t>{4, 8}));
}

TEST(SplitToIntegers, ThirtyTwoStayInlineMoreMoveToAlignedHeapStorage) {
    std::string text = "1";
    for (int32_t i = 2; i <= 32; ++i) text += "," + std::to_string(i);
    KIntegerList out;
    SplitToIntegers(KString::FromLatin1(text.c_str()), u',', out, 0);
    ASSERT_EQ(out.Count(), 32);
    EXPECT_TRUE(out.UsesInlineStorage());
    text += ",33";
    KIntegerList more;
    SplitToIntegers(KString::FromLatin1(text.c_str()), u',', more, 0);
    ASSERT_EQ(more.Count(), 33);
    EXPECT_FALSE(more.UsesInlineStorage());
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(more.Data()) % 32u, 0u);
    for (int32_t i = 0; i < 33; ++i) EXPECT_EQ(more[i], i + 1);
}

}  // namespace
