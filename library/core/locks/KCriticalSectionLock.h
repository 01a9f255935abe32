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
    bool Lock(bool wait = true, bool /*exclusive*/ = true, bool /*spin*/ = false) override {
        if (wait) {
            section_.Enter();
            return true;
        }
        return section_.TryEnter();
    }
    void Unlock(bool /*exclusive*/ = true) override { section_.Leave(); }

private:
    platform::PlatformCriticalSection section_;
};
