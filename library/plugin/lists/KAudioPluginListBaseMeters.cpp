// How the list's modules' published gain reaches their slots' meters.
#include "plugin/lists/KAudioPluginListBase.h"

void KAudioPluginListBase::PublishGainSignal(KAudioPlugin& publisher, const float* const* signals, int32_t count,
                                             int32_t channels) {
    if (&publisher != this) gainPublished_ = true;
    KAudioPluginModuleHost::PublishGainSignal(publisher, signals, count, channels);
}
