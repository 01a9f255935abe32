#include "modules/dynamics/KVandrelMeters.h"

#include "core/locks/KTryLockHold.h"
#include "plugin/meters/KMeterFeed.h"

void KVandrelMeters::Connect(KVandrelMeter which, KMeterFeed* feed) {
    KTryLockHold hold(&displayLock_, true, true);
    feeds_[static_cast<size_t>(which)].store(feed, std::memory_order_release);
}

void KVandrelMeters::SetSignalReceiver(KVandrelSignalReceiver* receiver) {
    KTryLockHold hold(&displayLock_, true, true);
    receiver_.store(receiver, std::memory_order_release);
}

bool KVandrelMeters::HasConnection() const {
    for (const auto& f : feeds_)
        if (f.load(std::memory_order_acquire) != nullptr) return true;
    return false;
}

bool KVandrelMeters::WantsStageSignals() const {
    if (Connection(KVandrelMeter::GainReduction) != nullptr) return true;
    return (publishLevels_ || publishGains_) && receiver_.load(std::memory_order_acquire) != nullptr;
}

bool KVandrelMeters::Feed(const Block* blocks, int32_t blockCount, int32_t count, int32_t channels) {
    KTryLockHold hold(&displayLock_, false, true);
    if (hold.Failed()) return false;
    for (int32_t i = 0; i < blockCount; ++i) {
        KMeterFeed* feed = Connection(blocks[i].meter);
        if (feed != nullptr && blocks[i].channels != nullptr) feed->FeedChannels(blocks[i].channels, count, channels);
    }
    return true;
}

void KVandrelMeters::PublishLevels(const float* const* levels, int32_t count, int32_t channels) {
    if (!publishLevels_) return;
    KTryLockHold hold(&displayLock_, false, true);
    KVandrelSignalReceiver* r = receiver_.load(std::memory_order_acquire);
    if (!hold.Failed() && r != nullptr) r->PublishLevelSignal(levels, count, channels);
}

void KVandrelMeters::PublishGains(const float* const* gains, int32_t count, int32_t channels) {
    if (!publishGains_) return;
    KTryLockHold hold(&displayLock_, false, true);
    KVandrelSignalReceiver* r = receiver_.load(std::memory_order_acquire);
    if (!hold.Failed() && r != nullptr) r->PublishGainSignal(gains, count, channels);
}
