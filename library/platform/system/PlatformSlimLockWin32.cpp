#include "platform/system/PlatformSlimLock.h"

#include "platform/system/PlatformLockWaits.h"
#include "platform/system/PlatformThread.h"

// The system's types first: the headers below build on them.
#include <windows.h>

#include <synchapi.h>

namespace platform {

namespace {
constexpr int kSpinRounds = 64;

// The system sleeps a waiter on the lock word itself, as slim locks do.
void Wait(std::atomic<int32_t>& word, int32_t seen) {
    ::WaitOnAddress(reinterpret_cast<volatile void*>(&word), &seen, sizeof seen, INFINITE);
}
void Wake(std::atomic<int32_t>& word) { ::WakeByAddressAll(reinterpret_cast<void*>(&word)); }
}  // namespace

bool PlatformSlimLock::TryAcquireExclusive() {
    int32_t expected = 0;
    return state.compare_exchange_strong(expected, -1, std::memory_order_acquire, std::memory_order_relaxed);
}

void PlatformSlimLock::AcquireExclusive() {
    if (TryAcquireExclusive()) return;
    CountLockWait();
    for (;;) {
        for (int i = 0; i < kSpinRounds; ++i) {
            if (TryAcquireExclusive()) return;
            CpuPause();
        }
        int32_t seen = state.load(std::memory_order_relaxed);
        if (seen != 0) Wait(state, seen);
    }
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

void PlatformSlimLock::AcquireShared() {
    if (TryAcquireShared()) return;
    CountLockWait();
    for (;;) {
        for (int i = 0; i < kSpinRounds; ++i) {
            if (TryAcquireShared()) return;
            CpuPause();
        }
        int32_t seen = state.load(std::memory_order_relaxed);
        if (seen < 0) Wait(state, seen);
    }
}

void PlatformSlimLock::ReleaseShared() {
    if (state.fetch_sub(1, std::memory_order_release) == 1) Wake(state);
}

}  // namespace platform
