#include "platform/system/PlatformSlimLock.h"

#include "platform/system/PlatformLockWaits.h"
#include "platform/system/PlatformThread.h"

namespace platform {

// The word's layout is in the header (kSleepers, kHolders, kExclusive).
namespace {
constexpr int kSpinRounds = 64;
constexpr int32_t kSleepers = PlatformSlimLock::kSleepers;
constexpr int32_t kHolders = PlatformSlimLock::kHolders;
constexpr int32_t kExclusive = PlatformSlimLock::kExclusive;

// Marks the sleeper bit on a held word and sleeps until the word changes;
// returns at once when the word changed meanwhile.
void SleepOn(std::atomic<int32_t>& state, int32_t seen) {
    if ((seen & kSleepers) == 0) {
        if (!state.compare_exchange_strong(seen, seen | kSleepers, std::memory_order_relaxed)) return;
        seen |= kSleepers;
    }
    state.wait(seen, std::memory_order_relaxed);
}
}  // namespace

void PlatformSlimLock::AcquireExclusive() {
    if (TryAcquireExclusive()) return;
    CountLockWait();
    for (;;) {
        for (int i = 0; i < kSpinRounds; ++i) {
            if (TryAcquireExclusive()) return;
            CpuPause();
        }
        const int32_t seen = state.load(std::memory_order_relaxed);
        if ((seen & kHolders) != 0) SleepOn(state, seen);
    }
}

// Only a release that found the sleeper bit set comes here.
void PlatformSlimLock::WakeSleepers() { state.notify_all(); }

bool PlatformSlimLock::TryAcquireShared() {
    int32_t seen = state.load(std::memory_order_relaxed);
    while ((seen & kHolders) != kExclusive) {
        if (state.compare_exchange_weak(seen, seen + 1, std::memory_order_acquire, std::memory_order_relaxed))
            return true;
    }
    return false;
}

void PlatformSlimLock::AcquireShared() {
    if (TryAcquireShared()) return;
    CountLockWait();
    for (;;) {
        for (int i = 0; i < kSpinRounds; ++i) {
            if (TryAcquireShared()) return;
            CpuPause();
        }
        const int32_t seen = state.load(std::memory_order_relaxed);
        if ((seen & kHolders) == kExclusive) SleepOn(state, seen);
    }
}

void PlatformSlimLock::ReleaseShared() {
    const int32_t before = state.fetch_sub(1, std::memory_order_release);
    if (before != (kSleepers | 1)) return;
    // The last reader with sleepers: clear the bit unless someone took the
    // lock meanwhile (that holder's release wakes them), and wake them.
    int32_t expected = kSleepers;
    if (state.compare_exchange_strong(expected, 0, std::memory_order_relaxed)) state.notify_all();
}

}  // namespace platform
