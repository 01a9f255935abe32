// How the list's modules' published gain and level reach their slots' meters.
#include "plugin/lists/KAudioPluginListBase.h"

#include <utility>

void KAudioPluginListBase::PublishGainSignal(KAudioPlugin& publisher, const float* const* signals, int32_t count,
                                             int32_t channels) {
    if (&publisher != this) gainPublished_ = true;
    if (runningSlot_ != nullptr && &runningSlot_->Module() == &publisher) {
        runningSlot_->UpdateGainReduction(signals, count, channels);
        return;
    }
    KAudioPluginModuleHost::PublishGainSignal(publisher, signals, count, channels);
}

void KAudioPluginListBase::PublishLevelSignal(KAudioPlugin& publisher, const float* const* signals, int32_t count,
                                              int32_t channels) {
    // Once: a level that arrives without its peak is measured.
    const float peak = std::exchange(runningPeak_, __builtin_nanf(""));
    if (runningSlot_ != nullptr && &runningSlot_->Module() == &publisher) {
        runningSlot_->UpdateDetector(signals, count, channels, peak);
        return;
    }
    KAudioPluginModuleHost::PublishLevelSignal(publisher, signals, count, channels);
}

void KAudioPluginListBase::PublishLevelSignalAndPeak(KAudioPlugin& publisher, const float* const* signals,
                                                     int32_t count, int32_t channels, float peak) {
    if (runningSlot_ == nullptr || &runningSlot_->Module() != &publisher)
        return KAudioPluginModuleHost::PublishLevelSignalAndPeak(publisher, signals, count, channels, peak);
    runningPeak_ = peak;
    PublishLevelSignal(publisher, signals, count, channels);
    runningPeak_ = __builtin_nanf("");
}

void KAudioPluginListBase::ReleaseUnpublishedGain(KModuleSlot& slot, int32_t count) {
    if (!gainPublished_ && slot.Module().Options().publishGainSignals) slot.UpdateGainReduction(nullptr, count, 0);
}
