#include "core/errors/KException.h"
#include "core/events/KEventLock.h"
#include "core/locks/KCriticalSectionLock.h"
#include "core/locks/KLockGuard.h"
#include "core/locks/KReadWriteLock.h"
#include "core/locks/KSlimLockGuard.h"

#include "support/ThreadActor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

using testsupport::ThreadActor;

namespace {
void ExpectLockFailure(KLock& lock) {
    try {
        KLockGuard guard(lock, false, true);
        FAIL() << "the guard took a busy lock";
    } catch (const KException& e) {
        EXPECT_TRUE(e.Message() == "Could not acquire lock.");
        EXPECT_EQ(e.Code(), 0);
    }
}

template <typename Predicate>
bool WaitFor(Predicate predicate) {
    for (int i = 0; i < 5000; ++i) {
        if (predicate()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}
}  // namespace

TEST(KCriticalSectionLock, ReentersAndTryGuardFailsOnOtherThread) {
    KCriticalSectionLock lock;
    ThreadActor other;
    {
        KLockGuard outer(lock);
        KLockGuard inner(lock, false, true);  // re-entry by the holder
        other.Run([&] { ExpectLockFailure(lock); });
        inner.Release();
        EXPECT_FALSE(inner.Holds());
        other.Run([&] { ExpectLockFailure(lock); });  // still held once
    }
    other.Run([&] {
        KLockGuard guard(lock, false, true);
        EXPECT_TRUE(guard.Holds());
    });
}

TEST(KCriticalSectionTryHold, FailsOnOtherThreadReentersAndReleasesItsOwnHoldOnly) {
    KCriticalSectionLock lock;
    ThreadActor other;
    other.Run([&] { lock.Lock(true, true, false); });
    {
        const KCriticalSectionTryHold busy(lock);
        EXPECT_FALSE(busy.Held());
    }
    // A hold that failed releases nothing: the other thread still holds it.
    EXPECT_FALSE(lock.Lock(false, true, false));
    other.Run([&] { lock.Unlock(true); });
    {
        KLockGuard outer(lock);
        {
            const KCriticalSectionTryHold inner(lock);  // re-entry by the holder
            EXPECT_TRUE(inner.Held());
        }
        other.Run([&] { ExpectLockFailure(lock); });  // still held once
    }
    other.Run([&] {
        const KCriticalSectionTryHold free(lock);
        EXPECT_TRUE(free.Held());
    });
    // Released at the end of its scope on the other thread.
    EXPECT_TRUE(lock.Lock(false, true, false));
    lock.Unlock(true);
}

// The pair's joint try and release against each half held alone: by
// another thread (nothing is taken), by this thread (re-entry, and the
// release leaves the outer hold), and with a thread asleep on each half
// (the joint release wakes it).
TEST(KCriticalSectionPair, TakesBothOrNeitherAndWakesWhoWaitsOnEitherHalf) {
    KCriticalSectionPair pair;
    KLock* halves[2] = {&pair.First(), &pair.Second()};
    ThreadActor other;
    for (KLock* busy : halves) {
        other.Run([&] { busy->Lock(true, true, false); });
        EXPECT_FALSE(pair.TryEnterBoth());
        for (KLock* half : halves) {
            if (half == busy) continue;
            other.Run([&] {  // the free half was not left taken
                EXPECT_TRUE(half->Lock(false, true, false));
                half->Unlock(true);
            });
        }
        other.Run([&] { busy->Unlock(true); });

        busy->Lock(true, true, false);
        ASSERT_TRUE(pair.TryEnterBoth());
        pair.LeaveBoth();
        other.Run([&] { EXPECT_FALSE(busy->Lock(false, true, false)); });  // still held once
        busy->Unlock(true);
    }
    ASSERT_TRUE(pair.TryEnterBoth());
    other.Run([&] {
        EXPECT_FALSE(pair.First().Lock(false, true, false));
        EXPECT_FALSE(pair.Second().Lock(false, true, false));
    });
    pair.LeaveBoth();
    for (KLock* half : halves) {
        ASSERT_TRUE(pair.TryEnterBoth());
        std::atomic<bool> taken{false};
        other.Start([&] {
            half->Lock(true, true, false);  // waits, then sleeps on the word
            taken = true;
            half->Unlock(true);
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_FALSE(taken);
        pair.LeaveBoth();
        other.Join();
        EXPECT_TRUE(taken);
    }
    other.Run([&] {
        ASSERT_TRUE(pair.TryEnterBoth());
        pair.LeaveBoth();
    });
}

// The holder's question (a step inside a block that holds the first half
// leaves out its own try): only the thread that holds the half, however
// often, is told so; another thread's hold, the second half's, or a hold
// released is not.
TEST(KCriticalSectionPair, TellsOnlyTheThreadThatHoldsTheFirstHalf) {
    KCriticalSectionPair pair;
    ThreadActor other;
    EXPECT_FALSE(pair.FirstHeldHere());
    pair.Second().Lock(true, true, false);
    EXPECT_FALSE(pair.FirstHeldHere());
    pair.Second().Unlock(true);
    ASSERT_TRUE(pair.TryEnterBoth());
    EXPECT_TRUE(pair.FirstHeldHere());
    other.Run([&] { EXPECT_FALSE(pair.FirstHeldHere()); });
    pair.First().Lock(true, true, false);  // once more
    pair.LeaveBoth();
    EXPECT_TRUE(pair.FirstHeldHere());
    pair.First().Unlock(true);
    EXPECT_FALSE(pair.FirstHeldHere());
    other.Run([&] { pair.First().Lock(true, true, false); });
    EXPECT_FALSE(pair.FirstHeldHere());
    other.Run([&] { EXPECT_TRUE(pair.FirstHeldHere()); });
    other.Run([&] { pair.First().Unlock(true); });
}

TEST(KLockGuard, LockIfPresentWithNullHoldsNothing) {
    KLockGuard guard = KLockGuard::LockIfPresent(nullptr, false, true);
    EXPECT_FALSE(guard.Holds());
    KCriticalSectionLock lock;
    {
        KLockGuard held = KLockGuard::LockIfPresent(&lock);
        EXPECT_TRUE(held.Holds());
    }
    ThreadActor other;
    other.Run([&] { KLockGuard g(lock, false, true); });  // released by the scope above
}

TEST(KReadWriteLock, RecursiveWriterReleasesAfterLastUnlock) {
    KReadWriteLock lock;
    ThreadActor other;
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(lock.Lock(true, true, false));
    EXPECT_EQ(lock.WriteCount(), 3);
    EXPECT_TRUE(lock.Lock(false, false, false));  // a writer may also read
    lock.Unlock(false);
    for (int i = 0; i < 2; ++i) {
        lock.Unlock(true);
        EXPECT_NE(lock.Writer(), 0u);
        other.Run([&] { EXPECT_FALSE(lock.Lock(false, true, false)); });
    }
    lock.Unlock(true);
    EXPECT_EQ(lock.Writer(), 0u);
    other.Run([&] {
        EXPECT_TRUE(lock.Lock(false, true, false));
        lock.Unlock(true);
    });
}

TEST(KReadWriteLock, SoleReaderUpgradesSecondReaderBlocksUpgrade) {
    KReadWriteLock lock;
    ASSERT_TRUE(lock.Lock(true, false, false));
    ASSERT_TRUE(lock.Lock(false, true, false));  // upgrade as the only reader
    lock.Unlock(true);
    ThreadActor other;
    other.Run([&] { EXPECT_TRUE(lock.Lock(false, false, false)); });
    EXPECT_FALSE(lock.Lock(false, true, false));
    EXPECT_EQ(lock.WaitingWriters(), 0);
    other.Run([&] { lock.Unlock(false); });
    EXPECT_TRUE(lock.Lock(false, true, false));
    lock.Unlock(true);
    lock.Unlock(false);
    EXPECT_EQ(lock.ReaderThreadCount(), 0);
}

TEST(KReadWriteLock, WaitingWriterHoldsOffNewReadersButNotOldOrPriorityOnes) {
    KReadWriteLock lock;
    ThreadActor reader, writer;
    reader.Run([&] { ASSERT_TRUE(lock.Lock(true, false, false)); });
    std::atomic<bool> wrote{false};
    writer.Start([&] {
        lock.Lock(true, true, false);
        wrote = true;
        lock.Unlock(true);
    });
    ASSERT_TRUE(WaitFor([&] { return lock.WaitingWriters() == 1; }));

    EXPECT_FALSE(lock.Lock(false, false, false));  // a new reader gives way
    reader.Run([&] {                               // an old reader never does
        EXPECT_TRUE(lock.Lock(false, false, false));
        lock.Unlock(false);
    });
    lock.AddPriorityReader();
    EXPECT_TRUE(lock.Lock(false, false, false));
    lock.Unlock(false);
    lock.RemovePriorityReader();
    EXPECT_FALSE(wrote.load());

    lock.Unlock(false);  // a shared release without a hold changes nothing
    EXPECT_FALSE(wrote.load());
    reader.Run([&] { lock.Unlock(false); });
    writer.Join();
    EXPECT_TRUE(wrote.load());
    EXPECT_EQ(lock.Writer(), 0u);
    EXPECT_EQ(lock.WaitingWriters(), 0);
}

TEST(KReadWriteLock, WritersExcludeEveryoneUnderLoad) {
    KReadWriteLock lock;
    long a = 0, b = 0;  // a writer changes both; readers must never see them differ
    std::atomic<int> torn{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 3000; ++i) {
                lock.Lock(true, true, (i & 1) != 0);
                lock.Lock(true, false, false);  // nested read inside the write
                ++a;
                ++b;
                lock.Unlock(false);
                lock.Unlock(true);
            }
        });
    for (int t = 0; t < 3; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 3000; ++i) {
                lock.Lock(true, false, false);
                lock.Lock(true, false, false);
                if (a != b) ++torn;
                lock.Unlock(false);
                lock.Unlock(false);
            }
        });
    for (auto& th : threads) th.join();
    EXPECT_EQ(torn.load(), 0);
    EXPECT_EQ(a, 6000);
    EXPECT_EQ(lock.ReaderThreadCount(), 0);
}

