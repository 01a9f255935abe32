#include "core/locks/KCriticalSectionLock.h"

bool KCriticalSectionLock::Lock(bool wait, bool /*exclusive*/, bool /*spin*/) {
    if (wait) {
        section_.Enter();
        return true;
    }
    return section_.TryEnter();
}

void KCriticalSectionLock::Unlock(bool /*exclusive*/) { section_.Leave(); }
