#pragma once
// The block's queue of incoming MIDI: entries of a sample offset (relative to
// the current sub-block start) and four message bytes, in arrival order until
// the scheduler sorts them. Its room is fixed when it is made, so scheduling
// and taking events never allocate; when it is full the queue is emptied
// before the next event is added, so a flood loses the older events.
#include <array>
#include <cstdint>

#include "core/memory/KUntouchedBlock.h"

struct KMIDIQueueEntry {
    int32_t offset;
    std::array<uint8_t, 4> message;
};

class KMIDIEventQueue {
public:
    // The queue holds at most this many events.
    static constexpr int32_t kCapacity = 1025;

    KMIDIEventQueue();

    // Appends an event; with kCapacity events pending the queue is emptied first.
    void Push(int32_t offset, const uint8_t* message);
    void Clear() { count_ = 0; }
    int32_t Count() const { return count_; }
    bool Empty() const { return count_ == 0; }
    const KMIDIQueueEntry& operator[](int32_t i) const { return Entries()[i]; }

    // Stable insertion sort by offset (equal offsets keep their arrival order).
    void Sort();
    // The first offset of 1 or more, or -1 when there is none (after Sort).
    int32_t NextPositiveOffset() const;
    // Removes the first n entries, keeping the order of the rest, and lowers
    // every remaining offset by shift.
    void Consume(int32_t n, int32_t shift);

private:
    KMIDIQueueEntry* Entries() const { return reinterpret_cast<KMIDIQueueEntry*>(room_.get()); }

    // Pages of its own, written only as events are queued: most plug-ins of a
    // tree never queue one.
    KUntouchedBlock room_;
    int32_t count_ = 0;
};
