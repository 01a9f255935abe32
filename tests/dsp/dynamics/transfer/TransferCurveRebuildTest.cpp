// RebuildTransferCurve against BuildTransferCurve on an empty curve: the
// same points, flags and smoothing whether the points are rewritten in place
// or rebuilt, and no heap call while only thresholds, ratios and knees move.
#include <gtest/gtest.h>

#include <vector>

#include "dsp/dynamics/transfer/TransferCurve.h"
#include "dsp/envelopes/KEnvelope.h"
#include "support/AllocationCounter.h"

namespace {

KTransferProcessor Processor(double threshold, double ratio, double knee = 0.0, uint8_t compressor = 1) {
    KTransferProcessor p;
    p.threshold = threshold;
    p.ratio = ratio;
    p.knee = knee;
    p.compressor = compressor;
    return p;
}

void ExpectSamePoints(const KEnvelope& a, const KEnvelope& b, size_t step) {
    ASSERT_EQ(a.GetPointCount(), b.GetPointCount()) << step;
    for (int32_t i = 0; i < a.GetPointCount(); ++i) {
        const KEnvelopePoint& p = a.GetPoint(i);
        const KEnvelopePoint& q = b.GetPoint(i);
        EXPECT_EQ(p.x, q.x) << step << " " << i;
        EXPECT_EQ(p.y, q.y) << step << " " << i;
        EXPECT_EQ(p.flags, q.flags) << step << " " << i;
        EXPECT_EQ(p.smoothLeft, q.smoothLeft) << step << " " << i;
        EXPECT_EQ(p.smoothRight, q.smoothRight) << step << " " << i;
    }
}

}  // namespace

TEST(TransferCurveRebuild, EqualsAFreshBuildThroughEveryChange) {
    const std::vector<std::vector<KTransferProcessor>> steps = {
        {},
        {Processor(0.1, 4.0)},
        {Processor(0.2, 4.0)},
        {Processor(0.2, 8.0, 0.5)},
        {Processor(0.2, 1.7e308)},
        {Processor(0.2, 4.0), Processor(0.05, 2.0, 0.0, 0)},
        {Processor(0.05, 4.0), Processor(0.05, 2.0)},  // equal thresholds
        {Processor(1.0, 4.0)},
        {Processor(0.3, -2.0)},
        {},
    };
    KEnvelope kept;
    KTransferScratch scratch;
    for (size_t s = 0; s < steps.size(); ++s) {
        const auto& p = steps[s];
        const int32_t n = static_cast<int32_t>(p.size());
        KEnvelope fresh;
        const double a = BuildTransferCurve(p.data(), n, nullptr, fresh, 0.0, true);
        const double b = RebuildTransferCurve(p.data(), n, nullptr, kept, 0.0, true, scratch);
        EXPECT_EQ(a, b) << s;
        ExpectSamePoints(fresh, kept, s);
    }
}

TEST(TransferCurveRebuild, MovingThresholdMakesNoHeapCall) {
    KEnvelope curve;
    KTransferScratch scratch;
    KTransferProcessor p[2] = {Processor(0.1, 4.0, 0.3), Processor(0.5, 8.0)};
    RebuildTransferCurve(p, 2, nullptr, curve, 0.0, true, scratch);
    const int32_t counter = curve.GetChangeCounter();
    testsupport::AllocationCounter heap;
    for (int32_t k = 0; k < 50; ++k) {
        p[0].threshold = 0.05 + 0.002 * k;
        p[1].ratio = 2.0 + 0.1 * k;
        RebuildTransferCurve(p, 2, nullptr, curve, 0.0, true, scratch);
    }
    EXPECT_EQ(heap.Allocations() + heap.Frees(), 0u);
    EXPECT_NE(curve.GetChangeCounter(), counter);
}
