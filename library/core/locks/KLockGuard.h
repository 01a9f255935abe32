#pragma once
// The scoped guard through which the framework takes its locks. It throws
// KException "Could not acquire lock." when Lock fails (only try-guards, with
// wait false, can meet that) and releases the hold when it goes out of scope.
#include "core/locks/KLock.h"

#include <cstdint>

class KLockGuard {
public:
    KLockGuard(KLock& lock, bool wait = true, bool exclusive = true) { Take(lock, wait, exclusive); }
    // A null lock gives an empty guard that holds nothing.
    static KLockGuard LockIfPresent(KLock* lock, bool wait = true, bool exclusive = true);
    ~KLockGuard() { Release(); }

    KLockGuard(KLockGuard&& other) noexcept : lock_(other.lock_), exclusive_(other.exclusive_) {
        other.lock_ = nullptr;
    }
    KLockGuard(const KLockGuard&) = delete;
    KLockGuard& operator=(const KLockGuard&) = delete;
    KLockGuard& operator=(KLockGuard&&) = delete;

    // Releases early; afterwards the guard holds nothing.
    void Release() {
        if (lock_) {
            KLock* lock = lock_;
            lock_ = nullptr;
            lock->Unlock(exclusive_);
        }
    }
    bool Holds() const { return lock_ != nullptr; }

private:
    KLockGuard() = default;
    void Take(KLock& lock, bool wait, bool exclusive) {
        if (!lock.Lock(wait, exclusive, false)) ThrowNotAcquired();
        lock_ = &lock;
        exclusive_ = exclusive;
    }
    [[noreturn]] static void ThrowNotAcquired();

    KLock* lock_ = nullptr;
    bool exclusive_ = false;  // handed back to Unlock
};
