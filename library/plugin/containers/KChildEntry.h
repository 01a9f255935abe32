#pragma once
// How a container enters a child on a context path: the child's first lock
// is only tried (a busy child is left out, never waited for), then its
// second lock is taken, waiting; both are released when the entry ends,
// second first.
#include "plugin/base/KAudioPlugin.h"

class KChildEntry {
public:
    explicit KChildEntry(KAudioPlugin& child) : child_(child) {
        first_ = child_.ProcessingLock().Lock(false, false, false);
        if (first_) second_ = child_.StateLock().Lock(true, false, false);
    }
    ~KChildEntry() {
        if (second_) child_.StateLock().Unlock(false);
        if (first_) child_.ProcessingLock().Unlock(false);
    }
    KChildEntry(const KChildEntry&) = delete;
    KChildEntry& operator=(const KChildEntry&) = delete;

    bool Entered() const { return first_ && second_; }

private:
    KAudioPlugin& child_;
    bool first_ = false;
    bool second_ = false;
};
