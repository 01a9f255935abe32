#pragma once
// One module of the modular container: owns the child plug-in and carries
// its routing over the grid's columns and the switches processing reads
// (enabled, mute, skip while bypassed), and the latency the last graph build
// found.
#include "plugin/base/KAudioPlugin.h"
#include "plugin/modular/KModuleRouting.h"

#include <cstdint>
#include <memory>

class KModularModuleSlot {
public:
    KModularModuleSlot(std::unique_ptr<KAudioPlugin> plugin, int32_t inputMode, int32_t outputMode,
                       int32_t columnCount);
    ~KModularModuleSlot();
    KModularModuleSlot(const KModularModuleSlot&) = delete;
    KModularModuleSlot& operator=(const KModularModuleSlot&) = delete;

    KAudioPlugin& Plugin() { return *plugin_; }
    KModuleRouting& Routing() { return routing_; }

    bool IsEnabled() const { return enabled_; }
    void SetEnabled(bool on) { enabled_ = on; }
    bool IsMuted() const { return mute_; }
    void SetMuted(bool on) { mute_ = on; }
    bool SkipsWhileBypassed() const { return bypassSkip_; }
    void SetSkipWhileBypassed(bool on) { bypassSkip_ = on; }
    int32_t GetLatency() const { return latency_; }
    void SetLatency(int32_t samples) { latency_ = samples; }

private:
    std::unique_ptr<KAudioPlugin> plugin_;
    KModuleRouting routing_;
    bool enabled_ = true;
    bool mute_ = false;
    bool bypassSkip_ = false;
    int32_t latency_ = 0;
};
