#include "presets/groups/KPresetManagerPluginGroup.h"

#include <memory>

#include "plugin/base/KAudioPluginBase.h"
#include "plugin/parameters/kinds/KParameterGroup.h"

KPresetManagerPluginGroup::KPresetManagerPluginGroup(KParameterGroup& group, const KString& typeName, int32_t value)
    : groupPart_(group, value) {
    SetTarget(&groupPart_, typeName);
    SetCurrentPresetRecord(&group.CurrentPreset());
    if (KAudioPluginBase* owner = groupPart_.GetOwnerPlugin()) {
        if (const KPluginCreationContext* context = owner->GetCreationContext()) SetDataName(context->name);
    }
}

KPresetManagerPluginGroup::~KPresetManagerPluginGroup() = default;

KPresetManagerPluginGroup& KPresetManagerPluginGroup::Attach(KParameterGroup& group, const KString& typeName,
                                                             int32_t value) {
    auto manager = std::make_unique<KPresetManagerPluginGroup>(group, typeName, value);
    KPresetManagerPluginGroup& attached = *manager;
    group.SetPresetManager(std::move(manager));
    return attached;
}

int32_t AttachGroupPresetManagers(KAudioPluginBase& plugin) {
    int32_t attached = 0;
    for (int32_t i = 0; i < plugin.GetParameterCount(); ++i) {
        KParameter* parameter = plugin.GetParameter(i);
        if (parameter->GetType() != KParameterBase::kGroup) continue;
        auto* group = static_cast<KParameterGroup*>(parameter);
        if (!group->HasGroupPresets() || group->GetPresetManager() != nullptr) continue;
        KPresetManagerPluginGroup::Attach(*group, group->GetPresetTypeName(), group->GetPresetValue());
        ++attached;
    }
    return attached;
}
