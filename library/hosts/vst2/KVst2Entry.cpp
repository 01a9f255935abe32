#include "hosts/vst2/KVst2Entry.h"

#include "core/errors/KException.h"
#include "core/errors/KGuard.h"
#include "hosts/shared/KPluginCreateInfo.h"
#include "hosts/vst2/KAudioPluginVSTAdapter.h"
#include "io/module/KModule.h"
#include "platform/vst2/Vst2Opcodes.h"
#include "plugin/base/KAudioPlugin.h"

void* KVST2DispatchCreateInstance(const char* name, const char* category, int32_t uniqueId,
                                  vst2::audioMasterCallback host) {
    try {
        const KString pluginName = KString::FromLatin1(name != nullptr ? name : "");
        const KString pluginCategory = KString::FromLatin1(category != nullptr ? category : "");
        AcquireKModule(pluginName);
        const KPluginCreateInfo info(pluginName, pluginCategory);
        // The module lives while this call holds it, even when creation fails
        // and no instance ever takes a reference.
        struct ModuleHold {
            KModule* module;
            explicit ModuleHold(KModule* m) : module(m) {
                if (module != nullptr) module->AddRef();
            }
            ~ModuleHold() {
                if (module != nullptr) KModuleDecRef(module);
            }
        } hold(info.module);
        std::unique_ptr<KAudioPlugin> plugin = CreatePluginInstance(info);
        auto adapter = std::make_unique<KAudioPluginVSTAdapter>(host, std::move(plugin), uniqueId, info.module);
        return static_cast<vst2::EffectBase*>(adapter.release());
    } catch (const KException&) { return nullptr; } catch (...) {
        ReportUnexpectedException("VST Plugin main");
        return nullptr;
    }
}

vst2::AEffect* KVst2PluginMain(vst2::audioMasterCallback host, const char* name, const char* category,
                               int32_t uniqueId) {
    if (host == nullptr || host(nullptr, vst2::kAudioMasterVersion, 0, 0, nullptr, 0.0f) == 0) return nullptr;
    auto* effect = static_cast<vst2::EffectBase*>(KVST2DispatchCreateInstance(name, category, uniqueId, host));
    return effect != nullptr ? effect->GetEffect() : nullptr;
}
