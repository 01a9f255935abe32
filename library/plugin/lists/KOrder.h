#pragma once
// The "Order" building block: an ordered module list under its own class
// name. The product runs its four compressor models in one.
#include "plugin/lists/KAudioPluginListBase.h"

class KOrder final : public KAudioPluginListBase {
public:
    KOrder();
};
