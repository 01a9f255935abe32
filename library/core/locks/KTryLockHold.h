#pragma once
// A scoped hold of a KLock that reports failure instead of throwing: the
// audio thread takes its owner's lock this way, without waiting (wait false)
// and without the allocation an exception would cost. A null lock holds
// nothing and counts as taken.
#include "core/locks/KLock.h"

class KTryLockHold {
public:
    KTryLockHold(KLock* lock, bool wait, bool exclusive) : lock_(lock), exclusive_(exclusive) {
        if (lock_ != nullptr && !lock_->Lock(wait, exclusive, false)) {
            lock_ = nullptr;
            failed_ = true;
        }
    }
    ~KTryLockHold() {
        if (lock_ != nullptr) lock_->Unlock(exclusive_);
    }
    KTryLockHold(const KTryLockHold&) = delete;
    KTryLockHold& operator=(const KTryLockHold&) = delete;

    // Only tried, for writing or for reading.
    static KTryLockHold TryExclusive(KLock* lock) { return KTryLockHold(lock, false, true); }
    static KTryLockHold TryShared(KLock* lock) { return KTryLockHold(lock, false, false); }

    // The hold outlives the scope: the lock stays taken, and whoever took it
    // releases it later through the lock (a pair of calls such as a block's
    // enter and leave).
    void Keep() { lock_ = nullptr; }

    // True when a lock was given and could not be taken.
    bool Failed() const { return failed_; }
    bool Held() const { return !failed_; }

private:
    KLock* lock_;
    bool exclusive_;
    bool failed_ = false;
};
