// The test program's product: the plug-in each test asks the fake host's
// factory switch for.
#include "Vst2FakeHost.h"
#include "core/errors/KException.h"
#include "hosts/shared/KPluginCreateInfo.h"

namespace {
class InfoPlugin : public testsupport::HostParameterPlugin {
public:
    InfoPlugin() {
        if (!vst2test::gPluginName.empty()) SetClassName(KString::FromLatin1(vst2test::gPluginName), KString("Tools"));
    }
    KString GetInfoText() const override { return KString::FromLatin1(vst2test::gInfoText); }
    bool GetMIDIKeyName(int32_t, int32_t key, KString& name) override {
        const auto found = vst2test::gKeyNames.find(key);
        if (found == vst2test::gKeyNames.end()) return false;
        name = KString::FromLatin1(found->second);
        return true;
    }
};
}  // namespace

std::unique_ptr<KAudioPlugin> CreateProductPlugin(const KPluginCreateInfo&) {
    using namespace vst2test;
    switch (gProduct) {
    case Product::Compressor: ++gProductsMade; return std::make_unique<testsupport::CompressorTestPlugin>();
    case Product::Parameters: {
        ++gProductsMade;
        auto p = std::make_unique<InfoPlugin>();
        for (const std::string& name : gParameterNames) p->AddValue(name.c_str());
        return p;
    }
    case Product::Throws: break;
    }
    throw KException(KString("The definition is damaged."), KException::InvalidData);
}
