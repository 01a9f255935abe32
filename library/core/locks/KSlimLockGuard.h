#pragma once
// A guard that is one pointer to a slim lock held exclusively, or null.
#include "platform/system/PlatformSlimLock.h"

// Releases the held lock (exclusive) and sets the guard to null; nothing when
// the guard holds none.
inline void ReleaseSRWLockGuard(platform::PlatformSlimLock*& guard) {
    if (guard) {
        guard->ReleaseExclusive();
        guard = nullptr;
    }
}
