#include "platform/system/PlatformSlimLock.h"

#include "platform/system/PlatformLockWaits.h"
#include "platform/system/PlatformThread.h"

namespace platform {

namespace {
constexpr int kSpinRounds = 64;
}  // namespace

void PlatformSlimLock::AcquireExclusive() {
    if (TryAcquireExclusive()) return;
    CountLockWait();
    for (;;) {
        for (int i = 0; i < kSpinRounds; ++i) {
            if (TryAcquireExclusive()) return;
            CpuPause();
        }
        SleepWhileHeld(true);
    }
}

void PlatformSlimLock::AcquireShared() {
    if (TryAcquireShared()) return;
    CountLockWait();
    for (;;) {
        for (int i = 0; i < kSpinRounds; ++i) {
            if (TryAcquireShared()) return;
            CpuPause();
        }
        SleepWhileHeld(false);
    }
}

}  // namespace platform
