#pragma once
// The current-preset record of a preset manager: the preset's name and its
// identifier (which holds the name after its last "~"). Only the identifier
// is stored ("CurrentPresetID"); a read takes "CurrentPresetName" when an
// older document has it, else derives the name from the identifier.
#include "core/text/strings/KString.h"

class KXmlNode;
struct KStoreContext;

struct KCurrentPreset {
    KString name;
    KString identifier;

    void Store(KXmlNode& node, const KStoreContext& context);
};
