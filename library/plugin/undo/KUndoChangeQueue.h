#pragma once
// The parameter changes waiting to be recorded in the undo history. Any
// thread may report a change (the GUI thread for controls, the audio thread
// for MIDI controllers); only the thread that owns the history (the GUI
// thread, on its timer tick and before undo or redo) takes them out, so the
// history itself is touched by one thread. A KSequencedRing: pushing and
// popping never lock and never allocate; a push into a full ring fails and
// the change is counted as lost. Its pages become resident only as changes
// are recorded (96 KB an instance, most of which no session ever writes).
#include "core/containers/KSequencedRing.h"

#include <cstdint>

struct KUndoChange {
    int32_t row;
    double oldValue;
    uint32_t time;  // milliseconds of the change
};

class KUndoChangeQueue {
public:
    static constexpr uint32_t kCapacity = 4096;

    // Any thread; false when the ring is full.
    bool Push(const KUndoChange& change) { return ring_.Push(Packed{change.time, change.row, change.oldValue}); }
    // One consuming thread at a time; false when empty.
    bool Pop(KUndoChange& change) {
        Packed packed{};
        if (!ring_.Pop(packed)) return false;
        change = KUndoChange{packed.row, packed.oldValue, packed.time};
        return true;
    }
    uint32_t LostCount() const { return ring_.LostCount(); }

private:
    // The change's fields in 16 bytes: with the ring's sequence word a cell
    // is 24 bytes, not 32.
    struct Packed {
        uint32_t time;
        int32_t row;
        double oldValue;
    };
    KSequencedRing<Packed, kCapacity> ring_;
};
