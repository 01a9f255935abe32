#pragma once
// The parameter changes waiting to be recorded in the undo history. Any
// thread may report a change (the GUI thread for controls, the audio thread
// for MIDI controllers); only the thread that owns the history (the GUI
// thread, on its timer tick and before undo or redo) takes them out, so the
// history itself is touched by one thread. A bounded ring with a sequence
// word per cell: pushing and popping never lock and never allocate; a push
// into a full ring fails and the change is counted as lost.
//
// A cell keeps its sequence less its own index, so that a new ring (every
// cell's sequence its index) is all zeros: its cells are fresh pages that
// need no pass of their own and become resident only as changes are
// recorded (96 KB an instance, most of which no session ever writes).
#include <atomic>
#include <cstdint>

#include "core/memory/KUntouchedBlock.h"

struct KUndoChange {
    int32_t row;
    double oldValue;
    uint32_t time;  // milliseconds of the change
};

class KUndoChangeQueue {
public:
    static constexpr uint32_t kCapacity = 4096;

    KUndoChangeQueue();

    // Any thread; false when the ring is full.
    bool Push(const KUndoChange& change);
    // One consuming thread at a time; false when empty.
    bool Pop(KUndoChange& change);
    uint32_t LostCount() const { return lost_.load(std::memory_order_relaxed); }

private:
    // The change's fields laid out around the sequence word (taken through
    // std::atomic_ref): 24 bytes, not 32.
    struct Cell {
        uint32_t sequence;
        uint32_t time;
        int32_t row;
        double oldValue;
    };
    Cell& CellAt(uint32_t index) { return reinterpret_cast<Cell*>(cells_.get())[index]; }

    KUntouchedBlock cells_;
    alignas(64) std::atomic<uint32_t> head_{0};
    alignas(64) std::atomic<uint32_t> tail_{0};
    std::atomic<uint32_t> lost_{0};
};
