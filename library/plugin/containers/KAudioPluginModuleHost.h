#pragma once
// The container layer that can build modules by type name: a KAudioPluginWithFX
// with its own registry of module types (filled once, right after
// construction, and read without a lock afterwards) and the processor
// queries through which note handling walks the modules. The ordered list
// answers them with its slots; a grid answers from its own processors.
#include "plugin/containers/KAudioPluginWithFX.h"
#include "plugin/midi/KMIDINoteEvent.h"
#include "plugin/modular/KModuleTypeRegistry.h"

class KAudioPluginModuleHost : public KAudioPluginWithFX {
public:
    explicit KAudioPluginModuleHost(const KPluginConstruction& construction) : KAudioPluginWithFX(construction) {}

    KModuleTypeRegistry& Registry() { return registry_; }
    const KModuleTypeRegistry& Registry() const { return registry_; }

    virtual int32_t GetProcessorCount() const { return GetSlotCount(); }
    virtual KModuleSlot* GetProcessorSection(int32_t index) const { return GetSlot(index); }
    virtual bool AcceptsNote(int32_t, const KMIDINoteEvent&) const { return true; }

private:
    KModuleTypeRegistry registry_;
};
