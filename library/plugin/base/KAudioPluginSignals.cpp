// The published level and gain signals of a plug-in and the way they travel
// to its owner.
#include "core/locks/KCriticalSectionLock.h"
#include "plugin/base/KAudioPlugin.h"

void KAudioPlugin::PublishGainSignal(KAudioPlugin& /*publisher*/, const float* const* signals, int32_t count,
                                     int32_t channels) {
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
