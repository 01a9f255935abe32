#pragma once
// A slim reader/writer lock that is valid when its memory is all zero, so a
// block holding one can be cleared with memset and used at once. Not
// re-entrant. Waiters spin briefly and then sleep on the lock word.
#include <atomic>
#include <cstdint>

namespace platform {

struct PlatformSlimLock {
    // 0 free; otherwise held by readers or one writer, as the platform's
    // source file encodes it.
    std::atomic<int32_t> state;

    void AcquireExclusive();
#if defined(_WIN32)
    bool TryAcquireExclusive();
    void ReleaseExclusive();
#else
    // The word of this build: the low 30 bits hold the reader count, or
    // kExclusive while a writer holds it; kSleepers is set by a thread about
    // to sleep on the word, and only while the lock is held. The exclusive
    // try is in line: every audio block tries several of these without
    // contention, and the call cost more than the compare-and-swap.
    static constexpr int32_t kSleepers = 1 << 30;
    static constexpr int32_t kHolders = kSleepers - 1;
    static constexpr int32_t kExclusive = kHolders;
    [[gnu::always_inline]] bool TryAcquireExclusive() {
        // The word is guessed free and clear, as it almost always is: the
        // first exchange needs no load before it, and one that fails reads
        // what the word holds. A free word may still carry the sleeper bit
        // for a moment (the last reader is about to clear it); it is kept,
        // so this release wakes them.
        int32_t seen = 0;
        if (state.compare_exchange_strong(seen, kExclusive, std::memory_order_acquire, std::memory_order_relaxed))
            return true;
        while ((seen & kHolders) == 0) {
            if (state.compare_exchange_weak(seen, seen | kExclusive, std::memory_order_acquire,
                                            std::memory_order_relaxed))
                return true;
        }
        return false;
    }
    // The release is in line for the same reason; a release that finds the
    // sleeper bit clear has nobody to wake, and the wake-up (it costs more
    // than the lock itself) stays out of line.
    [[gnu::always_inline]] void ReleaseExclusive() {
        if ((state.exchange(0, std::memory_order_release) & kSleepers) != 0) WakeSleepers();
    }
    void WakeSleepers();
#endif
    void AcquireShared();
    bool TryAcquireShared();
    void ReleaseShared();

private:
    // A taken lock's wait: spins a while, then sleeps until the word changes,
    // and tries again.
    void SpinThenSleep(bool exclusive);
    // After the spin, sleeps on the word while it still holds what keeps
    // the waiter out (any holder for a writer, a writer for a reader);
    // returns at once when the word changed meanwhile. The system's file
    // has it; the spin around it is the same on every system.
    void SleepWhileHeld(bool exclusive);
};

static_assert(sizeof(PlatformSlimLock) == sizeof(int32_t));

}  // namespace platform
