#include "modules/dynamics/KVandrelMeters.h"

#include "core/locks/KTryLockHold.h"
#include "plugin/meters/KMeterFeed.h"

void KVandrelMeters::Connect(KVandrelMeter which, KMeterFeed* feed) {
    KTryLockHold hold(&displayLock_, true, true);
    feeds_[static_cast<size_t>(which)] = feed;
}

void KVandrelMeters::SetSignalReceiver(KVandrelSignalReceiver* receiver) {
    KTryLockHold hold(&displayLock_, true, true);
    receiver_ = receiver;
}

bool KVandrelMeters::HasConnection() const {
    for (KMeterFeed* f : feeds_)
        if (f != nullptr) return true;
    return false;
}

bool KVandrelMeters::Feed(const Block* blocks, int32_t blockCount, int32_t count, int32_t channels) {
    KTryLockHold hold(&displayLock_, false, true);
    if (hold.Failed()) return false;
    for (int32_t i = 0; i < blockCount; ++i) {
        KMeterFeed* feed = feeds_[static_cast<size_t>(blocks[i].meter)];
        if (feed != nullptr && blocks[i].channels != nullptr) feed->FeedChannels(blocks[i].channels, count, channels);
    }
    return true;
}

void KVandrelMeters::PublishLevels(const float* const* levels, int32_t count, int32_t channels) {
    if (!publishLevels_) return;
    KTryLockHold hold(&displayLock_, false, true);
    if (!hold.Failed() && receiver_ != nullptr) receiver_->PublishLevelSignal(levels, count, channels);
}

void KVandrelMeters::PublishGains(const float* const* gains, int32_t count, int32_t channels) {
    if (!publishGains_) return;
    KTryLockHold hold(&displayLock_, false, true);
    if (!hold.Failed() && receiver_ != nullptr) receiver_->PublishGainSignal(gains, count, channels);
}
