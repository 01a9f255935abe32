#include "core/locks/KReadWriteLock.h"

#include "core/locks/KSlimLockGuard.h"
#include "platform/system/PlatformThread.h"

namespace {

void Pauses(int n) {
    for (int i = 0; i < n; ++i) platform::CpuPause();
}

// Repeats check in rounds of growing pauses until it succeeds; returns false
// when the rounds ran out (after one yield, or the long spin), so that the
// caller makes its full attempt again.
template <typename Check>
bool SpinUntil(Check check, bool spin) {
    for (int i = 0; i < 64; ++i)
        if (check()) return true;
    for (int i = 0; i < 256; ++i) {
        Pauses(1);
        if (check()) return true;
    }
    for (int i = 0; i < 256; ++i) {
        Pauses(4);
        if (check()) return true;
    }
    if (!spin) {
        platform::YieldThread();
        return false;
    }
    for (int i = 0; i < 256; ++i) {
        Pauses(16);
        if (check()) return true;
    }
    return false;
}

}  // namespace

bool KReadWriteLock::ReadersAllowWriter(uint64_t self) const {
    int32_t n = readers_.Count();
    return n == 0 || (n == 1 && readers_[0].pointer == self);
}

bool KReadWriteLock::Lock(bool wait, bool exclusive, bool spin) {
    const uint64_t self = platform::CurrentThreadId();
    return exclusive ? LockExclusive(wait, spin, self) : LockShared(wait, spin, self);
}

bool KReadWriteLock::LockExclusive(bool wait, bool spin, uint64_t self) {
    if (writer_.load(std::memory_order_acquire) == self) {
        writeCount_.fetch_add(1, std::memory_order_acq_rel);
        return true;
    }
    waitingWriters_.fetch_add(1, std::memory_order_acq_rel);
    for (;;) {
        {
            KSlimExclusiveHold hold(guard_);
            if (writer_.load(std::memory_order_acquire) == 0 && ReadersAllowWriter(self)) {
                waitingWriters_.fetch_sub(1, std::memory_order_acq_rel);
                writeCount_.store(1, std::memory_order_release);
                writer_.store(self, std::memory_order_release);
                return true;
            }
            if (!wait) {
                waitingWriters_.fetch_sub(1, std::memory_order_acq_rel);
                return false;
            }
        }
        SpinUntil(
            [&] {
                if (writer_.load(std::memory_order_acquire) != 0) return false;
                KSlimExclusiveHold hold(guard_);
                return ReadersAllowWriter(self);
            },
            spin);
    }
}

bool KReadWriteLock::LockShared(bool wait, bool spin, uint64_t self) {
    if (writer_.load(std::memory_order_acquire) == self) {
        KSlimExclusiveHold hold(guard_);
        readers_.AddRef(self);
        return true;
    }
    uint32_t attempts = 0;
    for (;;) {
        {
            KSlimExclusiveHold hold(guard_);
            if (writer_.load(std::memory_order_acquire) == 0) {
                bool admitted = (wait && attempts % 16 >= 8) || priorityReaders_.load(std::memory_order_acquire) > 0 ||
                                waitingWriters_.load(std::memory_order_acquire) <= 0 || readers_.IndexOf(self) >= 0;
                if (admitted) {
                    readers_.AddRef(self);
                    return true;
                }
            }
            if (!wait) return false;
        }
        SpinUntil(
            [&] {
                ++attempts;
                if (writer_.load(std::memory_order_acquire) != 0) return false;
                return attempts % 16 >= 8 || priorityReaders_.load(std::memory_order_acquire) > 0 ||
                       waitingWriters_.load(std::memory_order_acquire) <= 0;
            },
            spin);
    }
}

void KReadWriteLock::Unlock(bool exclusive) {
    const uint64_t self = platform::CurrentThreadId();
    KSlimExclusiveHold hold(guard_);
    if (exclusive) {
        if (writeCount_.fetch_sub(1, std::memory_order_acq_rel) - 1 <= 0) writer_.store(0, std::memory_order_release);
        return;
    }
    int32_t index = readers_.IndexOf(self);
    if (index < 0) return;
    if (readers_[index].count <= 1)
        readers_.RemoveAt(index, false, true);
    else
        --readers_[index].count;
}

int32_t KReadWriteLock::ReaderThreadCount() {
    KSlimExclusiveHold hold(guard_);
    return readers_.Count();
}
