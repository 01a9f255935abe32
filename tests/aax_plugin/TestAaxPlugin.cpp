// A plug-in library built through the AAX adapter exactly as the product's
// will be: the small stereo compressor of the tests as its product. The AAX
// tests load it as a host does, through its exported entries alone.
#include "hosts/shared/KPluginCreateInfo.h"
#include "support/CompressorTestPlugin.h"

std::unique_ptr<KAudioPlugin> CreateProductPlugin(const KPluginCreateInfo&) {
    return std::make_unique<testsupport::CompressorTestPlugin>();
}
