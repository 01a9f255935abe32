// The product's own presets end to end behind the VST 3 adapter: a preset
// saved from one instance after its controls moved, loaded into a second
// instance, plays the same sound bit for bit, and a third instance left at
// its defaults does not.
#include "AdapterFixture.h"
#include "modulation/multiparameters/KMultiParameter.h"
#include "plugin/product/entry/CreateVexholt.h"
#include "plugin/product/plugin/CustomPlugin.h"
#include "plugin/product/presets/KProductPresets.h"
#include "support/DataHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace vst3;

namespace {

constexpr int32_t kBlock = 256;
constexpr int32_t kFrames = 24000;

// One product behind the adapter, started as a host starts it.
class ProductBehindAdapter {
public:
    ProductBehindAdapter() {
        std::unique_ptr<KAudioPlugin> product = CreateVexholt();
        plugin_ = dynamic_cast<CustomPlugin*>(product.get());
        adapter_ = new KAudioPluginVST3Adapter(std::move(product), nullptr);
        adapter_->initialize(host_.Get());
        ProcessSetup setup{kRealtime, kSample32, kBlock, 48000.0};
        adapter_->setupProcessing(setup);
        adapter_->setActive(true);
        adapter_->setProcessing(true);
    }
    ~ProductBehindAdapter() {
        adapter_->setProcessing(false);
        adapter_->setActive(false);
        adapter_->terminate();
        adapter_->release();
    }
    CustomPlugin& Plugin() { return *plugin_; }

    // Half a second of noise at about -12 dBFS, the left output.
    std::vector<float> Render() {
        std::vector<float> in(kBlock), right(kBlock), left;
        std::vector<float> out(kBlock);
        uint32_t seed = 7;
        for (int32_t at = 0; at < kFrames; at += kBlock) {
            for (float& x : in) {
                seed = seed * 1664525u + 1013904223u;
                x = 0.25f * (static_cast<float>(seed >> 8) / 8388608.0f - 1.0f);
            }
            float* ins[2] = {in.data(), in.data()};
            float* outs[2] = {out.data(), right.data()};
            AudioBusBuffers input{};
            input.numChannels = 2;
            input.channelBuffers32 = ins;
            AudioBusBuffers output{};
            output.numChannels = 2;
            output.channelBuffers32 = outs;
            ProcessData data{};
            data.processMode = kRealtime;
            data.symbolicSampleSize = kSample32;
            data.numSamples = kBlock;
            data.numInputs = 1;
            data.numOutputs = 1;
            data.inputs = &input;
            data.outputs = &output;
            adapter_->process(data);
            left.insert(left.end(), out.begin(), out.end());
        }
        return left;
    }

private:
    CustomPlugin* plugin_ = nullptr;
    KAudioPluginVST3Adapter* adapter_ = nullptr;
    Vst3Ptr<render::HostApplication> host_ = Vst3Ptr<render::HostApplication>::Adopt(new render::HostApplication);
};

// Moves a multiparameter (0-based) the way the editor's knob does.
void Move(CustomPlugin& plugin, int32_t index, double normalized) {
    KMultiParameter* multi = plugin.MultiParameters().GetMultiParameter(index);
    ASSERT_NE(multi, nullptr) << index;
    multi->Value().SetNormalizedValue(normalized);
    multi->Value().NotifyChanged(normalized);
}

}  // namespace

TEST(Vst3ProductPreset, APresetSavedFromOneInstancePlaysTheSameInASecondBitForBit) {
    DataHome home;
    std::vector<float> saved;
    {
        ProductBehindAdapter first;
        // Four of the knobs away from their defaults, dry/wet among them.
        Move(first.Plugin(), 0, 0.8);
        Move(first.Plugin(), 1, 0.2);
        Move(first.Plugin(), 2, 0.35);
        Move(first.Plugin(), 3, 0.6);
        SavePresetFile(first.Plugin(), KString(), KString("Squeezed"), KString());
        saved = first.Render();
    }
    ProductBehindAdapter defaults;
    const std::vector<float> plain = defaults.Render();

    ProductBehindAdapter second;
    KPluginDefinition& d = second.Plugin().Definition();
    d.GetCurrentPresetFolder(0) = KString();
    d.GetCurrentPresetName(0) = KString("Squeezed");
    LoadPresetFile(second.Plugin(), KString());
    const std::vector<float> loaded = second.Render();

    ASSERT_EQ(loaded.size(), saved.size());
    EXPECT_NE(plain, saved) << "the moved controls did not change the sound";
    int32_t differing = 0;
    for (std::size_t i = 0; i < saved.size(); ++i) differing += loaded[i] != saved[i] ? 1 : 0;
    EXPECT_EQ(differing, 0) << "samples that differ from the saving instance's";
}
