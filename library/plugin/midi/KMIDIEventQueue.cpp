#include "plugin/midi/KMIDIEventQueue.h"

#include <algorithm>

// Left unwritten: only entries below the count are ever read, and most
// plug-ins of a tree never queue an event.
KMIDIEventQueue::KMIDIEventQueue() : entries_(std::make_unique_for_overwrite<KMIDIQueueEntry[]>(kCapacity)) {}

void KMIDIEventQueue::Push(int32_t offset, const uint8_t* message) {
    if (count_ >= kCapacity) count_ = 0;
    entries_[static_cast<std::size_t>(count_++)] = {offset, {message[0], message[1], message[2], message[3]}};
}

void KMIDIEventQueue::Sort() {
    // Nearly always sorted already: insertion sort is linear then.
    for (int32_t i = 1; i < count_; ++i) {
        const KMIDIQueueEntry e = entries_[static_cast<std::size_t>(i)];
        int32_t j = i - 1;
        while (j >= 0 && entries_[static_cast<std::size_t>(j)].offset > e.offset) {
            entries_[static_cast<std::size_t>(j + 1)] = entries_[static_cast<std::size_t>(j)];
            --j;
        }
        entries_[static_cast<std::size_t>(j + 1)] = e;
    }
}

int32_t KMIDIEventQueue::NextPositiveOffset() const {
    for (int32_t i = 0; i < count_; ++i) {
        if (entries_[static_cast<std::size_t>(i)].offset >= 1) return entries_[static_cast<std::size_t>(i)].offset;
    }
    return -1;
}

void KMIDIEventQueue::Consume(int32_t n, int32_t shift) {
    n = std::clamp(n, 0, count_);
    for (int32_t i = n; i < count_; ++i) {
        KMIDIQueueEntry& e = entries_[static_cast<std::size_t>(i - n)];
        e = entries_[static_cast<std::size_t>(i)];
        e.offset -= shift;
    }
    count_ -= n;
}
