#pragma once
// A scoped shared hold of a KLock, taken with waiting: a reader of state that
// a writer changes only under the lock held exclusively. A null lock holds
// nothing. Waiting never fails, so there is nothing to report.
#include "core/locks/KLock.h"

class KReadLockHold {
public:
    explicit KReadLockHold(KLock* lock) : lock_(lock) {
        if (lock_ != nullptr) lock_->Lock(true, false, false);
    }
    ~KReadLockHold() {
        if (lock_ != nullptr) lock_->Unlock(false);
    }
    KReadLockHold(const KReadLockHold&) = delete;
    KReadLockHold& operator=(const KReadLockHold&) = delete;

private:
    KLock* lock_;
};
