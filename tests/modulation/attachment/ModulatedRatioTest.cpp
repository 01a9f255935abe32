// A building block's parameter moved by a real modulation attachment: the
// ratio module reads the attachment through its block interface and follows
// a per-sample source sample by sample, and stops following it once the
// attachment is switched off.
#include <gtest/gtest.h>

#include <memory>

#include "dsp/saturation/CrossfadeGains.h"
#include "modules/ratio/KRatio.h"
#include "support/ModulationTestSupport.h"
#include "support/ModuleBlockBuffers.h"
#include "support/TestBlockModulation.h"

namespace {

using testsupport::ModuleBlockBuffers;

std::pair<float, float> Gains(uint32_t mode, double x) {
    float first = 0.0f, last = 1.0f;
    GetCrossfadeGains(&mode, x, &first, &last);
    return {first, last};
}

// Main input 1 on the left, side chain 1 on the right: the left output
// shows the main gain, the right the side-chain gain.
ModuleBlockBuffers GainProbe(int32_t n) {
    ModuleBlockBuffers b(2, 2, n);
    b.Constant(0, 1.0f);
    b.Constant(3, 1.0f);
    return b;
}

void RunBlock(KRatio& m, KModulationContext& context, ModuleBlockBuffers& b) {
    context.BeginBlock(b.Count());
    m.PrepareBlock();
    ASSERT_EQ(m.ProcessModule(b.Inputs(), b.Outputs(), b.Count()), 0);
}

TEST(ModulatedRatio, FollowsARealAttachmentSampleBySample) {
    constexpr int32_t n = 256;
    constexpr double step = 0.4 / n;
    KRatio m;
    testsupport::SetUpModule(m, 2);
    m.Mode().Value().Set(2);
    testsupport::SetParameterValue(m.Ratio(), 0.2);
    ModulationFixture f;
    ModuleBlockBuffers b = GainProbe(n);

    f.Add("LFO 1", std::make_unique<testsupport::RampModulator>(0.1, step));
    f.context.Reserve(n);
    KParameterModulation& modulation = CreateModulator(m.Ratio(), &f.list, nullptr, &f.context);
    modulation.Reserve(n);
    UseSingleSource(modulation, 0, 1.0, 0.5);

    RunBlock(m, f.context, b);  // ramps from the default to 0.2
    RunBlock(m, f.context, b);
    for (int32_t t = 0; t < n; t += 17) {
        const auto [first, last] = Gains(2, 0.2 + 0.5 * (0.1 + step * t));
        ASSERT_NEAR(b.Out(0, t), last, 2e-6) << t;
        ASSERT_NEAR(b.Out(1, t), first, 2e-6) << t;
    }

    modulation.SetEnabled(false);
    RunBlock(m, f.context, b);
    const auto [first, last] = Gains(2, 0.2);
    for (int32_t t : {0, n / 2, n - 1}) {
        EXPECT_NEAR(b.Out(0, t), last, 2e-6) << t;
        EXPECT_NEAR(b.Out(1, t), first, 2e-6) << t;
    }
}

}  // namespace
