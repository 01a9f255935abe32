#pragma once
// The "Order" building block: an ordered module list under its own class
// name. The product runs its four compressor models in one.
#include "plugin/lists/KAudioPluginListBase.h"

class KOrder final : public KAudioPluginListBase {
public:
    KOrder();

    // No override of PublishLevelSignal can wait for a module's level here
    // (the class is final and has none): the level and its peak go to the
    // slot's detector meter straight, as the base's road through
    // PublishLevelSignal would take them.
    void PublishLevelSignalAndPeak(KAudioPlugin& publisher, const float* const* signals, int32_t count,
                                   int32_t channels, float peak) override;
    // For the same reason a module's level is taken only while its slot's
    // detector meter can be read: the meter is all it becomes here.
    bool TakesLevelSignalOf(KAudioPlugin& publisher) override {
        KModuleSlot* slot = FindSlot(publisher);
        return slot != nullptr && slot->DetectorRead();
    }
    // A module's gain is all its slot's reduction meter becomes here, too
    // (KAudioPluginListBase::PublishGainSignal feeds it and marks that the
    // block published one, which only the same meter's release reads).
    bool TakesGainSignalOf(KAudioPlugin& publisher) override {
        KModuleSlot* slot = FindSlot(publisher);
        return slot != nullptr && slot->ReductionRead();
    }
    // Both with the slot found once: every model's block asks. The running
    // module's slot answers in line; a search, and a look for the slot's
    // readers, are calls at the end (the usual answer keeps no frame).
    bool TakesGainOrLevelSignalOf(KAudioPlugin& publisher, bool gain, bool level) override {
        KModuleSlot* slot = RunningSlotOf(publisher);
        if (slot == nullptr) [[unlikely]]
            return TakesGainOrLevelSignalOfSearched(publisher, gain, level);
        return slot->GainOrLevelRead(gain, level);
    }

private:
    [[gnu::noinline]] bool TakesGainOrLevelSignalOfSearched(KAudioPlugin& publisher, bool gain, bool level);
};
