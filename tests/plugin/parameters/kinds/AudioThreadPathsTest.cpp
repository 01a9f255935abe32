// What DSP code calls every block allocates nothing: the block mappings, the
// ramps, the processing value and a parameter change with no handlers.
#include <gtest/gtest.h>

#include <vector>

#include "plugin/parameters/kinds/KGainParameterOf.h"
#include "plugin/values/curves/KValueLogDouble.h"
#include "plugin/values/curves/KValueTime.h"
#include "support/AllocationCounter.h"

namespace {

TEST(AudioThreadPaths, AllocateNothing) {
    KValueLogDouble log(440.0, 20.0, 20000.0);
    KValueTime time(0.0, 0.0, 1.0);
    KGainParameterOf<KValueDouble> gain(0.0, -24.0, 24.0);
    gain.Define(nullptr, "Gain", "Gain", "");
    std::vector<double> d(256, 0.5);
    std::vector<float> f(256, 0.5f);
    testsupport::AllocationCounter counter;
    log.NormalizedToValueBlock(d.data(), 256);
    time.NormalizedToValueBlockF(f.data(), 256);
    double start = 0.0, step = 0.0;
    for (int i = 0; i < 8; ++i) {
        gain.SetNormalizedValue(i / 8.0);
        gain.NotifyChanged(i / 8.0);
        gain.GetRamp(64, start, step, 1.0);
    }
    EXPECT_EQ(counter.Allocations(), 0u);
    EXPECT_GT(start, 0.0);
}

}  // namespace
