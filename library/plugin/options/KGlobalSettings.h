#pragma once
// The per-instance global settings that the set-up and the block road read
// ("AGC", "Limiter", "AuditionDifference", "SmartBypass",
// "RandomizerCompensation", "EnableLatencyReporting", "SleepOnSilence"), with
// the defaults a new plug-in starts from. The state store saves them with the
// instance, never with presets.
struct KGlobalSettings {
    bool agc = false;
    bool limiter = false;
    bool auditionDifference = false;
    bool smartBypass = true;
    bool randomizerCompensation = true;
    bool enableLatencyReporting = true;
    bool sleepOnSilence = true;
};
