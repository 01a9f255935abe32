#pragma once
// How a container enters a child on a context path: the child's first lock
// is only tried (a busy child is left out, never waited for), then its
// second lock is taken, waiting; both are released when the entry ends,
// second first.
#include "core/locks/KReadLockHold.h"
#include "core/locks/KTryLockHold.h"
#include "plugin/base/KAudioPlugin.h"

class KChildEntry {
public:
    explicit KChildEntry(KAudioPlugin& child)
        : first_(KTryLockHold::TryShared(&child.ProcessingLock())),
          second_(first_.Held() ? &child.StateLock() : nullptr) {}
    KChildEntry(const KChildEntry&) = delete;
    KChildEntry& operator=(const KChildEntry&) = delete;

    bool Entered() const { return first_.Held(); }

private:
    // Released in the reverse order: the second first.
    KTryLockHold first_;
    KReadLockHold second_;
};
