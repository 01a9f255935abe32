// The modulators' hook in the block frame: every processing slice starts a
// new modulation block, so a source renders once per slice and a modulated
// gain follows it on the rendered audio; without sources it takes no steps;
// no heap call per host block.
#include "modulation/modulators/KModulatorBlockHook.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "modulation/attachment/KModulationContext.h"
#include "modulation/attachment/KModulatorList.h"
#include "modulation/attachment/KParameterModulation.h"
#include "plugin/parameters/modulated/KModulatedBlock.h"
#include "support/AllocationCounter.h"
#include "support/HostParameterPlugin.h"
#include "support/TestHostAdapter.h"
#include "support/TestModulators.h"

namespace {

// Output = input x the gain parameter, rendered per sample through its
// modulation when it has one.
class ModulatedGainPlugin : public testsupport::HostParameterPlugin {
public:
    ModulatedGainPlugin() : gains_(8192) {}
    void ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) override {
        ++pieces;
        auto& gain = ValueAt(0);
        block_.Prepare(gain);
        if (block_.NeedsRendering()) {
            block_.RenderRamp(gain, count, gains_.data());
        } else {
            std::fill(gains_.begin(), gains_.begin() + count, static_cast<float>(block_.GetBlockStartValue(gain)));
        }
        for (int32_t c = 0; c < GetUsedHostChannelCount(); ++c) {
            for (int32_t i = 0; i < count; ++i) outputs[c][i] = inputs[c][i] * gains_[static_cast<size_t>(i)];
        }
    }

private:
    KModulatedBlock block_;
    std::vector<float> gains_;
};

constexpr int32_t kLongest = 4096;

struct Rig {
    explicit Rig(bool withSource) {
        auto p = std::make_unique<ModulatedGainPlugin>();
        p->AddValue("Gain");
        plugin = p.get();
        host = std::make_unique<testsupport::TestHostAdapter>(std::move(p));
        host->Configure(48000.0, 2, 2);
        if (withSource) {
            list.Add(KString("LFO 1"), &source);
            context.Setup(list.Count(), 4);
            context.Reserve(kLongest);
        }
        KParameterModulation& m = CreateModulator(plugin->ValueAt(0), &list, nullptr, &context);
        m.Reserve(kLongest);
        if (withSource) {
            m.SetGroupCount(1);
            m.SetSlotCount(0, 1);
            m.Slot(0, 0).source = 0;
            m.Slot(0, 0).depth.DoubleValue().Set(1.0);
            m.Slot(0, 0).depth.SyncProcessingValue();
            m.Parameters().amount.DoubleValue().Set(1.0);
            m.Parameters().amount.SyncProcessingValue();
        }
        hook = std::make_unique<KModulatorBlockHook>(*plugin, context);
        in.assign(2, std::vector<float>(kLongest, 1.0f));
        out.assign(2, std::vector<float>(kLongest, 0.0f));
        ins = {in[0].data(), in[1].data()};
        outs = {out[0].data(), out[1].data()};
    }
    void Run(int32_t n) { host->Process(ins, outs, n); }

    testsupport::RampModulator source{0.25, 0.0002};
    KModulatorList list;
    KModulationContext context;
    ModulatedGainPlugin* plugin;
    std::unique_ptr<testsupport::TestHostAdapter> host;
    std::unique_ptr<KModulatorBlockHook> hook;
    std::vector<std::vector<float>> in, out;
    std::vector<float*> ins, outs;
};

TEST(KModulatorBlockHook, EverySliceRendersTheSourcesAfresh) {
    Rig r(true);
    r.Run(kLongest);  // the ramp start settles
    r.plugin->pieces = 0;
    r.source.renders = 0;
    const int64_t slicesBefore = r.hook->GetSliceCount();
    r.Run(kLongest);
    const int32_t slice = r.plugin->GetModulationBlockSize();
    ASSERT_GT(slice, 0);
    ASSERT_LT(slice, kLongest);
    EXPECT_EQ(r.plugin->pieces, (kLongest + slice - 1) / slice);
    EXPECT_EQ(r.hook->GetSliceCount() - slicesBefore, r.plugin->pieces);
    EXPECT_EQ(r.source.renders, r.plugin->pieces);  // a stale block would be rendered once
    // Each slice starts the source's ramp again: gain 0 + 0.25 + 0.0002 i.
    for (int32_t t : {0, 1, slice - 1, slice, slice + 3, kLongest - 1}) {
        const int32_t i = t % slice;
        EXPECT_NEAR(r.out[0][static_cast<size_t>(t)], 0.25 + 0.0002 * i, 1e-6) << t;
        EXPECT_NEAR(r.out[1][static_cast<size_t>(t)], 0.25 + 0.0002 * i, 1e-6) << t;
    }
}

TEST(KModulatorBlockHook, WithoutSourcesItTakesNoSteps) {
    Rig r(false);
    r.Run(kLongest);
    r.Run(kLongest);
    EXPECT_EQ(r.hook->GetSliceCount(), 0);
    EXPECT_EQ(r.out[0][kLongest - 1], 0.0f);  // the unmodulated gain
}

TEST(KModulatorBlockHook, NoHeapCallPerHostBlock) {
    Rig r(true);
    r.Run(kLongest);
    testsupport::AllocationCounter counter;
    for (int32_t i = 0; i < 8; ++i) r.Run(kLongest);
    EXPECT_EQ(counter.Allocations(), 0u);
    EXPECT_EQ(counter.Frees(), 0u);
}

TEST(KModulatorBlockHook, UnregistersWhenDestroyed) {
    Rig r(true);
    r.hook.reset();
    r.source.renders = 0;
    r.Run(kLongest);
    r.Run(kLongest);
    // No reset any more: the block of the first slice ever is used again.
    EXPECT_LE(r.source.renders, 1);
}

}  // namespace
