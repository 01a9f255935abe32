#include "plugin/product/entry/CreateVexholt.h"

#include "plugin/product/plugin/CustomPlugin.h"

std::unique_ptr<KAudioPlugin> CreateVexholt() { return std::make_unique<CustomPlugin>(); }
