#include "hosts/aax/KAaxMidiQueue.h"

#include "core/locks/KTryLockHold.h"

KAaxMidiQueue::KAaxMidiQueue() : packets_(std::make_unique<AAX_CMidiPacket[]>(kCapacity)) {}

bool KAaxMidiQueue::Append(int32_t offset, const uint8_t message[4]) {
    const KTryLockHold hold = KTryLockHold::TryExclusive(&lock_);
    if (!hold.Held()) {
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
    return room;
}

void KAaxMidiQueue::Flush(AAX_IMIDINode* node) {
    const KTryLockHold hold = KTryLockHold::TryExclusive(&lock_);
    if (!hold.Held()) return;
    if (node != nullptr) {
        for (int32_t i = 0; i < count_; ++i) node->PostMIDIPacket(&packets_[static_cast<std::size_t>(i)]);
    }
    count_ = 0;
}
