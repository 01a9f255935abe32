#include "hosts/shared/KHostText.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(HostText, CutToTheBufferAndAlwaysTerminated) {
    char buffer[8];
    std::memset(buffer, 'x', sizeof buffer);
    WriteHostText(KString::FromLatin1("Longer than eight"), buffer, 8);
    EXPECT_STREQ(buffer, "Longer ");
    WriteHostText(KString::FromLatin1("Gain"), buffer, 8);
    EXPECT_STREQ(buffer, "Gain");
    WriteHostText(KString::FromLatin1("abc"), buffer, 1);
    EXPECT_STREQ(buffer, "");
}

TEST(HostText, NothingWrittenWithoutRoom) {
    char buffer[2] = {'x', 'y'};
    WriteHostText(KString::FromLatin1("abc"), buffer, 0);
    EXPECT_EQ(buffer[0], 'x');
    WriteHostText(KString::FromLatin1("abc"), nullptr, 4);
}

TEST(HostText, WideCharactersBecomeTheirBaseLetters) {
    char buffer[16];
    WriteHostText(KStringFromUtf8("Gr\xc3\xb6\xc3\x9f"
                                  "e \xc4\x8c"),
                  buffer, 16);  // o-umlaut, sharp s, C-caron
    EXPECT_EQ(static_cast<unsigned char>(buffer[2]), 0xF6u);
    EXPECT_EQ(buffer[6], 'C');
}

}  // namespace
