// The product behind the VST 3 adapter: the rising edge of processing right
// after a set-up (hosts call setupProcessing, setActive and setProcessing
// back to back) keeps that set-up instead of running another, and sounds
// exactly as with the second set-up; after blocks have run, it sets up again
// and the next blocks sound as a new instance's.
#include "AdapterFixture.h"
#include "plugin/product/entry/CreateVexholt.h"
#include "support/ProductLatencyProbe.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace vst3;

namespace {

constexpr int32_t kStartBlock = 256;

struct StartedProduct {
    KAudioPluginVST3Adapter* adapter = nullptr;
    Vst3Ptr<render::HostApplication> host = Vst3Ptr<render::HostApplication>::Adopt(new render::HostApplication);

    // initialize and setupProcessing; secondSetup runs setupProcessing again
    // after setActive, the set-up the rising edge of processing used to run.
    explicit StartedProduct(bool secondSetup) {
        adapter = new KAudioPluginVST3Adapter(CreateVexholt(), nullptr);
        adapter->initialize(host.Get());
        ProcessSetup setup{kRealtime, kSample32, kStartBlock, 48000.0};
        adapter->setupProcessing(setup);
        adapter->setActive(true);
        if (secondSetup) adapter->setupProcessing(setup);
        adapter->setProcessing(true);
    }
    ~StartedProduct() {
        adapter->setProcessing(false);
        adapter->setActive(false);
        adapter->terminate();
        adapter->release();
    }

    // The left output of input (both channels) in blocks of kStartBlock.
    std::vector<float> Run(const std::vector<float>& input, float gain = 1.0f) {
        std::vector<float> source(input.size());
        for (std::size_t i = 0; i < input.size(); ++i) source[i] = input[i] * gain;
        std::vector<float> left(input.size()), right(kStartBlock);
        for (std::size_t at = 0; at < input.size(); at += kStartBlock) {
            const auto n = static_cast<int32_t>(std::min<std::size_t>(kStartBlock, input.size() - at));
            float* ins[2] = {source.data() + at, source.data() + at};
            float* outs[2] = {left.data() + at, right.data()};
            AudioBusBuffers in{};
            in.numChannels = 2;
            in.channelBuffers32 = ins;
            AudioBusBuffers out{};
            out.numChannels = 2;
            out.channelBuffers32 = outs;
            ProcessData data{};
            data.processMode = kRealtime;
            data.symbolicSampleSize = kSample32;
            data.numSamples = n;
            data.numInputs = 1;
            data.numOutputs = 1;
            data.inputs = &in;
            data.outputs = &out;
            adapter->process(data);
        }
        return left;
    }
};

}  // namespace

TEST(Vst3ProductProcessingStart, KeepsAnUntouchedSetUpAndSetsUpAgainAfterBlocks) {
    const std::vector<float> noise = testsupport::QuietNoise(8 * kStartBlock);
    StartedProduct kept(false);
    StartedProduct twice(true);
    const std::vector<float> fresh = kept.Run(noise);
    EXPECT_EQ(fresh, twice.Run(noise));
    // Loud blocks leave the detectors, filters and meters far from rest; a
    // restart of processing clears them, as a new instance starts.
    twice.Run(noise, 5000.0f);
    twice.adapter->setProcessing(false);
    twice.adapter->setProcessing(true);
    EXPECT_EQ(twice.Run(noise), fresh);
}
