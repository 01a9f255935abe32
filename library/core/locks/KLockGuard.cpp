#include "core/locks/KLockGuard.h"

#include "core/errors/KException.h"

KLockGuard KLockGuard::LockIfPresent(KLock* lock, bool wait, bool exclusive) {
    KLockGuard guard;
    if (lock) guard.Take(*lock, wait, exclusive);
    return guard;
}

void KLockGuard::ThrowNotAcquired() { throw KException(KString("Could not acquire lock."), KException::General); }
