#pragma once
// KPresetManagerPluginGroupBase: the target of a group head's preset manager.
// A group preset holds the group's section of the owner plug-in's parameters
// (the head and the parameters after it, as the owner's StoreSection writes
// them). Saving and loading run under the owner's parameter, processing and
// state locks, in the order of every state load, so that the audio thread
// never sees a section half read.
#include <cstdint>

#include "plugin/presets/KPresetObject.h"

class KParameterGroup;
class KAudioPluginBase;

class KPresetManagerPluginGroupBase : public KPresetObject {
public:
    KPresetManagerPluginGroupBase(KParameterGroup& group, int32_t value) : group_(&group), value_(value) {}

    // False without an owner plug-in or when the base declined the name;
    // otherwise the owner's StoreSection result.
    bool SavePreset(KXmlNode& node, int32_t count, bool silent, const KString& name) override;
    // False without an owner plug-in. The owner's StoreSection reads the
    // section; a failure gives false (any foreign exception is reported).
    // AfterLoad and AfterLoadEditor run in every case. Never throws.
    bool LoadPreset(KXmlNode& node) override;

    KParameterGroup& GetGroup() const { return *group_; }
    int32_t GetValue() const { return value_; }
    // The plug-in that owns the group's parameters, or null.
    KAudioPluginBase* GetOwnerPlugin() const;

private:
    KParameterGroup* group_;
    int32_t value_;
};
