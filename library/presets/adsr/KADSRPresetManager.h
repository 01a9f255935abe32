#pragma once
// KADSRPresetManager: the presets of an ADSR envelope (type "KADSR"), each
// holding the envelope's settings alone. Bound to the envelope, it keeps the
// envelope's own current-preset record, so the envelope's store carries the
// current preset's identifier.
#include "presets/manager/KPresetManager.h"

class KADSR;

class KADSRPresetManager : public KPresetManager {
public:
    explicit KADSRPresetManager(KADSR& envelope);

    // Builds one and makes the envelope own it (destroying the one before).
    static KADSRPresetManager& Attach(KADSR& envelope);
};
