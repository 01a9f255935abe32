#include "platform/system/PlatformSlimLock.h"

namespace platform {

// The word's layout is in the header (kSleepers, kHolders, kExclusive).
namespace {
constexpr int32_t kSleepers = PlatformSlimLock::kSleepers;
constexpr int32_t kHolders = PlatformSlimLock::kHolders;
constexpr int32_t kExclusive = PlatformSlimLock::kExclusive;
}  // namespace

// Marks the sleeper bit on a held word and sleeps until the word changes.
void PlatformSlimLock::SleepWhileHeld(bool exclusive) {
    int32_t seen = state.load(std::memory_order_relaxed);
    const int32_t holders = seen & kHolders;
    if (exclusive ? holders == 0 : holders != kExclusive) return;
    if ((seen & kSleepers) == 0) {
        if (!state.compare_exchange_strong(seen, seen | kSleepers, std::memory_order_relaxed)) return;
        seen |= kSleepers;
    }
    state.wait(seen, std::memory_order_relaxed);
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

void PlatformSlimLock::ReleaseShared() {
    const int32_t before = state.fetch_sub(1, std::memory_order_release);
    if (before != (kSleepers | 1)) return;
    // The last reader with sleepers: clear the bit unless someone took the
    // lock meanwhile (that holder's release wakes them), and wake them.
    int32_t expected = kSleepers;
    if (state.compare_exchange_strong(expected, 0, std::memory_order_relaxed)) state.notify_all();
}

}  // namespace platform
