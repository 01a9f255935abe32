#include "plugin/midi/KMIDIEventQueue.h"

#include <algorithm>

// Only entries below the count are ever read.
KMIDIEventQueue::KMIDIEventQueue() : room_(KUntouchedBlock::Pages(sizeof(KMIDIQueueEntry) * kCapacity)) {}

void KMIDIEventQueue::Push(int32_t offset, const uint8_t* message) {
    if (count_ >= kCapacity) count_ = 0;
    Entries()[static_cast<std::size_t>(count_++)] = {offset, {message[0], message[1], message[2], message[3]}};
}

void KMIDIEventQueue::Sort() {
    // Nearly always sorted already: insertion sort is linear then.
    for (int32_t i = 1; i < count_; ++i) {
        const KMIDIQueueEntry e = Entries()[static_cast<std::size_t>(i)];
        int32_t j = i - 1;
        while (j >= 0 && Entries()[static_cast<std::size_t>(j)].offset > e.offset) {
            Entries()[static_cast<std::size_t>(j + 1)] = Entries()[static_cast<std::size_t>(j)];
            --j;
        }
        Entries()[static_cast<std::size_t>(j + 1)] = e;
    }
}

int32_t KMIDIEventQueue::NextPositiveOffset() const {
    for (int32_t i = 0; i < count_; ++i) {
        if (Entries()[static_cast<std::size_t>(i)].offset >= 1) return Entries()[static_cast<std::size_t>(i)].offset;
    }
    return -1;
}

void KMIDIEventQueue::Consume(int32_t n, int32_t shift) {
    n = std::clamp(n, 0, count_);
    for (int32_t i = n; i < count_; ++i) {
        KMIDIQueueEntry& e = Entries()[static_cast<std::size_t>(i - n)];
        e = Entries()[static_cast<std::size_t>(i)];
        e.offset -= shift;
    }
    count_ -= n;
}
