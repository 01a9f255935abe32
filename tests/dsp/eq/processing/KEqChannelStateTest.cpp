#include <vector>

#include <gtest/gtest.h>

#include "dsp/dynamics/detector/KLevelDetector.h"
#include "dsp/eq/processing/KEqChannelState.h"
#include "support/AllocationCounter.h"

namespace {

constexpr double kRate = 48000.0;
constexpr int32_t kBiquads = 4;

// The levels a detector with averaging and hold measures from state through
// a short burst and its release.
std::vector<float> Measure(const KLevelDetector& detector, KDetectorChannelState& state) {
    detector.InitChannel(state);
    std::vector<float> x(600, 0.0f);
    for (size_t i = 0; i < 200; ++i) x[i] = 0.5f * static_cast<float>((i * 37u) % 11u) / 10.0f;
    detector.Process(state, x.data(), static_cast<int32_t>(x.size()));
    return x;
}

}  // namespace

// A set-up leaves the detector states it makes as they are, and resets the
// ones it had: every detector state then measures as a reset one, whether it
// is new, was used before a set-up that added more, or was reset after use.
TEST(KEqChannelState, EveryDetectorStateOfASetUpMeasuresAsAResetOne) {
    KLevelDetectorSettings settings;
    settings.sampleRate = kRate;
    settings.rmsLength = 0.002;
    settings.peakHold = 0.001;
    KLevelDetector detector;
    detector.Setup(settings);

    KEqChannelState reset;
    reset.Setup(6, kBiquads, kRate);
    for (size_t i = 0; i < reset.DetectorCount(); ++i) Measure(detector, reset.Detector(i));
    reset.Reset();
    const std::vector<float> expected = Measure(detector, reset.Detector(0));

    KEqChannelState grown;
    grown.Setup(3, kBiquads, kRate);
    for (size_t i = 0; i < grown.DetectorCount(); ++i) Measure(detector, grown.Detector(i));
    grown.Setup(6, kBiquads, kRate);
    ASSERT_EQ(grown.DetectorCount(), 6u);
    for (size_t i = 0; i < grown.DetectorCount(); ++i) EXPECT_EQ(Measure(detector, grown.Detector(i)), expected) << i;

    KEqChannelState made;
    made.Setup(6, kBiquads, kRate);
    for (size_t i = 0; i < made.DetectorCount(); ++i) EXPECT_EQ(Measure(detector, made.Detector(i)), expected) << i;

    // A place first asked for after a reset measures as a reset one too.
    KEqChannelState late;
    late.Setup(6, kBiquads, kRate);
    late.Reset();
    late.Setup(8, kBiquads, kRate);
    for (size_t i = 0; i < late.DetectorCount(); ++i) EXPECT_EQ(Measure(detector, late.Detector(i)), expected) << i;
}

namespace {

// What a section's transient windows make of a burst from where they are.
std::vector<float> Transient(KEqTransientDetector& t) {
    std::vector<float> x(400, 0.0f), y(400, 0.0f);
    for (size_t i = 0; i < 150; ++i) x[i] = 0.25f + 0.5f * static_cast<float>((i * 13u) % 7u) / 6.0f;
    t.Process(x.data(), y.data(), static_cast<int32_t>(x.size()), 1.0, 0.5, false);
    return y;
}

}  // namespace

// A section's memories are built when a block first reaches them: then they
// are what a set-up and a reset leave, whether the set-up was the first, one
// that added sections after others ran, or one after a reset; and the
// section's groups take their reserve without a heap call.
TEST(KEqChannelState, EverySectionMemoryFirstReachedIsAsASetUpLeavesIt) {
    KEqChannelState used;
    used.Setup(6, kBiquads, kRate);
    for (size_t i = 0; i < 6; ++i) Transient(used.Transient(i));
    used.Reset();
    const std::vector<float> expected = Transient(used.Transient(0));

    KEqChannelState grown;
    grown.Setup(3, kBiquads, kRate);
    for (size_t i = 0; i < 3; ++i) {
        Transient(grown.Transient(i));
        grown.Section(i).Prepare(kBiquads);
        grown.Delay(i).SetLength(32);
    }
    grown.Setup(6, kBiquads, kRate);
    KEqChannelState late;
    late.Setup(6, kBiquads, kRate);
    late.Reset();
    late.Setup(8, kBiquads, kRate);
    for (KEqChannelState* state : {&grown, &late}) {
        for (size_t i = 0; i < static_cast<size_t>(state->SectionCapacity()); ++i) {
            EXPECT_EQ(Transient(state->Transient(i)), expected) << i;
            EXPECT_EQ(state->Delay(i).length, 0) << i;
            EXPECT_EQ(state->Section(i).Prepared(), 0) << i;
            testsupport::AllocationCounter counter;
            state->Section(i).Prepare(kBiquads);
            state->DetectorFilter(i).Prepare(kBiquads);
            EXPECT_EQ(counter.Allocations(), 0u) << i;
            for (int32_t b = 0; b < kBiquads; ++b)
                for (int32_t j = 0; j < kBiquadStateSize; ++j) EXPECT_EQ(state->Section(i).State(b)[j], 0.0);
        }
    }
}
