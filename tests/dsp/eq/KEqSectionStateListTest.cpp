// The section memories of a shape EQ channel: states a design gave back and
// takes again read as silence, the room a set-up reserves takes a design
// without a heap call, and a move keeps the states wherever they live.
#include <gtest/gtest.h>

#include <utility>

#include "dsp/eq/KEqSectionStateList.h"
#include "support/AllocationCounter.h"

namespace {

void Fill(KEqSectionStateList& list, double base) {
    for (int32_t i = 0; i < list.Count(); ++i)
        for (int32_t j = 0; j < kBiquadStateSize; ++j) list[i].s[j] = base + i * kBiquadStateSize + j;
}

bool Holds(const KEqSectionStateList& list, int32_t from, int32_t to, double base) {
    for (int32_t i = from; i < to; ++i)
        for (int32_t j = 0; j < kBiquadStateSize; ++j)
            if (list[i].s[j] != (base < 0 ? 0.0 : base + i * kBiquadStateSize + j)) return false;
    return true;
}

}  // namespace

TEST(KEqSectionStateList, StatesTakenAgainAfterAShorterDesignAreSilent) {
    // Inline, heap-grown and reserved room.
    for (int32_t reserve : {0, 128}) {
        for (int32_t most : {3, 40}) {
            KEqSectionStateList list;
            list.Reserve(reserve);
            list.SetCount(most);
            EXPECT_TRUE(Holds(list, 0, most, -1.0));
            Fill(list, 1.0);
            list.SetCount(1);
            list.SetCount(most);
            EXPECT_TRUE(Holds(list, 0, 1, 1.0)) << reserve << " " << most;
            EXPECT_TRUE(Holds(list, 1, most, -1.0)) << reserve << " " << most;
        }
    }
}

TEST(KEqSectionStateList, ReservedRoomTakesTheLargestDesignWithoutHeapCalls) {
    KEqSectionStateList list;
    list.SetCount(3);
    Fill(list, 5.0);
    list.Reserve(128);
    EXPECT_GE(list.Capacity(), 128);
    EXPECT_TRUE(Holds(list, 0, 3, 5.0));
    testsupport::AllocationCounter counter;
    list.SetCount(128);
    list.SetCount(0);
    list.SetCount(102);
    EXPECT_EQ(counter.Allocations() + counter.Frees(), 0u);
}

TEST(KEqSectionStateList, MoveKeepsInlineAndBlockStates) {
    for (int32_t count : {2, 30}) {
        KEqSectionStateList list;
        list.SetCount(count);
        Fill(list, 9.0);
        KEqSectionStateList moved(std::move(list));
        EXPECT_EQ(list.Count(), 0);
        ASSERT_EQ(moved.Count(), count);
        EXPECT_TRUE(Holds(moved, 0, count, 9.0));
        KEqSectionStateList assigned;
        assigned.SetCount(40);
        assigned = std::move(moved);
        ASSERT_EQ(assigned.Count(), count);
        EXPECT_TRUE(Holds(assigned, 0, count, 9.0));
        // The emptied source is usable again.
        moved.SetCount(1);
        EXPECT_TRUE(Holds(moved, 0, 1, -1.0));
    }
}
