#pragma once
// Host parameter changes that met the plug-in's locks busy on a thread that
// never waits for them (a host's audio thread while a save or set-up holds
// the plug-in): kept in the order they came and applied, oldest first, by
// the next change or block that has the locks.
//
// Threads: Push from any number of host threads at once, without a lock or
// a heap call; Take from one thread at a time (the plug-in's parameter lock
// holder). The room is fixed (a KSequencedRing, its pages resident only as
// changes are held): a change beyond it is not kept, and is counted (Lost).
#include "core/containers/KSequencedRing.h"

#include <cstdint>

class KHeldParameterChanges {
public:
    // A host sets each value once a block at most: this holds every value
    // of a plug-in of 16 parameters for 64 blocks (85 ms at 64 samples and
    // 48 kHz), more than a save or set-up holds the locks.
    static constexpr uint32_t kCapacity = 1024;

    struct Change {
        int32_t offset;
        int32_t row;
        double value;
    };

    // False (and counted) when the room is full.
    bool Push(const Change& change) { return ring_.Push(change); }
    // The oldest change, if any.
    bool Take(Change& change) { return ring_.Pop(change); }
    bool Empty() const { return ring_.Empty(); }
    // Changes that found the room full since construction.
    int64_t Lost() const { return ring_.LostCount(); }

private:
    KSequencedRing<Change, kCapacity> ring_;
};
