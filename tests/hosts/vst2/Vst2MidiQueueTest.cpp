#include "hosts/vst2/KVst2MidiQueue.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

namespace {

vst2::VstMidiEvent Note(int32_t offset) {
    vst2::VstMidiEvent e{};
    e.type = vst2::kVstMidiType;
    e.deltaFrames = offset;
    e.midiData[0] = static_cast<char>(0x90);
    return e;
}

TEST(Vst2MidiQueue, AFullQueueDropsInsteadOfGrowingAndKeepsTheOrder) {
    KVst2MidiQueue queue;
    testsupport::AllocationCounter counter;
    for (int32_t i = 0; i < KVst2MidiQueue::kCapacity + 10; ++i) {
        EXPECT_EQ(queue.Append(Note(i), false), i < KVst2MidiQueue::kCapacity) << i;
    }
    const auto taken = queue.Take(false);
    EXPECT_EQ(counter.Allocations(), 0u);
    ASSERT_EQ(taken.size(), static_cast<std::size_t>(KVst2MidiQueue::kCapacity));
    for (std::size_t i = 0; i < taken.size(); ++i) ASSERT_EQ(taken[i].deltaFrames, static_cast<int32_t>(i));
    EXPECT_EQ(queue.Dropped(), 10u);
    EXPECT_TRUE(queue.Take(false).empty());
}

TEST(Vst2MidiQueue, TakenEventsSurviveNewAppendsUntilTheNextTake) {
    KVst2MidiQueue queue;
    queue.Append(Note(1), true);
    const auto first = queue.Take(true);
    queue.Append(Note(2), true);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].deltaFrames, 1);
    const auto second = queue.Take(true);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].deltaFrames, 2);
}

// Take finds an empty queue without its lock: the events it moved out last
// stay as they were, and one appended after is the next Take's.
TEST(Vst2MidiQueue, AnEmptyTakeKeepsTheLastEventsAndMissesNoLaterOne) {
    KVst2MidiQueue queue;
    queue.Append(Note(1), true);
    const auto first = queue.Take(false);
    EXPECT_TRUE(queue.Take(false).empty());
    queue.Append(Note(2), false);
    queue.Append(Note(3), false);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].deltaFrames, 1);
    const auto second = queue.Take(false);
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(second[0].deltaFrames, 2);
    EXPECT_EQ(second[1].deltaFrames, 3);
    EXPECT_TRUE(queue.Take(false).empty());
}

}  // namespace
