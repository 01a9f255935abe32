#pragma once
// A module container for tests: a KAudioPluginWithFX, initialised at 48 kHz,
// that keeps meters (or not) and takes pass-through modules (or any module)
// into named slots.
#include "plugin/containers/KAudioPluginWithFX.h"
#include "support/PassThroughPlugin.h"

#include <memory>

namespace testsupport {

class TestModuleContainer : public KAudioPluginWithFX {
public:
    explicit TestModuleContainer(bool meters = true) : KAudioPluginWithFX(Construction()) {
        SetClassName(KString("FXTest"), KString());
        SetKeepMeters(meters);
        Initialize();
        SetHostSampleRate(48000.0);
    }
    KModuleSlot& Add(std::unique_ptr<KAudioPlugin> module, const char* name) {
        return AppendSlot(std::make_unique<KModuleSlot>(*this, std::move(module), KString("PassThrough"),
                                                        KString::FromLatin1(name), KString("PassThrough")));
    }
    PassThroughPlugin& Add(const char* name) {
        auto module = std::make_unique<PassThroughPlugin>();
        PassThroughPlugin& plugin = *module;
        Add(std::move(module), name);
        return plugin;
    }

private:
    static KPluginConstruction Construction() {
        KPluginConstruction c;
        c.typeIdentifier = KString("FXTest");
        return c;
    }
};

}  // namespace testsupport
