#include "hosts/shared/KPlaybackFill.h"

#include <gtest/gtest.h>

namespace {

TEST(PlaybackFill, ResetForgetsTheHostButKeepsTheAdaptersOwnBits) {
    KTransportInfo info{120.0, 7.0, 4.0, 9000, 6, 8, 1.0, 2.0, 0xFF};
    ResetPlaybackInfo(info);
    EXPECT_EQ(info.tempo, -1.0);
    EXPECT_EQ(info.position, -1.0);
    EXPECT_EQ(info.barStart, -1.0);
    EXPECT_EQ(info.samplePosition, -1);
    EXPECT_EQ(info.numerator, 4);
    EXPECT_EQ(info.denominator, 4);
    EXPECT_EQ(info.loopStart, -1.0);
    EXPECT_EQ(info.loopEnd, -1.0);
    EXPECT_EQ(info.flags, 0xF8);
}

TEST(PlaybackFill, BarStartRoundsToTheDenominatorsBeat) {
    struct Case {
        double bar;
        int32_t denominator;
        double expected;
    };
    const Case cases[] = {
        {3.3, 8, 3.5}, {3.4, 8, 3.5},  {3.4, 4, 3.0},   {3.4, 0, 3.0},  // no signature: q = 1
        {3.5, 4, 4.0},                                                  // ties to even
        {2.5, 4, 2.0}, {1.1, 16, 1.0}, {1.2, 16, 1.25}, {3.3, 2, 3.0},
    };
    for (const Case& c : cases) EXPECT_EQ(QuantizeBarStart(c.bar, c.denominator), c.expected) << c.bar;
}

}  // namespace
