#pragma once
// The container layer that can build modules by type name: a KAudioPluginWithFX
// with its own registry of module types (filled once, right after
// construction, and read without a lock afterwards) and the warnings its
// loads collect for the user.
#include "plugin/containers/KAudioPluginWithFX.h"
#include "plugin/modular/KModuleTypeRegistry.h"
#include "plugin/modular/KPluginLoadWarnings.h"

class KAudioPluginModuleHost : public KAudioPluginWithFX {
public:
    explicit KAudioPluginModuleHost(const KPluginConstruction& construction) : KAudioPluginWithFX(construction) {}

    KModuleTypeRegistry& Registry() { return registry_; }
    const KModuleTypeRegistry& Registry() const { return registry_; }
    KPluginLoadWarnings& LoadWarnings() { return loadWarnings_; }

private:
    KModuleTypeRegistry registry_;
    KPluginLoadWarnings loadWarnings_;
};
