#include "presets/adsr/KADSRPresetManager.h"

#include <memory>

#include "modulation/modulators/adsr/KADSR.h"

KADSRPresetManager::KADSRPresetManager(KADSR& envelope) {
    SetTarget(&envelope, KString("KADSR"));
    SetCurrentPresetRecord(&envelope.CurrentPreset());
}

KADSRPresetManager& KADSRPresetManager::Attach(KADSR& envelope) {
    auto manager = std::make_unique<KADSRPresetManager>(envelope);
    KADSRPresetManager& attached = *manager;
    envelope.SetPresetManager(std::move(manager));
    return attached;
}
