#include "platform/system/PlatformCriticalSection.h"
#include "platform/system/PlatformLockWaits.h"
#include "platform/system/PlatformSemaphore.h"
#include "platform/system/PlatformSlimLock.h"
#include "platform/system/PlatformThread.h"
#include "platform/system/PlatformVirtualMemory.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

using namespace platform;

TEST(PlatformCriticalSection, ReentersAndRefusesOtherThreads) {
    PlatformCriticalSection cs;
    cs.Enter();
    EXPECT_TRUE(cs.TryEnter());  // re-entry by the holder
    bool other = true;
    std::thread([&] { other = cs.TryEnter(); }).join();
    EXPECT_FALSE(other);
    cs.Leave();
    std::thread([&] {
        other = cs.TryEnter();
        if (other) cs.Leave();
    }).join();
    EXPECT_FALSE(other);  // still held once
    cs.Leave();
    std::thread([&] {
        other = cs.TryEnter();
        if (other) cs.Leave();
    }).join();
    EXPECT_TRUE(other);
}

TEST(PlatformCriticalSection, ExcludesOtherThreadsUnderLoadAndWakesWaiters) {
    PlatformCriticalSection cs;
    long counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 20000; ++i) {
                // Waiting and trying entries, each with a nested re-entry.
                if (t % 2 == 0) {
                    cs.Enter();
                } else {
                    while (!cs.TryEnter()) std::this_thread::yield();
                }
                cs.Enter();
                const long seen = counter;
                counter = seen + 1;
                cs.Leave();
                cs.Leave();
            }
        });
    for (auto& th : threads) th.join();
    EXPECT_EQ(counter, 80000);
}

TEST(PlatformSlimLock, ZeroedMemoryIsAFreeLockAndExcludesWriters) {
    alignas(PlatformSlimLock) unsigned char storage[sizeof(PlatformSlimLock)];
    std::memset(storage, 0, sizeof storage);
    auto* lock = reinterpret_cast<PlatformSlimLock*>(storage);
    EXPECT_TRUE(lock->TryAcquireExclusive());
    EXPECT_FALSE(lock->TryAcquireExclusive());
    EXPECT_FALSE(lock->TryAcquireShared());
    lock->ReleaseExclusive();
    EXPECT_TRUE(lock->TryAcquireShared());
    EXPECT_TRUE(lock->TryAcquireShared());
    EXPECT_FALSE(lock->TryAcquireExclusive());
    lock->ReleaseShared();
    lock->ReleaseShared();

    PlatformSlimLock shared{};
    long counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 20000; ++i) {
                shared.AcquireExclusive();
                ++counter;
                shared.ReleaseExclusive();
            }
        });
    for (auto& th : threads) th.join();
    EXPECT_EQ(counter, 80000);
}

#if !defined(_WIN32)
// The exclusive try guesses a free and clear word: a free word that still
// carries the sleeper bit is taken all the same and keeps the bit, so its
// release wakes the sleepers; a held one is refused whatever its bit.
TEST(PlatformSlimLock, ExclusiveTryTakesAFreeWordWithSleepersAndKeepsTheirBit) {
    PlatformSlimLock lock{};
    lock.state.store(PlatformSlimLock::kSleepers);
    ASSERT_TRUE(lock.TryAcquireExclusive());
    EXPECT_EQ(lock.state.load(), PlatformSlimLock::kSleepers | PlatformSlimLock::kExclusive);
    EXPECT_FALSE(lock.TryAcquireExclusive());
    lock.ReleaseExclusive();
    EXPECT_EQ(lock.state.load(), 0);
    lock.state.store(PlatformSlimLock::kSleepers | 1);  // one reader
    EXPECT_FALSE(lock.TryAcquireExclusive());
    EXPECT_EQ(lock.state.load(), PlatformSlimLock::kSleepers | 1);
    lock.state.store(0);
}
#endif

// Holders stay long enough for the others to stop spinning and sleep on the
// word: every sleeper is woken (a lost wake-up hangs here), readers and a
// writer never overlap, and the word is free and clear again at the end.
TEST(PlatformSlimLock, LongHoldsPutWaitersToSleepAndEveryReleaseWakesThem) {
    PlatformSlimLock lock{};
    std::atomic<int> readers{0};
    std::atomic<bool> writing{false};
    std::atomic<int> overlaps{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 150; ++i) {
                if (t % 2 == 0) {
                    lock.AcquireExclusive();
                    if (readers.load() != 0 || writing.exchange(true)) overlaps.fetch_add(1);
                    std::this_thread::sleep_for(std::chrono::microseconds(40));
                    writing = false;
                    lock.ReleaseExclusive();
                } else {
                    lock.AcquireShared();
                    readers.fetch_add(1);
                    if (writing.load()) overlaps.fetch_add(1);
                    std::this_thread::sleep_for(std::chrono::microseconds(40));
                    readers.fetch_sub(1);
                    lock.ReleaseShared();
                }
            }
        });
    for (auto& th : threads) th.join();
    EXPECT_EQ(overlaps.load(), 0);
    EXPECT_EQ(lock.state.load(), 0);
}

