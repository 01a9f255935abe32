// A VST 2 plug-in library built the way the product's is: the framework's
// VST 2 adapter around a plug-in made by this library's CreateProductPlugin
// (here the test compressor), exported through the adapter's entry.
#include "hosts/shared/KPluginCreateInfo.h"
#include "hosts/vst2/KVst2Exports.h"
#include "support/CompressorTestPlugin.h"

std::unique_ptr<KAudioPlugin> CreateProductPlugin(const KPluginCreateInfo&) {
    return std::make_unique<testsupport::CompressorTestPlugin>();
}

VEXHOLT_VST2_EXPORTS("TestCompressor", "Dynamics", vst2::FourCharCode('T', 'c', 'm', 'p'))
