#include "core/locks/KLockGuard.h"

#include "core/errors/KException.h"

KLockGuard::KLockGuard(KLock& lock, bool wait, bool exclusive) { Take(lock, wait, exclusive); }

KLockGuard KLockGuard::LockIfPresent(KLock* lock, bool wait, bool exclusive) {
    KLockGuard guard;
    if (lock) guard.Take(*lock, wait, exclusive);
    return guard;
}

void KLockGuard::Take(KLock& lock, bool wait, bool exclusive) {
    if (!lock.Lock(wait, exclusive, false)) throw KException(KString("Could not acquire lock."), KException::General);
    lock_ = &lock;
    exclusive_ = exclusive;
}
