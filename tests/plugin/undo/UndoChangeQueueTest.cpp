// The ring of pending undo changes: first in, first out with every field
// kept, a push into a full ring lost and counted, and the same over many laps
// of the ring (each cell's sequence word goes round many times).
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "plugin/undo/KUndoChangeQueue.h"

namespace {

KUndoChange ChangeNumber(uint32_t n) { return KUndoChange{static_cast<int32_t>(n % 977) - 3, 0.25 * n, n * 7u}; }

void ExpectChange(const KUndoChange& got, uint32_t n) {
    const KUndoChange want = ChangeNumber(n);
    EXPECT_EQ(got.row, want.row) << n;
    EXPECT_EQ(got.oldValue, want.oldValue) << n;
    EXPECT_EQ(got.time, want.time) << n;
}

TEST(UndoChangeQueue, FillsToItsCapacityThenCountsLostChanges) {
    auto queue = std::make_unique<KUndoChangeQueue>();
    KUndoChange change{};
    EXPECT_FALSE(queue->Pop(change));
    for (uint32_t n = 0; n < KUndoChangeQueue::kCapacity; ++n) ASSERT_TRUE(queue->Push(ChangeNumber(n)));
    EXPECT_FALSE(queue->Push(ChangeNumber(99)));
    EXPECT_EQ(queue->LostCount(), 1u);
    for (uint32_t n = 0; n < KUndoChangeQueue::kCapacity; ++n) {
        ASSERT_TRUE(queue->Pop(change));
        ExpectChange(change, n);
    }
    EXPECT_FALSE(queue->Pop(change));
}

TEST(UndoChangeQueue, KeepsOrderOverManyLaps) {
    auto queue = std::make_unique<KUndoChangeQueue>();
    KUndoChange change{};
    // Up to 300 waiting at a time, so the head and the tail sit in
    // different cells as both go round five times.
    uint32_t pushed = 0, popped = 0;
    while (popped < 5 * KUndoChangeQueue::kCapacity + 17) {
        for (int i = 0; i < 300; ++i) ASSERT_TRUE(queue->Push(ChangeNumber(pushed++)));
        for (int i = 0; i < 290; ++i) {
            ASSERT_TRUE(queue->Pop(change));
            ExpectChange(change, popped++);
        }
    }
    while (queue->Pop(change)) ExpectChange(change, popped++);
    EXPECT_EQ(popped, pushed);
    EXPECT_EQ(queue->LostCount(), 0u);
}

}  // namespace
