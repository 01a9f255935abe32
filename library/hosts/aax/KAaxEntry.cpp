#include "hosts/aax/KAaxEntry.h"

#include "hosts/aax/KAAXGUI.h"

#include "core/errors/KException.h"
#include "core/errors/KGuard.h"
#include "hosts/aax/KAudioPluginAAXAdapter.h"
#include "hosts/shared/KPluginCreateInfo.h"
#include "io/module/KModule.h"
#include "plugin/base/KAudioPlugin.h"

namespace {

// The module lives while an entry holds it, even when creation fails and no
// instance ever takes a reference.
class ModuleHold {
public:
    explicit ModuleHold(KModule* module) : module_(module) {
        if (module_ != nullptr) module_->AddRef();
    }
    ~ModuleHold() {
        if (module_ != nullptr) KModuleDecRef(module_);
    }
    ModuleHold(const ModuleHold&) = delete;
    ModuleHold& operator=(const ModuleHold&) = delete;

private:
    KModule* module_;
};

KString Text(const char* text) { return KString::FromLatin1(text != nullptr ? text : ""); }

}  // namespace

void* KAAXDispatchCreateInstance(const char* name, const char* category) {
    try {
        const KString pluginName = Text(name);
        AcquireKModule(pluginName);
        const KPluginCreateInfo info(pluginName, Text(category));
        ModuleHold hold(info.module);
        std::unique_ptr<KAudioPlugin> plugin = CreatePluginInstance(info);
        auto adapter = std::make_unique<KAudioPluginAAXAdapter>(std::move(plugin), info.module);
        return static_cast<AAX_CEffectParameters*>(adapter.release());
    } catch (const KException&) { return nullptr; } catch (...) {
        ReportUnexpectedException("AAX Plugin main");
        return nullptr;
    }
}

void* KAAXDispatchCreateGUI(const char*) {
    try {
        return static_cast<AAX_CEffectGUI*>(new KAAXGUI());
    } catch (...) {
        ReportUnexpectedException("AAX Plugin main");
        return nullptr;
    }
}

void KAAXDispatchGetPluginInformation(const char* name, const char* category, KAAXPluginInfo* info) {
    if (info == nullptr) return;
    const KString pluginName = Text(name);
    AcquireKModule(pluginName);
    const KPluginCreateInfo request(pluginName, Text(category));
    ModuleHold hold(request.module);
    std::unique_ptr<KAudioPlugin> plugin = CreatePluginInstance(request);
    plugin->Initialize();
    info->inputBuses = plugin->GetInputBusCount();
    info->outputBuses = plugin->GetOutputBusCount();
    info->minChannels = plugin->Options().minChannels;
    info->maxChannels = plugin->Options().maxChannels;
    info->midiInput = plugin->Options().midiInput ? 1 : 0;
    info->midiOutput = plugin->Options().midiOutput ? 1 : 0;
    plugin->Uninitialize();
}

void KAAXProcessCallback(void* const* first, void* const* last) {
    KAudioPluginAAXAdapter::KAAXProcessCallback(first, last);
}
