#include "core/text/comparison/KNameHash.h"

#include <gtest/gtest.h>

TEST(NameHash, KnownValues) {
    EXPECT_EQ(ComputeNameHash(""), 0u);
    EXPECT_EQ(ComputeNameHash(u""), 0u);
    EXPECT_EQ(ComputeNameHash("name"), 0xE6E17F14u);
    EXPECT_EQ(ComputeNameHash("value"), 0x1E720953u);
    EXPECT_EQ(ComputeNameHash("default"), 0xE4DF46D5u);
    EXPECT_EQ(ComputeNameHash("id"), 0x1B60404Du);
    EXPECT_EQ(ComputeNameHash("ID"), 0x1B60404Du);
}

TEST(NameHash, WidthsAndLengthFormsAgree) {
    EXPECT_EQ(ComputeNameHash(u"Name"), 0xE6E17F14u);
    EXPECT_EQ(ComputeNameHash("nameXYZ", 4), 0xE6E17F14u);
    EXPECT_EQ(ComputeNameHash(u"NAME\0x", 4), 0xE6E17F14u);
    EXPECT_EQ(ComputeNameHash("x", -3), 0u);
    // Latin-1 byte and UTF-16 unit give the same hash; accents are not stripped.
    EXPECT_EQ(ComputeNameHash("caf\xE9"), ComputeNameHash(u"caf\u00E9"));
    EXPECT_NE(ComputeNameHash(u"caf\u00E9"), ComputeNameHash("cafe"));
    // Only A-Z fold: a capital with an accent hashes apart from the small one.
    EXPECT_NE(ComputeNameHash(u"\u00C9"), ComputeNameHash(u"\u00E9"));
}
