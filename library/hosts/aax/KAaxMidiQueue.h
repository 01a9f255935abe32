#pragma once
// The AAX adapter's queue of MIDI packets the plug-in produces during a
// block, bounded and allocated once: the audio thread appends and flushes
// without allocating and without waiting (a busy lock drops the packet, or
// keeps the queue for the next block); a full queue drops further packets
// and counts them instead of growing on the audio thread.
#include "core/locks/KCriticalSectionLock.h"
#include "platform/aax/AaxMidi.h"

#include <atomic>
#include <cstdint>
#include <memory>

class KAaxMidiQueue {
public:
    // More packets than one block of any plug-in produces.
    static constexpr int32_t kCapacity = 1024;

    KAaxMidiQueue();
    KAaxMidiQueue(const KAaxMidiQueue&) = delete;
    KAaxMidiQueue& operator=(const KAaxMidiQueue&) = delete;

    // Queues a packet of length 4 with the immediate flag 0; false when dropped.
    bool Append(int32_t offset, const uint8_t message[4]);
    // Posts every queued packet in queue order to the node (none for a null
    // node) and empties the queue. A busy lock keeps the packets queued.
    void Flush(AAX_IMIDINode* node);
    int32_t Count() const { return count_; }
    uint32_t Dropped() const { return dropped_.load(std::memory_order_relaxed); }

private:
    KCriticalSectionLock lock_;
    std::unique_ptr<AAX_CMidiPacket[]> packets_;
    int32_t count_ = 0;
    std::atomic<uint32_t> dropped_{0};
};
