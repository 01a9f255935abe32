// Texts into the records' fixed buffers: cut to fit, always terminated,
// never a unit past the buffer.
#include "hosts/vst3/sdk/KVst3Text.h"

#include <gtest/gtest.h>

#include <string>

TEST(Vst3Text, CutToTheBufferAndTerminated) {
    for (int32_t length : {0, 1, 126, 127, 128, 300}) {
        vst3::char16 buffer[130];
        std::fill(std::begin(buffer), std::end(buffer), u'#');
        const KString text = KString::FromLatin1(std::string(static_cast<std::size_t>(length), 'a'));
        vst3text::CopyTo(buffer, 128, text);
        const int32_t kept = std::min(length, 127);
        for (int32_t i = 0; i < kept; ++i) ASSERT_EQ(buffer[i], u'a') << length;
        EXPECT_EQ(buffer[kept], 0) << length;
        EXPECT_EQ(buffer[128], u'#') << length;
        EXPECT_EQ(vst3text::FromBuffer(buffer, 128).Length(), kept);
    }
}

TEST(Vst3Text, EightBitRecordsArePaddedWithZeros) {
    char buffer[8];
    std::fill(std::begin(buffer), std::end(buffer), '#');
    vst3text::CopyAscii(buffer, sizeof buffer, "Fx|Dynamics");
    EXPECT_EQ(std::string(buffer, 7), "Fx|Dyna");
    EXPECT_EQ(buffer[7], 0);
    vst3text::CopyAscii(buffer, sizeof buffer, "Fx");
    EXPECT_STREQ(buffer, "Fx");
    EXPECT_EQ(buffer[7], 0);
    // A host buffer without a terminator is read up to its size only.
    const vst3::char16 unterminated[3] = {u'a', u'b', u'c'};
    EXPECT_EQ(vst3text::FromBuffer(unterminated, 3), KString("abc"));
}
