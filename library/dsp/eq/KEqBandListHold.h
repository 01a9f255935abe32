#pragma once
// A scoped hold of a band EQ's band list for code away from the audio thread
// (the EQ's graph): reading holds the band list lock shared, editing holds it
// exclusively, so that a cascade rebuild on the audio thread never reads a
// band half changed. The lock is the one the last rebuild handed to the EQ's
// graph; before any rebuild did, nothing is locked. Both wait for the lock;
// the audio thread never does (its blocks pass through while an edit holds
// it, its rebuild tries again at the next block). Ending an edit sets the
// EQ's settings-changed mark, so the next block rebuilds from the new values.
// A lock that cannot be taken throws KException ("Could not acquire lock.").
#include "core/locks/KTryLockHold.h"

class KEqShapeProcessor;

enum class KEqBandAccess { Read, Edit };

class KEqBandListHold {
public:
    KEqBandListHold(KEqShapeProcessor& eq, KEqBandAccess access);
    ~KEqBandListHold();
    KEqBandListHold(const KEqBandListHold&) = delete;
    KEqBandListHold& operator=(const KEqBandListHold&) = delete;

private:
    KEqShapeProcessor& eq_;
    bool edit_;
    KTryLockHold hold_;
};
