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
// a detector measures as a fresh one: a clear only marks the windows, and
// the next block zeroes them before its first sample.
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

// Windows in a room the owner gives measure as windows with storage of their
// own, at lengths from one sample up, and a later set-up at another rate
// (storage of its own again) measures as a fresh detector at that rate.
TEST(KEqTransientDetector, WindowsInGivenRoomMeasureAsOwnStorage) {
    std::vector<float> x(3000);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = static_cast<float>((i * 7919u) % 1000u) * 1e-3f * (i > 1500 ? 2.0f : 0.5f);
    struct Case {
        double window;
        double rate;
        double later;
    };
    const Case cases[] = {
        {0.01, 48000.0, 44100.0}, {0.01, 150.0, 96000.0}, {0.002, 44100.0, 100.0}, {0.05, 22050.0, 48000.0}};
    for (const Case& c : cases) {
        const double ratio = c.rate / 44100.0, cap = KEqBandSection::TransientCoefficient(c.window);
        KEqTransientDetector own;
        own.Setup(c.window, c.rate);
        std::vector<float> expected(x.size()), y(x.size());
        own.Process(x.data(), expected.data(), static_cast<int32_t>(x.size()), ratio, cap, true);
        // Guards around the room show the windows stay inside it.
        const int32_t room = KEqTransientDetector::RoomFor(c.window, c.rate);
        std::vector<float> block(static_cast<size_t>(room) + 2, -7.0f);
        KEqTransientDetector lent;
        lent.Setup(c.window, c.rate, block.data() + 1);
        lent.Process(x.data(), y.data(), static_cast<int32_t>(x.size()), ratio, cap, true);
        EXPECT_EQ(y, expected) << c.rate;
        EXPECT_EQ(block.front(), -7.0f);
        EXPECT_EQ(block.back(), -7.0f);

        KEqTransientDetector fresh;
        fresh.Setup(c.window, c.later);
        lent.Setup(c.window, c.later);
        lent.Clear();
        const double laterRatio = c.later / 44100.0;
        fresh.Process(x.data(), expected.data(), static_cast<int32_t>(x.size()), laterRatio, cap, false);
        lent.Process(x.data(), y.data(), static_cast<int32_t>(x.size()), laterRatio, cap, false);
        EXPECT_EQ(y, expected) << c.later;
    }
}
