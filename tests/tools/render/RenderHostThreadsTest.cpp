// The render host driven as a host's threads drive it: values set from a
// control thread while the audio thread runs blocks. The race checker runs
// it in CI; everywhere, the last value set reaches the processor.
#include "PluginHost.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#if defined(VEXHOLT_PRODUCT_VST3)

namespace {

TEST(RenderHostThreads, Vst3ValuesSetBesideProcessingReachTheProcessor) {
    std::string error;
    std::unique_ptr<render::PluginModule> module = render::OpenPluginModule(VEXHOLT_PRODUCT_VST3, error);
    ASSERT_TRUE(module) << error;
    std::unique_ptr<render::PluginInstance> instance = module->CreateInstance(error);
    ASSERT_TRUE(instance) << error;
    constexpr int32_t kFrames = 64;
    ASSERT_TRUE(instance->Start(48000.0, kFrames, 120.0, error)) << error;
    std::vector<float> left(kFrames, 0.1f), right(kFrames, 0.1f), outLeft(kFrames), outRight(kFrames);
    const float* inputs[2] = {left.data(), right.data()};
    float* outputs[2] = {outLeft.data(), outRight.data()};
    // The first setting (the product's first parameter), stepped back and
    // forth and left at the last value set.
    constexpr int32_t kSteps = 2000;
    auto valueAt = [](int32_t i) { return (i % 7) / 8.0; };
    std::atomic<bool> done{false};
    std::thread control([&] {
        std::string e;
        for (int32_t i = 0; i < kSteps; ++i) EXPECT_TRUE(instance->SetParameter(0, valueAt(i), e)) << e;
        done.store(true);
    });
    for (int32_t b = 0; b < 50 || !done.load(); ++b) instance->Process(inputs, outputs, 2, kFrames);
    control.join();
    instance->Process(inputs, outputs, 2, kFrames);
    instance->Process(inputs, outputs, 2, kFrames);
    // The processor's own state carries the value it applied.
    std::vector<uint8_t> state;
    ASSERT_TRUE(instance->SaveState(state, error)) << error;
    instance->Stop();
    std::unique_ptr<render::PluginInstance> restored = module->CreateInstance(error);
    ASSERT_TRUE(restored) << error;
    ASSERT_TRUE(restored->LoadState(state, error)) << error;
    EXPECT_NEAR(restored->GetParameter(0), valueAt(kSteps - 1), 1e-6);
}

}  // namespace

#endif
