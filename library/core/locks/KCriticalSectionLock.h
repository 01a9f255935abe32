#pragma once
// Recursive mutual exclusion: the holder may take it again and must release it
// as often. Readers and writers are not told apart.
#include "core/locks/KLock.h"
#include "platform/system/PlatformCriticalSection.h"

class KCriticalSectionLock : public KLock {
public:
    KCriticalSectionLock() = default;
    ~KCriticalSectionLock() = default;  // must not be held when destroyed
    KCriticalSectionLock(const KCriticalSectionLock&) = delete;
    KCriticalSectionLock& operator=(const KCriticalSectionLock&) = delete;

    // Exclusive and spin are ignored. With wait true this always succeeds.
    bool Lock(bool wait = true, bool exclusive = true, bool spin = false) override;
    void Unlock(bool exclusive = true) override;

private:
    platform::PlatformCriticalSection section_;
};
