#include "plugin/product/entry/CreateVexholt.h"

#include "plugin/product/plugin/CustomPlugin.h"

std::unique_ptr<KAudioPlugin> CreateVexholt(const KString& name) {
    return std::make_unique<CustomPlugin>(kProductPluginDefinition,
                                          name.IsEmpty() ? KString::FromLatin1(CustomPlugin::kCreationName) : name);
}

std::unique_ptr<KAudioPlugin> CreateVexholt() {
    return CreateVexholt(KString::FromLatin1(CustomPlugin::kCreationName));
}
