#include "modules/dynamics/KVandrelMeters.h"

#include "core/locks/KTryLockHold.h"
#include "plugin/base/KAudioPlugin.h"
#include "plugin/meters/KMeterFeed.h"

void KVandrelMeters::Connect(KVandrelMeter which, KMeterFeed* feed) {
    KTryLockHold hold(&engine_.DisplayLock(), true, true);
    feeds_[static_cast<size_t>(which)].store(feed, std::memory_order_release);
}

bool KVandrelMeters::HasConnection() const {
    for (const auto& f : feeds_)
        if (f.load(std::memory_order_acquire) != nullptr) return true;
    return false;
}

bool KVandrelMeters::WantsStageSignals() const {
    if (Connection(KVandrelMeter::GainReduction) != nullptr) return true;
    const KPluginOptions& o = engine_.Options();
    if (!o.publishLevelSignals && !o.publishGainSignals) return false;
    return engine_.GetParent() != nullptr || engine_.GainSignalOutputs().Channels() > 0;
}

bool KVandrelMeters::Feed(const Block* blocks, int32_t blockCount, int32_t count, int32_t channels) {
    KTryLockHold hold(&engine_.DisplayLock(), false, true);
    if (hold.Failed()) return false;
    for (int32_t i = 0; i < blockCount; ++i) {
        KMeterFeed* feed = Connection(blocks[i].meter);
        if (feed != nullptr && blocks[i].channels != nullptr) feed->FeedChannels(blocks[i].channels, count, channels);
    }
    return true;
}

void KVandrelMeters::PublishLevels(const float* const* levels, int32_t count, int32_t channels) {
    if (engine_.Options().publishLevelSignals) engine_.PublishLevelSignal(engine_, levels, count, channels);
}

void KVandrelMeters::PublishGains(const float* const* gains, int32_t count, int32_t channels) {
    if (engine_.Options().publishGainSignals) engine_.PublishGainSignal(engine_, gains, count, channels);
}
