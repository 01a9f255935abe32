#include "plugin/product/entry/CreateVexholt.h"

#include "core/errors/KException.h"
#include "plugin/base/KAudioPlugin.h"
#include "plugin/product/definition/KPluginDefinition.h"
#include "plugin/product/definition/KProductDefinitions.h"

std::unique_ptr<KAudioPlugin> CreateVexholt() {
    // Both definitions must load before anything else is tried: a damaged
    // blob is reported as such, not as the missing container.
    KPluginDefinition definition;
    LoadEmbeddedDefinition(kProductPluginDefinition, definition.Root());
    KXmlNode settings;
    LoadEmbeddedDefinition(kProductSettingsDefinition, settings);
    throw KException(KString::FromLatin1(kProductContainerMissing), KException::OpenFailed);
}
