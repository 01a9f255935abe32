#pragma once
// The container layer that can build modules by type name: a KAudioPluginWithFX
// with its own registry of module types (filled once, right after
// construction, and read without a lock afterwards) and the warnings its
// loads collect for the user, in the record the whole plug-in tree shares,
// so that a nested container's problems reach the top plug-in's report.
#include "plugin/base/KPluginLoadWarnings.h"
#include "plugin/containers/KAudioPluginWithFX.h"
#include "plugin/modular/KModuleTypeRegistry.h"

class KAudioPluginModuleHost : public KAudioPluginWithFX {
public:
    explicit KAudioPluginModuleHost(const KPluginConstruction& construction) : KAudioPluginWithFX(construction) {}

    KModuleTypeRegistry& Registry() { return registry_; }
    const KModuleTypeRegistry& Registry() const { return registry_; }
    KPluginLoadWarnings& LoadWarnings() { return TopContext().loadWarnings; }

private:
    KModuleTypeRegistry registry_;
};
