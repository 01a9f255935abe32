#pragma once
// KPresetManagerPluginGroup: the preset manager of a group head (the
// dynamics engine's follower and saturator panels have one each). It is
// bound to its group part, keeps the group's own current-preset record as
// its current preset, and is owned by the group once attached.
#include <cstdint>

#include "presets/groups/KPresetManagerPluginGroupBase.h"
#include "presets/manager/KPresetManager.h"

class KAudioPluginBase;

class KPresetManagerPluginGroup : public KPresetManager {
public:
    KPresetManagerPluginGroup(KParameterGroup& group, const KString& typeName, int32_t value);
    ~KPresetManagerPluginGroup() override;

    // Builds a manager of that type for the group and installs it as the
    // group's preset manager (destroying the one it had); the group owns it.
    static KPresetManagerPluginGroup& Attach(KParameterGroup& group, const KString& typeName, int32_t value);

    KPresetManagerPluginGroupBase& GroupPart() { return groupPart_; }

private:
    KPresetManagerPluginGroupBase groupPart_;
};

// Attaches a manager to every group head of the plug-in's parameter list that
// was given group presets and has none yet; the preset files go to the data
// folder of the plug-in's product. Returns how many were attached.
int32_t AttachGroupPresetManagers(KAudioPluginBase& plugin);
