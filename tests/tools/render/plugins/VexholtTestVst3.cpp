// A VST 3 bundle of ours built the way the product's bundle is: the framework's
// adapter, factory and entries around a small plug-in. The plug-in is a gain
// (its first parameter, 0..1, ramped across each block) with three more
// parameters, on one stereo input and output bus.
#include "HostParameterPlugin.h"
#include "hosts/shared/KPluginCreateInfo.h"
#include "hosts/vst3/entry/KVst3BundleEntry.h"
#include "plugin/product/exports/VexholtVst3Class.h"

namespace {

class TestDynamics final : public testsupport::HostParameterPlugin {
public:
    TestDynamics() {
        SetClassName(KString("VexholtTest"), KString("Dynamics"));
        for (const char* name : {"Gain", "Attack", "Release", "Mix"}) AddValue(name);
        applyGain = true;
        Options().maxChannels = 2;
    }
};

constexpr KVst3ClassDescription kDescription = {
    "Tarnwick tests", kTarnwickUrl,  kTarnwickEmail, MakeVst3ClassId("Trwk", "VxTs"),
    "VexholtTest",    "Fx|Dynamics", "2.9",          "VexholtTest",
    kVexholtCategory};

}  // namespace

const KVst3ClassDescription& KVst3BundleDescription() { return kDescription; }

std::unique_ptr<KAudioPlugin> CreateProductPlugin(const KPluginCreateInfo&) { return std::make_unique<TestDynamics>(); }
