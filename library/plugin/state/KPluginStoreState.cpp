#include "plugin/state/KPluginStoreState.h"

namespace {

const char kMissingResourcesText[] =
    "Could not find following resources. Please make sure the plugin and resources are properly installed and "
    "paths to samples and other resources are set correctly. The engine will now search for the missing files, "
    "just in case you moved them manually.";

}  // namespace

bool KPluginStoreState::TakeMissingResourceReport(KString& text) {
    if (loadDepth_ > 0 || missingResources_.empty()) return false;
    text = KString::FromLatin1(kMissingResourcesText);
    text += KString("\n\n");
    for (std::size_t i = 0; i < missingResources_.size(); ++i) {
        if (i > 0) text += KString("\n");
        text += missingResources_[i];
    }
    missingResources_.clear();
    return true;
}
