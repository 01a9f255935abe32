#include "plugin/product/entry/CreateVexholt.h"

#include "plugin/product/plugin/CustomPlugin.h"
#include "plugin/product/presets/KFactoryPresets.h"

std::unique_ptr<KAudioPlugin> CreateVexholt(const KString& name) {
    auto plugin = std::make_unique<CustomPlugin>(
        kProductPluginDefinition, name.IsEmpty() ? KString::FromLatin1(CustomPlugin::kCreationName) : name);
    plugin->SetFactoryPresets(&kProductFactoryPresets);
    return plugin;
}

std::unique_ptr<KAudioPlugin> CreateVexholt() {
    return CreateVexholt(KString::FromLatin1(CustomPlugin::kCreationName));
}