TEST(PlatformThread, IdsAreNonZeroAndDistinct) {
    uint64_t mine = CurrentThreadId();
    uint64_t other = 0;
    std::thread([&] { other = CurrentThreadId(); }).join();
    EXPECT_NE(mine, 0u);
    EXPECT_NE(other, 0u);
    EXPECT_NE(mine, other);
    EXPECT_EQ(mine, CurrentThreadId());
}

namespace {
int Count(void* argument) {
    static_cast<std::atomic<int>*>(argument)->fetch_add(1);
    return 42;
}
}  // namespace

TEST(PlatformThread, RunsOnlyAfterResumeAndJoins) {
    std::atomic<int> runs{0};
    PlatformThread thread;
    ASSERT_TRUE(thread.Create(&Count, &runs));
    EXPECT_TRUE(thread.IsCreated());
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(runs.load(), 0);
    thread.Resume();
    EXPECT_EQ(thread.Join(), 42);
    EXPECT_EQ(runs.load(), 1);
    EXPECT_FALSE(thread.IsCreated());
}

TEST(PlatformThread, NeverResumedThreadEndsWithoutRunning) {
    std::atomic<int> runs{0};
    {
        PlatformThread thread;
        ASSERT_TRUE(thread.Create(&Count, &runs));
    }
    EXPECT_EQ(runs.load(), 0);
}

TEST(PlatformThread, EveryPriorityIsAcceptedBeforeAndAfterStart) {
    for (int p = 0; p <= 6; ++p) {
        std::atomic<int> runs{0};
        PlatformThread thread;
        ASSERT_TRUE(thread.Create(&Count, &runs));
        thread.SetPriority(static_cast<ThreadPriority>(p));
        thread.Resume();
        thread.SetPriority(static_cast<ThreadPriority>(6 - p));
        EXPECT_EQ(thread.Join(), 42);
        EXPECT_EQ(runs.load(), 1);
    }
}

TEST(PlatformSemaphore, CountsUnitsUpToItsMaximum) {
    PlatformSemaphore semaphore(1, 2);
    EXPECT_TRUE(semaphore.Wait(false));
    EXPECT_FALSE(semaphore.Wait(false));
    EXPECT_TRUE(semaphore.Release());
    EXPECT_TRUE(semaphore.Release());
    EXPECT_FALSE(semaphore.Release());
    EXPECT_TRUE(semaphore.Wait(true));
    EXPECT_TRUE(semaphore.Wait(true));
    std::atomic<bool> woke{false};
    std::thread waiter([&] {
        semaphore.Wait(true);
        woke = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(woke.load());
    semaphore.Release();
    waiter.join();
    EXPECT_TRUE(woke.load());
}

// Free locks, re-entries and tries that fail cost no count; every acquire or
// semaphore wait that has to wait for another thread counts once, before it
// spins or sleeps.
TEST(PlatformLockWaits, CountsOnlyTheAcquiresThatWait) {
    PlatformSlimLock lock{};
    PlatformCriticalSection section;
    PlatformSemaphore semaphore(1, 1);
    const uint64_t start = LockWaitCount();
    lock.AcquireExclusive();
    lock.ReleaseExclusive();
    lock.AcquireShared();
    lock.AcquireShared();
    lock.ReleaseShared();
    lock.ReleaseShared();
    section.Enter();
    section.Enter();
    section.Leave();
    section.Leave();
    EXPECT_TRUE(semaphore.Wait(true));
    EXPECT_FALSE(semaphore.Wait(false));
    EXPECT_TRUE(semaphore.Release());
    lock.AcquireExclusive();
    EXPECT_FALSE(lock.TryAcquireShared());
    EXPECT_FALSE(lock.TryAcquireExclusive());
    EXPECT_EQ(LockWaitCount(), start);

    // Each waiter counts while this thread still holds what it waits for.
    const auto waitFor = [](uint64_t count) {
        while (LockWaitCount() < count) std::this_thread::yield();
        EXPECT_EQ(LockWaitCount(), count);
    };
    std::thread reader([&] {
        lock.AcquireShared();
        lock.ReleaseShared();
    });
    waitFor(start + 1);
    lock.ReleaseExclusive();
    reader.join();
    section.Enter();
    std::thread enterer([&] {
        section.Enter();
        section.Leave();
    });
    waitFor(start + 2);
    section.Leave();
    enterer.join();
    EXPECT_TRUE(semaphore.Wait(true));
    std::thread taker([&] { semaphore.Wait(true); });
    waitFor(start + 3);
    semaphore.Release();
    taker.join();
}

TEST(PlatformVirtualMemory, ReserveCommitDecommitRelease) {
    const std::size_t page = PageSize();
    ASSERT_GE(page, 4096u);
    EXPECT_EQ(ReserveMemory(0), nullptr);
    char* base = static_cast<char*>(ReserveMemory(4 * page));
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(base) % page, 0u);
    ASSERT_TRUE(CommitMemory(base, 2 * page));
    base[0] = 1;
    base[2 * page - 1] = 2;
    ASSERT_TRUE(DecommitMemory(base + page, page));
    ASSERT_TRUE(CommitMemory(base + page, 3 * page));
    EXPECT_EQ(base[0], 1);
    EXPECT_EQ(base[2 * page - 1], 0);  // decommitted pages come back zeroed
    base[4 * page - 1] = 3;
    EXPECT_TRUE(ReleaseMemory(base));
    EXPECT_TRUE(ReleaseMemory(nullptr));
}
