// The room of the feedback channels and the container's column buffers, both
// made of fresh pages: growing keeps what was held and the new room reads as
// zeros; a new size of the column buffers clears them all, and the silent and
// scratch buffers lie apart from the columns'.
#include "plugin/base/KFeedbackChannel.h"
#include "plugin/modular/KColumnBuffers.h"

#include <gtest/gtest.h>

TEST(KFeedbackChannel, GrowingKeepsWhatIsHeldAndTheNewRoomReadsAsZeros) {
    KFeedbackChannel channel;
    channel.Reserve(4, 2);
    ASSERT_TRUE(channel.Prepare(3, 2));
    for (int32_t i = 0; i < 3; ++i) {
        channel.Channel(0)[i] = static_cast<float>(i + 1);
        channel.Channel(1)[i] = static_cast<float>(-i - 1);
    }
    channel.Reserve(8, 3);
    EXPECT_EQ(channel.HeldCount(), 3);
    for (int32_t i = 0; i < 8; ++i) {
        EXPECT_EQ(channel.Channel(0)[i], i < 3 ? static_cast<float>(i + 1) : 0.0f) << i;
        EXPECT_EQ(channel.Channel(1)[i], i < 3 ? static_cast<float>(-i - 1) : 0.0f) << i;
        EXPECT_EQ(channel.Channel(2)[i], 0.0f) << i;
    }
    // A longer block than reserved overwrites (and grows).
    EXPECT_TRUE(channel.Prepare(16, 3));
    EXPECT_EQ(channel.Channel(1)[2], -3.0f);
    EXPECT_EQ(channel.Channel(2)[15], 0.0f);
}

TEST(KColumnBuffers, ANewSizeClearsEveryBufferAndNoneOverlaps) {
    KColumnBuffers buffers;
    ASSERT_TRUE(buffers.Resize(3, 2, 16));
    EXPECT_FALSE(buffers.Resize(3, 2, 16));
    for (int32_t column = 0; column < 3; ++column)
        for (int32_t channel = 0; channel < 2; ++channel)
            for (int32_t slot = 0; slot < 2; ++slot)
                for (int32_t i = 0; i < 16; ++i)
                    buffers.Buffer(column, channel, slot)[i] =
                        static_cast<float>(1 + column + 10 * channel + 100 * slot);
    for (int32_t i = 0; i < 16; ++i) buffers.Scratch()[i] = -1.0f;
    for (int32_t i = 0; i < 16; ++i) EXPECT_EQ(buffers.Silence()[i], 0.0f) << i;
    EXPECT_EQ(buffers.Buffer(2, 1, 1)[15], 113.0f);
    EXPECT_EQ(buffers.Buffer(0, 0, 0)[0], 1.0f);

    ASSERT_TRUE(buffers.Resize(4, 2, 32));
    EXPECT_EQ(buffers.Length(), 32);
    for (int32_t i = 0; i < 32; ++i) {
        EXPECT_EQ(buffers.Buffer(3, 1, 1)[i], 0.0f) << i;
        EXPECT_EQ(buffers.Buffer(0, 0, 0)[i], 0.0f) << i;
        EXPECT_EQ(buffers.Silence()[i], 0.0f) << i;
        EXPECT_EQ(buffers.Scratch()[i], 0.0f) << i;
    }
}
