// The product's factory as both of its libraries link it: the host
// adapters reach it through CreatePluginInstance.
#include "hosts/shared/KPluginCreateInfo.h"
#include "plugin/base/KAudioPlugin.h"
#include "plugin/product/entry/CreateVexholt.h"

std::unique_ptr<KAudioPlugin> CreateProductPlugin(const KPluginCreateInfo& info) { return CreateVexholt(info.name); }
