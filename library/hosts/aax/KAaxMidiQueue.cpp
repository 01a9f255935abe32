#include "hosts/aax/KAaxMidiQueue.h"

KAaxMidiQueue::KAaxMidiQueue() : packets_(std::make_unique<AAX_CMidiPacket[]>(kCapacity)) {}

bool KAaxMidiQueue::Append(int32_t offset, const uint8_t message[4]) {
    if (!lock_.Lock(false, true, false)) {
        dropped_.fetch_add(1, std::memory_order_relaxed);
        return false;
    }
    const bool room = count_ < kCapacity;
    if (room) {
        AAX_CMidiPacket& p = packets_[static_cast<std::size_t>(count_++)];
        p.mTimestamp = static_cast<uint32_t>(offset);
        p.mLength = 4;
        for (int i = 0; i < 4; ++i) p.mData[i] = message[i];
        p.mIsImmediate = 0;
    } else {
        dropped_.fetch_add(1, std::memory_order_relaxed);
    }
    lock_.Unlock(true);
    return room;
}

void KAaxMidiQueue::Flush(AAX_IMIDINode* node) {
    if (!lock_.Lock(false, true, false)) return;
    if (node != nullptr) {
        for (int32_t i = 0; i < count_; ++i) node->PostMIDIPacket(&packets_[static_cast<std::size_t>(i)]);
    }
    count_ = 0;
    lock_.Unlock(true);
}
