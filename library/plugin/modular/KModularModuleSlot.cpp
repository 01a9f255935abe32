#include "plugin/modular/KModularModuleSlot.h"

KModularModuleSlot::KModularModuleSlot(std::unique_ptr<KAudioPlugin> plugin, int32_t inputMode, int32_t outputMode,
                                       int32_t columnCount)
    : plugin_(std::move(plugin)), routing_(inputMode, outputMode, columnCount) {}

KModularModuleSlot::~KModularModuleSlot() {
    if (plugin_) plugin_->Uninitialize();
}
