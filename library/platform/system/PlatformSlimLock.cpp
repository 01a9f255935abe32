#include "platform/system/PlatformSlimLock.h"

#include "platform/system/PlatformThread.h"

namespace platform {

namespace {
constexpr int kSpinRounds = 64;
}

bool PlatformSlimLock::TryAcquireExclusive() {
    int32_t expected = 0;
    return state.compare_exchange_strong(expected, -1, std::memory_order_acquire, std::memory_order_relaxed);
}

void PlatformSlimLock::AcquireExclusive() {
    for (;;) {
        for (int i = 0; i < kSpinRounds; ++i) {
            if (TryAcquireExclusive()) return;
            CpuPause();
        }
        int32_t seen = state.load(std::memory_order_relaxed);
        if (seen != 0) state.wait(seen, std::memory_order_relaxed);
    }
}

void PlatformSlimLock::ReleaseExclusive() {
    state.store(0, std::memory_order_release);
    state.notify_all();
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
    for (;;) {
        for (int i = 0; i < kSpinRounds; ++i) {
            if (TryAcquireShared()) return;
            CpuPause();
        }
        int32_t seen = state.load(std::memory_order_relaxed);
        if (seen < 0) state.wait(seen, std::memory_order_relaxed);
    }
}

void PlatformSlimLock::ReleaseShared() {
    if (state.fetch_sub(1, std::memory_order_release) == 1) state.notify_all();
}

}  // namespace platform
