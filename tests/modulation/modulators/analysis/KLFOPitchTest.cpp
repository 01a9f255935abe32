// The pitch modulator: the mapping of a frequency into its range (linear
// and logarithmic, the empty range), the analyser's frame, and a sine whose
// detected pitch drives the value, shifted by octaves.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "modulation/modulators/lfo/KLFO.h"
#include "support/AllocationCounter.h"

namespace {

constexpr double kLFOPitchRate = 48000.0;
constexpr double kLow = 1.3010299956639813;
constexpr double kHigh = 4.301029995663981;

TEST(KLFOPitch, TheMapping) {
    struct Case {
        double hz, lo, hi;
        bool linear;
        double value;
    };
    const Case cases[] = {
        {20.0, kLow, kHigh, false, -1.0},
        {20000.0, kLow, kHigh, false, 1.0},
        {316.22776601683796, 2.0, 3.0, false, 0.0},  // the middle of 100 Hz .. 1 kHz
        {5.0, 2.0, 3.0, false, -1.0},
        {1000.0, 2.0, 2.0, false, 2.0 * (3.0 - kLow) / (kHigh - kLow) - 1.0},  // an empty range is the full one
        {100.0, 2.0, 3.0, true, 0.00009999999747378752},
        {1000.0, 2.0, 3.0, true, 0.9998999834060669 + 0.00009999999747378752},
        {550.0, 2.0, 3.0, true, 0.5 * 0.9998999834060669 + 0.00009999999747378752},
        {1e6, 2.0, 3.0, true, 1.0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(KLFO::PitchValue(c.hz, c.lo, c.hi, c.linear), c.value, 1e-12) << c.hz << " " << c.linear;
}

// A pitch modulator with inputs, set up at 48 kHz, fed a sine of hz.
double Detected(double hz, int32_t octaves, KLFO& lfo) {
    lfo.SetHasInputs(true);
    lfo.DefineParameters();
    lfo.SetOn(true);
    lfo.SetMode(KLFOMode::Pitch);
    lfo.Parameters().pitch.shift.octaves.Value().Set(octaves);
    lfo.Setup(kLFOPitchRate, true);
    std::vector<float> block(512);
    const float* channels[] = {block.data()};
    double phase = 0.0;
    for (int b = 0; b < 200; ++b) {
        for (float& x : block) {
            x = static_cast<float>(0.5 * std::sin(2.0 * std::numbers::pi * phase));
            phase += hz / kLFOPitchRate;
        }
        lfo.Process(channels, 512, 1, KTransportInfo{});
    }
    return lfo.GetValue();
}

TEST(KLFOPitch, ASineDrivesTheValue) {
    struct Case {
        double hz;
        int32_t octaves;
        double expectedHz;
    };
    for (const Case c : {Case{220.0, 0, 220.0}, Case{220.0, 1, 440.0}, Case{440.0, -1, 220.0}}) {
        KLFO lfo;
        const double value = Detected(c.hz, c.octaves, lfo);
        ASSERT_NE(lfo.GetPitchAnalyzer(), nullptr);
        EXPECT_EQ(lfo.GetPitchAnalyzer()->GetFrameSize(), 4096);
        // Within a quarter tone of the expected pitch.
        const double tolerance = std::log10(std::pow(2.0, 0.5 / 12.0)) * 2.0 / (kHigh - kLow);
        EXPECT_NEAR(value, KLFO::PitchValue(c.expectedHz, kLow, kHigh, false), tolerance) << c.hz << " " << c.octaves;
    }
}

TEST(KLFOPitch, SilenceKeepsTheLastPitchAndAllocatesNothing) {
    KLFO lfo;
    Detected(330.0, 0, lfo);
    std::vector<float> silence(512, 0.0f);
    const float* channels[] = {silence.data()};
    // Once the sine has left the analyser's frames nothing is detected.
    for (int b = 0; b < 50; ++b) lfo.Process(channels, 512, 1, KTransportInfo{});
    const double value = lfo.GetValue();
    EXPECT_NEAR(value, KLFO::PitchValue(330.0, kLow, kHigh, false), 0.01);
    testsupport::AllocationCounter counter;
    for (int b = 0; b < 50; ++b) lfo.Process(channels, 512, 1, KTransportInfo{});
    EXPECT_EQ(counter.Allocations(), 0u);
    EXPECT_EQ(lfo.GetValue(), value);
}

}  // namespace
