#include "core/events/KEventLock.h"

#include "core/locks/KCriticalSectionLock.h"

#include <atomic>

namespace {
std::atomic<bool> gEventLocking{false};

// At namespace scope: no guard check on every call, as a function-local
// static would make. Its initial state is all zero, so it is ready before
// its initializer runs; locking is enabled only after static start-up.
KCriticalSectionLock gEventLock;

KCriticalSectionLock& EventLock() { return gEventLock; }
}  // namespace

void LockEvents() {
    if (gEventLocking.load(std::memory_order_acquire)) EventLock().Enter();
}

void UnlockEvents() {
    if (gEventLocking.load(std::memory_order_acquire)) EventLock().Leave();
}

void SetEventLockingEnabled(bool enabled) { gEventLocking.store(enabled, std::memory_order_release); }

bool IsEventLockingEnabled() { return gEventLocking.load(std::memory_order_acquire); }

bool LockEventsIfEnabled() {
    if (!gEventLocking.load(std::memory_order_acquire)) return false;
    EventLock().Enter();
    return true;
}

bool TryLockEventsIfEnabled(bool& entered) {
    entered = false;
    if (!gEventLocking.load(std::memory_order_acquire)) return true;
    entered = EventLock().TryEnter();
    return entered;
}

void LeaveEventLock() { EventLock().Leave(); }
