#pragma once
// Recursive mutual exclusion: the holder may take it again and must release it
// as often. Readers and writers are not told apart. The operations are
// written here so that a caller holding the final type takes the lock in line.
#include "core/locks/KLock.h"
#include "platform/system/PlatformCriticalSection.h"

class KCriticalSectionLock : public KLock {
public:
    KCriticalSectionLock() = default;
    ~KCriticalSectionLock() = default;  // must not be held when destroyed
    KCriticalSectionLock(const KCriticalSectionLock&) = delete;
    KCriticalSectionLock& operator=(const KCriticalSectionLock&) = delete;

    // Exclusive and spin are ignored. With wait true this always succeeds.
    [[gnu::always_inline]] bool Lock(bool wait = true, bool /*exclusive*/ = true, bool /*spin*/ = false) override {
        if (wait) {
            section_.Enter();
            return true;
        }
        return section_.TryEnter();
    }
    [[gnu::always_inline]] void Unlock(bool /*exclusive*/ = true) override { section_.Leave(); }

private:
    platform::PlatformCriticalSection section_;
};

// The lock tried for a scope without waiting, through its final operations:
// the try and the release are in line, where KTryLockHold goes through the
// lock interface and releases out of line. For the audio thread's holds that
// every block tries.
class KCriticalSectionTryHold {
public:
    explicit KCriticalSectionTryHold(KCriticalSectionLock& lock)
        : lock_(lock), held_(lock.KCriticalSectionLock::Lock(false)) {}
    ~KCriticalSectionTryHold() {
        if (held_) lock_.KCriticalSectionLock::Unlock();
    }
    KCriticalSectionTryHold(const KCriticalSectionTryHold&) = delete;
    KCriticalSectionTryHold& operator=(const KCriticalSectionTryHold&) = delete;
    bool Held() const { return held_; }

private:
    KCriticalSectionLock& lock_;
    const bool held_;
};
