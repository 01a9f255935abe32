// The test program's product: the plug-in each test asks the fake host's
// factory switch for.
#include "AaxFakeHost.h"
#include "core/errors/KException.h"
#include "hosts/shared/KPluginCreateInfo.h"
#include "support/CompressorTestPlugin.h"
#include "support/HostParameterPlugin.h"

namespace {

// The compressor, sending five note-ons at offsets 0, 3, 6, 9, 12 of every block.
class MidiOutPlugin : public testsupport::CompressorTestPlugin {
public:
    MidiOutPlugin() { Options().midiOutput = true; }
    void ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) override {
        CompressorTestPlugin::ProcessBasicPlugin(inputs, outputs, count);
        for (uint8_t i = 0; aaxtest::gSendMidi && i < 5; ++i) {
            const uint8_t note[4] = {0x90, static_cast<uint8_t>(60 + i), 100, 0};
            GetHostLink()->GenerateMIDIEvent(3 * i, note);
        }
    }
};

// The compressor with a side-chain bus.
class SideChainPlugin : public testsupport::CompressorTestPlugin {
public:
    SideChainPlugin() { SetBusCounts(2, 1); }
};

// Continuous 0..1 rows named by the test (UTF-16 names), with the given
// defaults: row r defaults to r / 10.
class NamedRowsPlugin : public testsupport::PassThroughPlugin {
public:
    using Value = testsupport::HostParameterPlugin::Value;
    NamedRowsPlugin() {
        Options().sleepSetting = false;
        for (std::size_t r = 0; r < aaxtest::gParameterNames.size(); ++r) {
            auto p = std::make_unique<Value>(0.1 * static_cast<double>(r), 0.0, 1.0);
            p->Define(this, KString(aaxtest::gParameterNames[r].c_str()), KString(), KString());
            p->SetFlagA(KParameterBase::kPublic, true);
            rows_.push_back(std::move(p));
        }
    }

private:
    std::vector<std::unique_ptr<Value>> rows_;
};

}  // namespace

std::unique_ptr<KAudioPlugin> CreateProductPlugin(const KPluginCreateInfo&) {
    using namespace aaxtest;
    switch (gProduct) {
    case Product::Compressor: return std::make_unique<testsupport::CompressorTestPlugin>();
    case Product::MidiOut: return std::make_unique<MidiOutPlugin>();
    case Product::Parameters: return std::make_unique<NamedRowsPlugin>();
    case Product::SideChain: return std::make_unique<SideChainPlugin>();
    case Product::Throws: break;
    }
    throw KException(KString("The definition is damaged."), KException::InvalidData);
}
