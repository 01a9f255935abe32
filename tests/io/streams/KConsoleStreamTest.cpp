#include "io/streams/KConsoleStream.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdio>
#include <string>

TEST(KConsoleStream, ReadsStandardInputLines) {
    char path[] = "/tmp/vexholt-console-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    const std::string input = "first\r\nsecond\nxyz";
    ASSERT_EQ(write(fd, input.data(), input.size()), static_cast<ssize_t>(input.size()));
    close(fd);
    ASSERT_NE(std::freopen(path, "rb", stdin), nullptr);

    KConsoleStream console;
    char line[64];
    EXPECT_EQ(console.ReadLine(line, sizeof line), 0);
    EXPECT_STREQ(line, "first");
    EXPECT_EQ(console.GetPosition(), 7);
    EXPECT_EQ(console.ReadLine(line, sizeof line), 0);
    EXPECT_STREQ(line, "second");
    char bytes[8] = {};
    EXPECT_EQ(console.Read(bytes, 8), 3);
    EXPECT_STREQ(bytes, "xyz");
    EXPECT_TRUE(console.IsEndOfStream());
    EXPECT_EQ(console.ReadLine(line, sizeof line), 2);
    console.Seek(0, 0);
    EXPECT_EQ(console.Read(bytes, 5), 5);
    EXPECT_TRUE(console.IsOpen());
    console.WriteLine(KString(u"console \u00e9"));
    console.Flush();
    std::remove(path);
    std::freopen("/dev/null", "rb", stdin);
}
