#include "modules/dynamics/KVandrelMeters.h"

#include "core/locks/KTryLockHold.h"
#include "plugin/base/KAudioPlugin.h"
#include "plugin/meters/KMeterFeed.h"

void KVandrelMeters::Connect(KVandrelMeter which, KMeterFeed* feed) {
    KTryLockHold hold(&engine_.DisplayLock(), true, true);
    feeds_[static_cast<size_t>(which)].store(feed, std::memory_order_release);
    // Within the same hold: a block that finds the feed but not yet the flag
    // could not have fed it anyway (it only tries the lock held here).
    bool any = false;
    for (const auto& f : feeds_) any = any || f.load(std::memory_order_relaxed) != nullptr;
    connected_.store(any, std::memory_order_release);
}

bool KVandrelMeters::WantsStageSignals() const {
    if (Connection(KVandrelMeter::GainReduction) != nullptr) return true;
    const KPluginOptions& o = engine_.Options();
    if (!o.publishLevelSignals && !o.publishGainSignals) return false;
    if (engine_.GainSignalOutputs().Channels() > 0) return true;
    // The owner's answers: a list takes neither while their meters are unread.
    KAudioPlugin* const owner = engine_.GetParent();
    return owner != nullptr && owner->TakesGainOrLevelSignalOf(engine_, o.publishGainSignals, o.publishLevelSignals);
}

bool KVandrelMeters::WantsStageLevels() const {
    // PublishLevelSignalAndPeak hands the level to the owner alone.
    KAudioPlugin* const owner = engine_.GetParent();
    return engine_.Options().publishLevelSignals && owner != nullptr && owner->TakesLevelSignalOf(engine_);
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

void KVandrelMeters::PublishLevels(const float* const* levels, int32_t count, int32_t channels, float peak) {
    if (engine_.Options().publishLevelSignals)
        engine_.PublishLevelSignalAndPeak(engine_, levels, count, channels, peak);
}

void KVandrelMeters::PublishGains(const float* const* gains, int32_t count, int32_t channels) {
    if (engine_.Options().publishGainSignals) engine_.PublishGainSignal(engine_, gains, count, channels);
}