TEST(KReadWriteLock, ManyReaderThreadsOutgrowTheInlineTable) {
    KReadWriteLock lock;
    constexpr int kThreads = 40;
    std::atomic<int> holding{0};
    std::atomic<bool> release{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&] {
            lock.Lock(true, false, false);
            ++holding;
            while (!release.load()) std::this_thread::yield();
            lock.Unlock(false);
        });
    ASSERT_TRUE(WaitFor([&] { return holding.load() == kThreads; }));
    EXPECT_EQ(lock.ReaderThreadCount(), kThreads);
    EXPECT_FALSE(lock.Lock(false, true, false));
    release = true;
    for (auto& th : threads) th.join();
    EXPECT_TRUE(lock.Lock(false, true, false));
    lock.Unlock(true);
}

TEST(KEventLock, DisabledLockingDoesNotTouchTheLock) {
    SetEventLockingEnabled(false);
    LockEvents();  // no effect while disabled
    SetEventLockingEnabled(true);
    ThreadActor other;
    other.Run([&] {
        ASSERT_TRUE(LockEventsIfEnabled());  // free: the call above took nothing
        LeaveEventLock();
    });
    LockEvents();
    LockEvents();  // recursive
    UnlockEvents();
    UnlockEvents();
    other.Run([&] {
        ASSERT_TRUE(LockEventsIfEnabled());  // balanced: free again
        LeaveEventLock();
    });
    SetEventLockingEnabled(false);
    UnlockEvents();  // no effect while disabled
}

TEST(ReleaseSRWLockGuard, ReleasesAndClears) {
    platform::PlatformSlimLock slim{};
    platform::PlatformSlimLock* guard = &slim;
    slim.AcquireExclusive();
    ReleaseSRWLockGuard(guard);
    EXPECT_EQ(guard, nullptr);
    EXPECT_TRUE(slim.TryAcquireExclusive());
    slim.ReleaseExclusive();
    ReleaseSRWLockGuard(guard);  // nothing held: nothing happens
}
