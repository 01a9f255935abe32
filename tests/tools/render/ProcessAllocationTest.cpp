// The host's own processing path allocates nothing: with plug-ins that do not
// allocate either, a block costs no heap call at all.
#include "PluginHost.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace render;

namespace {

// firstSample: what the first output sample must be (NaN: not checked).
void ExpectNoHeapCallsWhileProcessing(const std::string& path, float firstSample) {
    std::string error;
    std::unique_ptr<PluginModule> module = OpenPluginModule(path, error);
    ASSERT_TRUE(module) << error;
    std::unique_ptr<PluginInstance> instance = module->CreateInstance(error);
    ASSERT_TRUE(instance) << error;
    ASSERT_TRUE(instance->Start(48000, 128, 120.0, error)) << error;
    ASSERT_TRUE(instance->SetParameter(0, 0.3, error)) << error;  // a pending change for the next block
    std::vector<float> in0(128, 0.5f), in1(128, 0.5f), out0(128), out1(128);
    const float* in[2] = {in0.data(), in1.data()};
    float* out[2] = {out0.data(), out1.data()};
    {
        testsupport::AllocationCounter counter;
        for (int block = 0; block < 20; ++block) instance->Process(in, out, 2, block % 2 == 0 ? 128 : 17);
        EXPECT_EQ(counter.Allocations(), 0u) << path;
        EXPECT_EQ(counter.Frees(), 0u) << path;
    }
    if (!std::isnan(firstSample)) { EXPECT_FLOAT_EQ(out0[0], firstSample); }
    instance->Stop();
}

}  // namespace

TEST(ProcessAllocation, Vst3HostPathMakesNoHeapCalls) {
    ExpectNoHeapCallsWhileProcessing(VEXHOLT_TEST_GAIN_VST3, 0.5f * 0.6f);
}

TEST(ProcessAllocation, Vst2HostPathMakesNoHeapCalls) {
    ExpectNoHeapCallsWhileProcessing(VEXHOLT_TEST_GAIN_VST2, 0.5f * 0.6f);
}

// The framework's adapter and plug-in road, seen from a host: no heap call either.
TEST(ProcessAllocation, Vst2AdapterLibraryMakesNoHeapCalls) {
    ExpectNoHeapCallsWhileProcessing(VEXHOLT_TEST_COMPRESSOR_VST2, std::nanf(""));
}
