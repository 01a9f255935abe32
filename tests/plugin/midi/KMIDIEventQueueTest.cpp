// The block's MIDI queue: a stable sort, taking and shifting, and the flood
// rule (a full queue of 1025 events is emptied before the next one).
#include "plugin/midi/KMIDIEventQueue.h"

#include <gtest/gtest.h>

#include <array>

namespace {

TEST(MIDIEventQueue, StableSortKeepsArrivalOrder) {
    KMIDIEventQueue q;
    const int32_t offsets[] = {300, 50, 300, 0, 50};
    uint8_t tag = 0;
    for (int32_t o : offsets) {
        const uint8_t m[4] = {0x90, tag++, 1, 0};
        q.Push(o, m);
    }
    q.Sort();
    const int32_t sorted[] = {0, 50, 50, 300, 300};
    const uint8_t tags[] = {3, 1, 4, 0, 2};
    for (int32_t i = 0; i < 5; ++i) {
        EXPECT_EQ(q[i].offset, sorted[i]);
        EXPECT_EQ(q[i].message[1], tags[i]);
    }
    EXPECT_EQ(q.NextPositiveOffset(), 50);
    q.Consume(3, 40);
    ASSERT_EQ(q.Count(), 2);
    EXPECT_EQ(q[0].offset, 260);
    EXPECT_EQ(q[0].message[1], 0);
}

TEST(MIDIEventQueue, FloodEmptiesTheQueueAt1025) {
    KMIDIEventQueue q;
    const uint8_t m[4] = {0x90, 60, 1, 0};
    for (int32_t i = 0; i < 1025; ++i) q.Push(i, m);
    EXPECT_EQ(q.Count(), 1025);
    const uint8_t last[4] = {0x90, 60, 100, 0};
    q.Push(7, last);
    ASSERT_EQ(q.Count(), 1);
    EXPECT_EQ(q[0].offset, 7);
    EXPECT_EQ(q[0].message, (std::array<uint8_t, 4>{0x90, 60, 100, 0}));
}

}  // namespace
