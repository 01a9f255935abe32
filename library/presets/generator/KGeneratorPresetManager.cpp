#include "presets/generator/KGeneratorPresetManager.h"

#include <memory>

#include "modulation/generator/KSignalGenerator.h"

KGeneratorPresetManager::KGeneratorPresetManager(KSignalGenerator& generator) : generator_(&generator) {
    SetTarget(&generator, KString("KSignalGenerator"));
    SetCurrentPresetRecord(&generator.CurrentPreset());
    OnPresetLoaded.AddHandler(this, &KGeneratorPresetManager::OnLoaded);
}

KGeneratorPresetManager& KGeneratorPresetManager::Attach(KSignalGenerator& generator) {
    auto manager = std::make_unique<KGeneratorPresetManager>(generator);
    KGeneratorPresetManager& attached = *manager;
    generator.SetPresetManager(std::move(manager));
    return attached;
}

int32_t KGeneratorPresetManager::OnLoaded(const KEventPayload&) {
    generator_->OnPresetLoaded();
    return 0;
}
