#pragma once
// A recursive reader/writer lock with per-thread reader counts. The audio
// thread reads while the user interface changes structure: a reader that
// already reads never waits behind a writer, a sole reader may upgrade to
// writing, and while priority readers is above 0 new readers do not give way
// to waiting writers. Waiting spins and yields; it never blocks in the kernel
// on the lock itself.
#include "core/containers/KPointerCountList.h"
#include "core/locks/KLock.h"
#include "platform/system/PlatformSlimLock.h"

#include <atomic>
#include <cstdint>

class KReadWriteLock : public KLock {
public:
    KReadWriteLock() = default;
    ~KReadWriteLock() = default;
    KReadWriteLock(const KReadWriteLock&) = delete;
    KReadWriteLock& operator=(const KReadWriteLock&) = delete;

    bool Lock(bool wait = true, bool exclusive = true, bool spin = false) override;
    void Unlock(bool exclusive = true) override;

    // Owners raise this before a shared acquisition that must not wait behind
    // writers and lower it after the matching release.
    void AddPriorityReader() { priorityReaders_.fetch_add(1, std::memory_order_acq_rel); }
    void RemovePriorityReader() { priorityReaders_.fetch_sub(1, std::memory_order_acq_rel); }

    // Observers for diagnostics and tests.
    int32_t WriteCount() const { return writeCount_.load(std::memory_order_acquire); }
    int32_t WaitingWriters() const { return waitingWriters_.load(std::memory_order_acquire); }
    uint64_t Writer() const { return writer_.load(std::memory_order_acquire); }
    int32_t ReaderThreadCount();

private:
    bool LockExclusive(bool wait, bool spin, uint64_t self);
    bool LockShared(bool wait, bool spin, uint64_t self);
    bool ReadersAllowWriter(uint64_t self) const;  // under the guard

    platform::PlatformSlimLock guard_{};
    KPointerCountList readers_;
    std::atomic<int32_t> writeCount_{0};
    std::atomic<int32_t> waitingWriters_{0};
    std::atomic<int32_t> priorityReaders_{0};
    std::atomic<uint64_t> writer_{0};
};
