#include "core/events/KEventLock.h"

#include "core/locks/KCriticalSectionLock.h"

#include <atomic>

namespace {
std::atomic<bool> gEventLocking{false};

KCriticalSectionLock& EventLock() {
    static KCriticalSectionLock lock;
    return lock;
}
}  // namespace

void LockEvents() {
    if (gEventLocking.load(std::memory_order_acquire)) EventLock().Lock(true, true, false);
}

void UnlockEvents() {
    if (gEventLocking.load(std::memory_order_acquire)) EventLock().Unlock(true);
}

void SetEventLockingEnabled(bool enabled) {
    if (enabled) EventLock();  // built before anyone can take it
    gEventLocking.store(enabled, std::memory_order_release);
}

bool IsEventLockingEnabled() { return gEventLocking.load(std::memory_order_acquire); }

bool LockEventsIfEnabled() {
    if (!gEventLocking.load(std::memory_order_acquire)) return false;
    EventLock().Lock(true, true, false);
    return true;
}

bool TryLockEventsIfEnabled(bool& entered) {
    entered = false;
    if (!gEventLocking.load(std::memory_order_acquire)) return true;
    entered = EventLock().Lock(false, true, false);
    return entered;
}

void LeaveEventLock() { EventLock().Unlock(true); }
