#include "platform/system/PlatformSlimLock.h"

#include "platform/system/PlatformLockWaits.h"
#include "platform/system/PlatformThread.h"

namespace platform {

namespace {
constexpr int kSpinRounds = 64;
}  // namespace

void PlatformSlimLock::AcquireExclusive() {
    if (!TryAcquireExclusive()) SpinThenSleep(true);
}

void PlatformSlimLock::AcquireShared() {
    if (!TryAcquireShared()) SpinThenSleep(false);
}

void PlatformSlimLock::SpinThenSleep(bool exclusive) {
    CountLockWait();
    for (;;) {
        for (int i = 0; i < kSpinRounds; ++i) {
            if (exclusive ? TryAcquireExclusive() : TryAcquireShared()) return;
            CpuPause();
        }
        SleepWhileHeld(exclusive);
    }
}

}  // namespace platform
