// The product behind the VST 3 adapter: a look-ahead changed while audio
// runs reaches the host (a restart with the latency flag, the new latency
// from getLatencySamples), and an impulse comes out once, at that latency.
#include "AdapterFixture.h"
#include "plugin/product/entry/CreateVexholt.h"
#include "support/ProductLatencyProbe.h"

#include <gtest/gtest.h>

using namespace vst3;

TEST(Vst3ProductLatency, ALookAheadChangeReachesTheHostAndTheImpulseComesOutOnce) {
    constexpr int32_t kBlock = 512;
    std::unique_ptr<KAudioPlugin> product = CreateVexholt();
    KAudioPlugin& plugin = *product;
    auto* adapter = new KAudioPluginVST3Adapter(std::move(product), nullptr);
    auto handler = Vst3Ptr<vst3test::RecordingHandler>::Adopt(new vst3test::RecordingHandler);
    auto host = Vst3Ptr<render::HostApplication>::Adopt(new render::HostApplication);
    adapter->initialize(host.Get());
    adapter->setComponentHandler(handler.Get());
    ProcessSetup setup{kRealtime, kSample32, kBlock, 48000.0};
    adapter->setupProcessing(setup);
    adapter->setActive(true);
    adapter->setProcessing(true);
    EXPECT_EQ(adapter->getLatencySamples(), 0u);

    std::vector<float> left, right(kBlock);
    auto run = [&](const std::vector<float>& input) {
        left.assign(input.size(), 0.0f);
        for (std::size_t at = 0; at < input.size(); at += kBlock) {
            const auto n = static_cast<int32_t>(std::min<std::size_t>(kBlock, input.size() - at));
            float* ins[2] = {const_cast<float*>(input.data() + at), const_cast<float*>(input.data() + at)};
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
    };
    auto latencyRestarts = [&] {
        int n = 0;
        for (const auto& call : handler->calls)
            n += call.kind == 'r' && (static_cast<int32_t>(call.value) & kLatencyChanged) != 0 ? 1 : 0;
        return n;
    };
    run(testsupport::QuietNoise(kBlock));
    const int restarts = latencyRestarts();
    testsupport::SetLookAheadAtHalfDryWet(plugin);
    run(testsupport::QuietNoise(24000));
    // The notice waits for a call on the host's UI thread, never process's.
    EXPECT_EQ(latencyRestarts(), restarts);
    (void)adapter->getParamNormalized(0);
    EXPECT_GT(latencyRestarts(), restarts);
    EXPECT_EQ(adapter->getLatencySamples(), 96u);
    std::vector<float> impulse(4096, 0.0f);
    impulse[0] = 0.5f;
    run(impulse);
    testsupport::ExpectOneImpulseAt(left, static_cast<int32_t>(adapter->getLatencySamples()));

    adapter->setProcessing(false);
    adapter->setActive(false);
    adapter->setComponentHandler(nullptr);
    adapter->terminate();
    adapter->release();
}
