// Late posts: requested without the event lock, posted by the next drain,
// coalesced while listed, and safe to destroy while listed.
#include "core/events/KEventLock.h"
#include "core/events/KEventQueue.h"
#include "core/events/KLatePost.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {

// A late post that logs its number when the drain posts it.
struct Recorder : KLatePost {
    void PostLate() override {
        log->push_back(number);
        seen = written.load(std::memory_order_relaxed);
    }
    Recorder(int n, std::vector<int>* l) : number(n), log(l) {}

    int number;
    std::vector<int>* log;
    // What the requester wrote before its request, as the post saw it.
    std::atomic<int> written{-1};
    int seen = -1;
};

class LatePostTest : public ::testing::Test {
protected:
    void SetUp() override { SetEventLockingEnabled(true); }
    void TearDown() override { SetEventLockingEnabled(false); }
};

TEST_F(LatePostTest, RequestsCoalesceAndDrainInRequestOrder) {
    KEventQueue queue;
    std::vector<int> log;
    Recorder a(1, &log), b(2, &log), c(3, &log);
    b.RequestLatePost(queue);
    a.RequestLatePost(queue);
    b.RequestLatePost(queue);
    c.RequestLatePost(queue);
    a.RequestLatePost(queue);
    EXPECT_TRUE(a.IsLatePostListed());
    EXPECT_TRUE(log.empty());
    queue.ExecutePendingEvents();
    EXPECT_EQ(log, (std::vector<int>{2, 1, 3}));
    EXPECT_FALSE(a.IsLatePostListed());
    // Listed anew after the drain, and only then.
    queue.ExecutePendingEvents();
    c.RequestLatePost(queue);
    queue.ExecutePendingEvents();
    EXPECT_EQ(log, (std::vector<int>{2, 1, 3, 3}));
}

TEST_F(LatePostTest, ARecordDestroyedWhileListedLeavesTheOthers) {
    // Which of four listed records goes before the drain.
    for (int gone = 0; gone < 4; ++gone) {
        SCOPED_TRACE(gone);
        KEventQueue queue;
        std::vector<int> log;
        std::array<std::unique_ptr<Recorder>, 4> records;
        for (int k = 0; k < 4; ++k) {
            records[k] = std::make_unique<Recorder>(k, &log);
            records[k]->RequestLatePost(queue);
        }
        records[gone].reset();
        queue.ExecutePendingEvents();
        std::vector<int> expected;
        for (int k = 0; k < 4; ++k)
            if (k != gone) expected.push_back(k);
        EXPECT_EQ(log, expected);
    }
}

TEST_F(LatePostTest, AQueueDestroyedFirstReleasesItsRecords) {
    std::vector<int> log;
    Recorder a(1, &log);
    {
        KEventQueue queue;
        a.RequestLatePost(queue);
    }
    EXPECT_FALSE(a.IsLatePostListed());
    KEventQueue other;
    a.RequestLatePost(other);
    other.ExecutePendingEvents();
    EXPECT_EQ(log, (std::vector<int>{1}));
}

TEST_F(LatePostTest, RequestsFromOtherThreadsDuringDrainsAllArrive) {
    KEventQueue queue;
    std::vector<int> log;
    constexpr int kThreads = 4;
    constexpr int kRequests = 20000;
    std::vector<std::unique_ptr<Recorder>> records;
    for (int k = 0; k < kThreads; ++k) records.push_back(std::make_unique<Recorder>(k, &log));
    std::atomic<int> running{kThreads};
    std::vector<std::thread> threads;
    for (int k = 0; k < kThreads; ++k)
        threads.emplace_back([&, k] {
            for (int i = 0; i < kRequests; ++i) {
                records[k]->written.store(i, std::memory_order_relaxed);
                records[k]->RequestLatePost(queue);
            }
            running.fetch_sub(1);
        });
    while (running.load() > 0) queue.ExecutePendingEvents();
    for (auto& t : threads) t.join();
    queue.ExecutePendingEvents();
    // Every record's last request was followed by a post that saw its last value.
    for (const auto& r : records) {
        EXPECT_FALSE(r->IsLatePostListed());
        EXPECT_EQ(r->seen, kRequests - 1);
    }
}

}  // namespace
