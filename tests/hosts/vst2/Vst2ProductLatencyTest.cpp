// The product behind the VST 2 adapter: a look-ahead changed while audio
// runs reaches the host ("ioChanged" with the new initial delay), and an
// impulse comes out once, at the latency reported.
#include "Vst2FakeHost.h"
#include "plugin/product/entry/CreateVexholt.h"
#include "support/ProductLatencyProbe.h"

#include <gtest/gtest.h>

using namespace vst2test;

TEST(Vst2ProductLatency, ALookAheadChangeReachesTheHostAndTheImpulseComesOutOnce) {
    FakeHost host;
    gHost = &host;
    constexpr int32_t kBlock = 512;
    {
        EffectPtr effect(
            new KAudioPluginVSTAdapter(&Callback, CreateVexholt(), vst2::FourCharCode('V', 'x', 'h', 't')));
        vst2::AEffect* a = effect->GetEffect();
        a->dispatcher(a, vst2::kEffSetSampleRate, 0, 0, nullptr, 48000.0f);
        a->dispatcher(a, vst2::kEffSetBlockSize, 0, kBlock, nullptr, 0.0f);
        a->dispatcher(a, vst2::kEffMainsChanged, 0, 1, nullptr, 0.0f);
        EXPECT_EQ(a->initialDelay, 0);
        KAudioPlugin& plugin = *AsAdapter(effect.get())->GetPlugin();
        std::vector<float> left, right(kBlock);
        auto run = [&](const std::vector<float>& input) {
            left.assign(input.size(), 0.0f);
            for (std::size_t at = 0; at < input.size(); at += kBlock) {
                const auto n = static_cast<int32_t>(std::min<std::size_t>(kBlock, input.size() - at));
                float* ins[2] = {const_cast<float*>(input.data() + at), const_cast<float*>(input.data() + at)};
                float* outs[2] = {left.data() + at, right.data()};
                a->processReplacing(a, ins, outs, n);
            }
        };
        run(testsupport::QuietNoise(kBlock));
        const int32_t reports = host.Count(vst2::kAudioMasterIOChanged);
        testsupport::SetLookAheadAtHalfDryWet(plugin);
        run(testsupport::QuietNoise(24000));
        EXPECT_GT(host.Count(vst2::kAudioMasterIOChanged), reports);
        EXPECT_EQ(a->initialDelay, 96);
        EXPECT_EQ(plugin.GetTotalLatency(), 96);
        std::vector<float> impulse(4096, 0.0f);
        impulse[0] = 0.5f;
        run(impulse);
        testsupport::ExpectOneImpulseAt(left, a->initialDelay);
    }
    gHost = nullptr;
}
