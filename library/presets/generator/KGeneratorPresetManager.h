#pragma once
// KGeneratorPresetManager: the shape presets of a signal generator (type
// "KSignalGenerator"). Bound to the generator, it keeps the generator's own
// current-preset record, and after every preset it loaded marks the
// generator's shape edited (the generator's OnPresetLoaded).
#include "presets/manager/KPresetManager.h"

class KSignalGenerator;

class KGeneratorPresetManager : public KPresetManager {
public:
    explicit KGeneratorPresetManager(KSignalGenerator& generator);

    // Builds one and makes the generator own it (destroying the one before).
    static KGeneratorPresetManager& Attach(KSignalGenerator& generator);

private:
    int32_t OnLoaded(const KEventPayload& payload);

    KSignalGenerator* generator_;
};
