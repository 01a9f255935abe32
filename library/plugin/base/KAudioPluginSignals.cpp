// The published level and gain signals of a plug-in and the way they travel
// to its owner.
#include "core/locks/KCriticalSectionLock.h"
#include "plugin/base/KAudioPlugin.h"

namespace {

// Out of line: only a plug-in whose owner reads its gain after the block
// keeps a copy.
[[gnu::noinline]] void KeepAndForwardGainSignal(KGainSignalOutputs& outputs, KAudioPlugin* parent,
                                                KAudioPlugin& publisher, const float* const* signals, int32_t count,
                                                int32_t channels) {
    outputs.Write(signals, count, channels);
    if (parent != nullptr) parent->PublishGainSignal(publisher, signals, count, channels);
}

}  // namespace

void KAudioPlugin::PublishGainSignal(KAudioPlugin& /*publisher*/, const float* const* signals, int32_t count,
                                     int32_t channels) {
    // The usual module keeps no copy and only forwards: both roads end in a
    // jump, so this one saves no registers on its way.
    if (gainSignalOutputs_.Channels() != 0) [[unlikely]]
        return KeepAndForwardGainSignal(gainSignalOutputs_, parent_, *this, signals, count, channels);
    gainSignalOutputs_.Write(signals, count, channels);
    if (parent_ != nullptr) parent_->PublishGainSignal(*this, signals, count, channels);
}

void KAudioPlugin::PublishLevelSignal(KAudioPlugin& /*publisher*/, const float* const* signals, int32_t count,
                                      int32_t channels) {
    if (parent_ == nullptr) return;
    // Never wait on the audio thread: a display being torn down skips this
    // block's level.
    const KCriticalSectionTryHold hold(displayLock_);
    if (hold.Held()) parent_->PublishLevelSignal(*this, signals, count, channels);
}

void KAudioPlugin::PublishLevelSignalAndPeak(KAudioPlugin& publisher, const float* const* signals, int32_t count,
                                             int32_t channels, float peak) {
    if (&publisher != this) return PublishLevelSignal(publisher, signals, count, channels);
    if (parent_ == nullptr) return;
    const KCriticalSectionTryHold hold(displayLock_);
    if (hold.Held()) parent_->PublishLevelSignalAndPeak(*this, signals, count, channels, peak);
}
