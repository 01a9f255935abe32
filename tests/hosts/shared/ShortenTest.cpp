#include "hosts/shared/KShorten.h"

#include <gtest/gtest.h>

namespace {

struct ShortenCase {
    const char* text;
    int32_t length;
    const char* expected;
};

TEST(Shorten, Table) {
    const ShortenCase cases[] = {
        {"Input gain", 10, "Input gain"},  // fits: unchanged, blank kept
        {"Input gain", 9, "InputGain"},
        {"Input gain", 6, "InpGai"},
        {"Dry/wet", 4, "Dry/"},
        {"Bypass Stress", 8, "BypaStre"},
        {"a b c", 2, "AB"},
        {"a b c", 3, "ABC"},
        {"   ", 2, ""},
        {"   ", -1, ""},
        {"one  two", 6, "OneTwo"},  // the extra blank is an empty word
        {"alpha beta gamma", 0, ""},
        {"x\tyz", 3, "XYz"},
    };
    for (const ShortenCase& c : cases) {
        EXPECT_EQ(Shorten(KString::FromLatin1(c.text), c.length).ToUtf8(), c.expected) << c.text << " L" << c.length;
    }
}

TEST(Shorten, NeverLongerThanAskedForLongNames) {
    const KString name = KString::FromLatin1("Attack follower one sidechain high pass frequency");
    for (int32_t length = 0; length < name.Length(); ++length) {
        EXPECT_LE(Shorten(name, length).Length(), length) << length;
    }
}

}  // namespace
