// The modulators' hook in the block frame: every processing slice starts a
// new modulation block, so a source renders once per slice and a modulated
// gain follows it on the rendered audio; without sources it takes no steps;
// no heap call per host block.
#include "modulation/modulators/KModulatorBlockHook.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "support/AllocationCounter.h"
#include "support/ModulatedGainRig.h"
#include "support/TestModulators.h"

namespace {

using testsupport::ModulatedGainRig;
constexpr int32_t kLongest = ModulatedGainRig::kLongest;

// The hook's rig with a ramp source (or none).
struct Rig : ModulatedGainRig {
    explicit Rig(bool withSource) : ModulatedGainRig(withSource ? &source : nullptr) {}
    testsupport::RampModulator source{0.25, 0.0002};
};

TEST(KModulatorBlockHook, EverySliceRendersTheSourcesAfresh) {
    Rig r(true);
    r.Run(kLongest);  // the ramp start settles
    r.plugin->pieces = 0;
    r.source.renders = 0;
    const int64_t slicesBefore = r.hook->GetSliceCount();
    r.Run(kLongest);
    const int32_t slice = r.plugin->Frame().GetModulationBlockSize();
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
