#pragma once
// The module slot of the ordered list: a module slot made from a registered
// module type, without routing, MIDI or bank state. Its "Enabled" switch is
// stored by the slot itself (never by a plug-in's parameter store); switching
// it, or a latency change of the module, makes the list announce a latency
// change, since the list's latency is the sum over its enabled modules.
#include "plugin/containers/KModuleSlot.h"
#include "plugin/modular/KModuleTypeRegistry.h"

class KAudioPluginWithFX;

class KListModuleSlot : public KModuleSlot {
public:
    // Builds the module through the type's factory (KException when it
    // gives none) and adopts it; the list appends the slot.
    KListModuleSlot(KAudioPluginWithFX& list, const KModuleType& type, const KString& name);

    const KModuleType& Type() const { return *GetType(); }

    // "Name" (the type name) and "FullName" (the instance name), always
    // written and read when present; "Enabled" written only when off; then
    // "Renamed" and "PluginSettings".
    void Store(KXmlNode& node, const KStoreContext& context);

    // The meters, then "Enabled", under the prefix.
    void AddHostParameters(KAudioPlugin& container, const KString& prefix) override;

private:
    void OnEnabledChanged(const KParameterEvent&);
    void OnModuleLatencyChanged(const KPluginEventPayload& payload);

    // The list, as the plug-in that announces its latency.
    KAudioPlugin& list_;
};
