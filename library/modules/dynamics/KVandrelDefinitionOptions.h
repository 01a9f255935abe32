#pragma once
// The four options of the product definition that shape a dynamics engine's
// parameter definition. The host plug-in hands them to each engine before it
// is initialised; absent options read as 0 / off.
#include <cstdint>

struct KVandrelDefinitionOptions {
    int32_t modulators = 0;                  // "VandrelModulators"
    bool automateMPRanges = false;           // "VandrelAutomateMPRanges"
    bool automateFollowerEq = false;         // "VandrelAutomateFollowerEq"
    bool automateFollowerTransform = false;  // "VandrelAutomateFollowerTransform"
};
