#pragma once
// The global event lock: a process-wide recursive lock around every change of
// the event system's lists, taken only while event locking is enabled (the
// framework globals enable it as the last step of starting and disable it as
// the first step of stopping). While disabled the event functions run
// without any lock.

void LockEvents();
void UnlockEvents();

void SetEventLockingEnabled(bool enabled);
bool IsEventLockingEnabled();

// LockEvents that reports whether it entered the lock, and the matching leave
// that does not look at the flag again (it may have changed meanwhile).
bool LockEventsIfEnabled();
void LeaveEventLock();

// LockEventsIfEnabled without waiting: true when the caller may go on, that
// is the lock was entered (entered set) or locking is disabled.
bool TryLockEventsIfEnabled(bool& entered);

// Brackets a scope with LockEvents / UnlockEvents.
class KEventLockHold {
public:
    KEventLockHold() : locked_(LockEventsIfEnabled()) {}
    ~KEventLockHold() {
        if (locked_) LeaveEventLock();
    }
    KEventLockHold(const KEventLockHold&) = delete;
    KEventLockHold& operator=(const KEventLockHold&) = delete;

private:
    bool locked_;
};

// The same without waiting: Acquired tells whether the scope may change the
// event system's lists (the lock entered, or locking disabled).
class KEventLockTry {
public:
    KEventLockTry() : acquired_(TryLockEventsIfEnabled(entered_)) {}
    ~KEventLockTry() {
        if (entered_) LeaveEventLock();
    }
    KEventLockTry(const KEventLockTry&) = delete;
    KEventLockTry& operator=(const KEventLockTry&) = delete;

    bool Acquired() const { return acquired_; }

private:
    bool entered_ = false;
    bool acquired_;
};
