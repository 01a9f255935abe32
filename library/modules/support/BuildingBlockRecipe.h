#pragma once
// What the building-block modules (volume and panorama, ratio) share in
// their construction: the construction record of a module type, and the two
// parameter options by which a change asks the owner for UpdateParameters.
#include "plugin/base/KAudioPluginBase.h"
#include "plugin/parameters/base/KParameterBase.h"

namespace buildingblock {

// Flag byte A: a change marks the owner changed, and the option above it.
inline constexpr uint8_t kOwnerUpdate = KParameterBase::kMarksOwnerChanged;
inline constexpr uint8_t kOwnerUpdateNext = 0x80;

inline KPluginConstruction Construction(KPluginCreationContext* context, const char* type, const char* category) {
    KPluginConstruction c;
    c.context = context;
    c.typeIdentifier = KString::FromLatin1(type);
    c.category = KString::FromLatin1(category);
    return c;
}

}  // namespace buildingblock
