#include "plugin/hostparams/KMidiEventQueue.h"

void KMidiEventQueue::Add(int32_t position, const uint8_t message[4]) {
    if (count_ >= kMaxPending) count_ = 0;
    const uint32_t bytes = static_cast<uint32_t>(message[0]) | (static_cast<uint32_t>(message[1]) << 8) |
                           (static_cast<uint32_t>(message[2]) << 16) | (static_cast<uint32_t>(message[3]) << 24);
    entries_[static_cast<std::size_t>(count_++)] =
        (static_cast<uint64_t>(bytes) << 32) | static_cast<uint32_t>(position);
}
