#include "hosts/shared/KPluginCreateInfo.h"

#include "core/errors/KException.h"
#include "core/errors/KWarningBox.h"
#include "core/text/formatting/KStringFormatter.h"
#include "io/module/KModule.h"
#include "plugin/base/KAudioPlugin.h"

KPluginCreateInfo::KPluginCreateInfo(const KString& pluginName, const KString& pluginCategory)
    : module(FindKModule(pluginName)), name(pluginName), category(pluginCategory) {}

std::unique_ptr<KAudioPlugin> CreatePluginInstance(const KPluginCreateInfo& info) {
    try {
        std::unique_ptr<KAudioPlugin> plugin = CreateProductPlugin(info);
        if (!plugin) throw KException(KString("The plugin factory made no plugin."), KException::OpenFailed);
        return plugin;
    } catch (const KException& e) {
        ShowWarningBox(
            KStringFormatter::Format(KString("Could not create plugin {0}.\n\nError: {1}"), info.name, e.Message()));
        throw;
    }
}
