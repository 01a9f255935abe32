#pragma once
// The MIDI events queued for the coming block: 64-bit entries, the four
// message bytes (first byte lowest) in the high half and the position in
// processing samples in the low half. At most 1025 events wait; one more
// empties the queue first. The storage is made once, so queuing never
// allocates. The block's sub-block scheduler sorts, delivers and empties it.
#include <cstdint>
#include <vector>

class KMidiEventQueue {
public:
    static constexpr int32_t kMaxPending = 1025;

    KMidiEventQueue() : entries_(2048) {}

    // Appends (emptying the queue first when kMaxPending events wait).
    void Add(int32_t position, const uint8_t message[4]);
    void Clear() { count_ = 0; }
    int32_t Count() const { return count_; }
    uint64_t* Entries() { return entries_.data(); }
    const uint64_t* Entries() const { return entries_.data(); }
    // Sets the count after the scheduler removed delivered entries.
    void SetCount(int32_t count) { count_ = count; }

    static int32_t PositionOf(uint64_t entry) { return static_cast<int32_t>(static_cast<uint32_t>(entry)); }
    static uint32_t MessageOf(uint64_t entry) { return static_cast<uint32_t>(entry >> 32); }

private:
    std::vector<uint64_t> entries_;
    int32_t count_ = 0;
};
