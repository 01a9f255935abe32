#include "plugin/hostparams/KHeldParameterChanges.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <thread>
#include <vector>

// Several host threads hold changes at once while one thread takes them:
// each thread's changes come out whole and in the order it held them, and a
// change beyond the room is refused and counted, never dropped unseen.
TEST(HeldParameterChanges, WritersOnSeveralThreadsKeepTheirOrderAndTheRoomsEndIsCounted) {
    KHeldParameterChanges held;
    constexpr int32_t kThreads = 4;
    constexpr int32_t kEach = 200;
    std::vector<std::thread> writers;
    for (int32_t t = 0; t < kThreads; ++t) {
        writers.emplace_back([&held, t] {
            for (int32_t i = 0; i < kEach; ++i) EXPECT_TRUE(held.Push({i, t, i / 1000.0}));
        });
    }
    std::vector<int32_t> next(kThreads, 0);
    int32_t taken = 0;
    KHeldParameterChanges::Change c{};
    while (taken < kThreads * kEach) {
        if (!held.Take(c)) continue;
        ASSERT_GE(c.row, 0);
        ASSERT_LT(c.row, kThreads);
        EXPECT_EQ(c.offset, next[static_cast<std::size_t>(c.row)]++);
        EXPECT_DOUBLE_EQ(c.value, c.offset / 1000.0);
        ++taken;
    }
    for (std::thread& w : writers) w.join();
    EXPECT_TRUE(held.Empty());

    for (uint32_t i = 0; i < KHeldParameterChanges::kCapacity; ++i)
        ASSERT_TRUE(held.Push({static_cast<int32_t>(i), 0, 0.0}));
    EXPECT_FALSE(held.Push({-1, 0, 0.0}));
    EXPECT_EQ(held.Lost(), 1);
    ASSERT_TRUE(held.Take(c));
    EXPECT_EQ(c.offset, 0);
}
