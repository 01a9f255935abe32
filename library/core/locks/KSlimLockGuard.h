#pragma once
// Guards of a slim lock: a pointer to a lock held exclusively, or null, and
// scoped holds that take the lock for their scope.
#include "platform/system/PlatformSlimLock.h"

// Releases the held lock (exclusive) and sets the guard to null; nothing when
// the guard holds none.
inline void ReleaseSRWLockGuard(platform::PlatformSlimLock*& guard) {
    if (guard) {
        guard->ReleaseExclusive();
        guard = nullptr;
    }
}

// Holds the lock exclusively for its scope; with take false it holds nothing
// (for callers that may already hold it).
class KSlimExclusiveHold {
public:
    explicit KSlimExclusiveHold(platform::PlatformSlimLock& lock, bool take = true) : lock_(take ? &lock : nullptr) {
        if (lock_ != nullptr) lock_->AcquireExclusive();
    }
    ~KSlimExclusiveHold() {
        if (lock_ != nullptr) lock_->ReleaseExclusive();
    }
    KSlimExclusiveHold(const KSlimExclusiveHold&) = delete;
    KSlimExclusiveHold& operator=(const KSlimExclusiveHold&) = delete;

private:
    platform::PlatformSlimLock* lock_;
};

// Holds the lock shared for its scope.
class KSlimSharedHold {
public:
    explicit KSlimSharedHold(platform::PlatformSlimLock& lock) : lock_(lock) { lock_.AcquireShared(); }
    ~KSlimSharedHold() { lock_.ReleaseShared(); }
    KSlimSharedHold(const KSlimSharedHold&) = delete;
    KSlimSharedHold& operator=(const KSlimSharedHold&) = delete;

private:
    platform::PlatformSlimLock& lock_;
};
