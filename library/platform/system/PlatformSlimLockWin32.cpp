#include "platform/system/PlatformSlimLock.h"

// The system's types first: the headers below build on them.
#include <windows.h>

#include <synchapi.h>

namespace platform {

namespace {
void Wake(std::atomic<int32_t>& word) { ::WakeByAddressAll(reinterpret_cast<void*>(&word)); }
}  // namespace

// The system sleeps a waiter on the lock word itself, as slim locks do: -1
// while a writer holds it, otherwise the reader count.
void PlatformSlimLock::SleepWhileHeld(bool exclusive) {
    int32_t seen = state.load(std::memory_order_relaxed);
    if (exclusive ? seen == 0 : seen >= 0) return;
    ::WaitOnAddress(reinterpret_cast<volatile void*>(&state), &seen, sizeof seen, INFINITE);
}

bool PlatformSlimLock::TryAcquireExclusive() {
    int32_t expected = 0;
    return state.compare_exchange_strong(expected, -1, std::memory_order_acquire, std::memory_order_relaxed);
}

void PlatformSlimLock::ReleaseExclusive() {
    state.store(0, std::memory_order_release);
    Wake(state);
}

bool PlatformSlimLock::TryAcquireShared() {
    int32_t seen = state.load(std::memory_order_relaxed);
    while (seen >= 0) {
        if (state.compare_exchange_weak(seen, seen + 1, std::memory_order_acquire, std::memory_order_relaxed))
            return true;
    }
    return false;
}

void PlatformSlimLock::ReleaseShared() {
    if (state.fetch_sub(1, std::memory_order_release) == 1) Wake(state);
}

}  // namespace platform
