#pragma once
// The per-instance global settings that the set-up and the block road read
// ("AGC", "Limiter", "AuditionDifference", "SmartBypass",
// "RandomizerCompensation", "EnableLatencyReporting", "SleepOnSilence") and
// the sixteen global MIDI controller slots ("MC1" to "MC16": the controller
// numbers that controllers with source 135 + k refer to; 135 matches none), with
// the defaults a new plug-in starts from. The state store saves them with the
// instance, never with presets.
#include <cstdint>

struct KGlobalSettings {
    static constexpr int32_t kControllerSlotCount = 16;
    static constexpr int32_t kNoController = 135;
    static constexpr int32_t DefaultControllerSlot(int32_t k) {
        return k == 0 ? 1 : k == 1 ? 2 : k == 2 ? 11 : kNoController;
    }

    bool agc = false;
    bool limiter = false;
    bool auditionDifference = false;
    bool smartBypass = true;
    bool randomizerCompensation = true;
    bool enableLatencyReporting = true;
    bool sleepOnSilence = true;
    bool midiThru = false;  // the "MIDIThru" engine option
    int32_t controllerSlots[kControllerSlotCount] = {1,   2,   11,  135, 135, 135, 135, 135,
                                                     135, 135, 135, 135, 135, 135, 135, 135};
};
