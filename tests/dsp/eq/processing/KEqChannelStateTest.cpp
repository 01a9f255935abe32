#include <vector>

#include <gtest/gtest.h>

#include "dsp/dynamics/detector/KLevelDetector.h"
#include "dsp/eq/processing/KEqChannelState.h"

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
