#include <vector>

#include <gtest/gtest.h>

#include "dsp/eq/processing/KEqBandSection.h"
#include "dsp/eq/processing/KEqTransientDetector.h"

namespace {

constexpr double kEqTransientDetectorRate = 48000.0;

std::vector<float> Measure(KEqTransientDetector& d, const std::vector<float>& x, bool multiply) {
    std::vector<float> y(x.size());
    d.Process(x.data(), y.data(), static_cast<int32_t>(x.size()), kEqTransientDetectorRate / 44100.0,
              KEqBandSection::TransientCoefficient(KEqBandSection::kTransientWindow), multiply);
    return y;
}

}  // namespace

// A step of the detector power is an onset: the measure rises to its cap of
// 1 and falls back to 0 once the windows hold the new level; silence and a
// steady level give 0.
TEST(KEqTransientDetector, StepIsAnOnsetSteadyLevelIsNot) {
    KEqTransientDetector d;
    d.Setup(KEqBandSection::kTransientWindow, kEqTransientDetectorRate);
    std::vector<float> x(4800, 0.0f);
    for (size_t i = 2400; i < x.size(); ++i) x[i] = 0.25f;
    const std::vector<float> y = Measure(d, x, false);
    float peak = 0.0f;
    for (size_t i = 0; i < 2400; ++i) EXPECT_EQ(y[i], 0.0f) << i;
    for (size_t i = 2400; i < 2400 + 960; ++i) peak = std::max(peak, y[i]);
    EXPECT_EQ(peak, 1.0f);
    for (size_t i = 2400 + 960; i < x.size(); ++i) EXPECT_EQ(y[i], 0.0f) << i;
    // Multiplied, the measure scales the input.
    KEqTransientDetector m;
    m.Setup(KEqBandSection::kTransientWindow, kEqTransientDetectorRate);
    const std::vector<float> z = Measure(m, x, true);
    for (size_t i = 0; i < x.size(); ++i) EXPECT_FLOAT_EQ(z[i], y[i] * x[i]) << i;
}

// Cleared after any use (a set-up again in between or not, and cleared twice),
// a detector measures as a fresh one: a clear is skipped only where the
// windows still hold their set-up's zeros.
TEST(KEqTransientDetector, ClearedAfterUseMeasuresAsAFreshOne) {
    std::vector<float> burst(600, 0.5f), step(2400, 0.0f);
    for (size_t i = 1200; i < step.size(); ++i) step[i] = 0.25f;
    KEqTransientDetector fresh;
    fresh.Setup(KEqBandSection::kTransientWindow, kEqTransientDetectorRate);
    const std::vector<float> expected = Measure(fresh, step, false);
    for (int32_t variant = 0; variant < 3; ++variant) {
        KEqTransientDetector d;
        d.Setup(KEqBandSection::kTransientWindow, kEqTransientDetectorRate);
        d.Clear();
        Measure(d, burst, false);
        if (variant == 1) d.Setup(KEqBandSection::kTransientWindow, kEqTransientDetectorRate);
        d.Clear();
        if (variant == 2) d.Clear();
        EXPECT_EQ(Measure(d, step, false), expected) << variant;
    }
}
