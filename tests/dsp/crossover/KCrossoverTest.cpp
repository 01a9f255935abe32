// The crossovers measured on audio: an impulse split into bands block by
// block and summed again gives back the input (through an all-pass for the
// IIR slopes, a pure delay for the linear-phase kernels) at the usual rates,
// the bands cross at the split frequencies at the levels of their design,
// and the kernels have the sizes and the delay the rates call for.
#include "dsp/crossover/KCrossover.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "dsp/crossover/KLevelCrossover.h"
#include "dsp/crossover/KLinearPhaseCrossover.h"
#include "dsp/crossover/KPanoramaCrossover.h"
#include "support/FrequencyResponse.h"
#include "support/SignalTestSupport.h"

using testsupport::LogFrequencies;
using testsupport::MagnitudeDb;

namespace {

constexpr int32_t kBlock = 480;  // not a divisor of the kernel sizes

std::vector<float> Impulse(int32_t n, int32_t at = 0) {
    std::vector<float> x(static_cast<std::size_t>(n), 0.0f);
    x[static_cast<std::size_t>(at)] = 1.0f;
    return x;
}

// Runs x through every band of the IIR crossover (bands in order per block)
// and returns each band's output.
std::vector<std::vector<float>> SplitIir(const KCrossover& c, const std::vector<float>& x) {
    const int32_t bands = c.GetBandCount();
    std::vector<std::vector<float>> out(static_cast<std::size_t>(bands), std::vector<float>(x.size()));
    KCrossoverState state;
    for (std::size_t at = 0; at < x.size(); at += kBlock) {
        const auto n = static_cast<int32_t>(std::min<std::size_t>(kBlock, x.size() - at));
        for (int32_t b = 0; b < bands; ++b) c.ProcessBand(state, b, x.data() + at, out[b].data() + at, n);
    }
    return out;
}

std::vector<std::vector<float>> SplitLinear(KLinearPhaseCrossover& c, const std::vector<float>& x) {
    const int32_t bands = c.GetBandCount();
    std::vector<std::vector<float>> out(static_cast<std::size_t>(bands), std::vector<float>(x.size()));
    KLinearPhaseState state;
    for (std::size_t at = 0; at < x.size(); at += kBlock) {
        const auto n = static_cast<int32_t>(std::min<std::size_t>(kBlock, x.size() - at));
        for (int32_t b = 0; b < bands; ++b) c.Process(state, b, x.data() + at, out[b].data() + at, n);
    }
    return out;
}

std::vector<float> Sum(const std::vector<std::vector<float>>& bands) {
    std::vector<float> s(bands[0].size(), 0.0f);
    for (const auto& b : bands)
        for (std::size_t i = 0; i < s.size(); ++i) s[i] += b[i];
    return s;
}

const std::vector<double> kThreeBands = {200.0, 2000.0};
const std::vector<double> kTwoBands = {1000.0};
const std::vector<double> kSixBands = {100.0, 300.0, 1000.0, 3000.0, 8000.0};
const double kRates[] = {44100.0, 48000.0, 96000.0};

}  // namespace

TEST(KCrossover, IirBandsSumToAnAllPassAtEveryRateAndSlope) {
    for (double rate : kRates) {
        for (const auto* splits : {&kThreeBands, &kSixBands}) {
            for (int32_t slope = 0; slope < KCrossover::kSlopes; ++slope) {
                KCrossover c;
                const auto bands = static_cast<int32_t>(splits->size()) + 1;
                c.Design(bands, splits->data(), rate, slope);
                const std::vector<float> sum = Sum(SplitIir(c, Impulse(static_cast<int32_t>(rate))));
                double worst = 0.0;
                for (double f : LogFrequencies(20.0, 20000.0, 160))
                    worst = std::max(worst, std::fabs(MagnitudeDb(sum, f, rate)));
                EXPECT_LT(worst, 0.01) << "rate " << rate << " bands " << bands << " slope " << slope;
            }
        }
    }
}

TEST(KCrossover, ChannelsSideBySideMatchChannelsAlone) {
    const std::vector<float> left = testsupport::UniformNoise(3000, 1), right = testsupport::UniformNoise(3000, 2);
    for (int32_t slope : {0, 2, 3, 7}) {
        KCrossover c;
        c.Design(6, kSixBands.data(), 48000.0, slope);
        KCrossoverState alone[2], together[2];
        KCrossoverState* states[2] = {&together[0], &together[1]};
        std::vector<float> a0(kBlock), a1(kBlock), t0(kBlock), t1(kBlock);
        for (int32_t at = 0; at + kBlock <= 3000; at += kBlock) {
            for (int32_t b = 0; b < 6; ++b) {
                c.ProcessBand(alone[0], b, left.data() + at, a0.data(), kBlock);
                c.ProcessBand(alone[1], b, right.data() + at, a1.data(), kBlock);
                const float* in[2] = {left.data() + at, right.data() + at};
                float* out[2] = {t0.data(), t1.data()};
                c.ProcessBandChannels(states, b, in, out, 2, kBlock);
                for (int32_t i = 0; i < kBlock; ++i) {
                    ASSERT_NEAR(t0[i], a0[i], 1e-5) << "slope " << slope << " band " << b;
                    ASSERT_NEAR(t1[i], a1[i], 1e-5) << "slope " << slope << " band " << b;
                }
            }
        }
    }
}

TEST(KCrossover, FirstOrderBandsAddUpToTheInputExactly) {
    for (int32_t slope : {0, 1}) {
        KCrossover c;
        c.Design(3, kThreeBands.data(), 48000.0, slope);
        const std::vector<float> x = Impulse(4800, 7);
        const std::vector<float> sum = Sum(SplitIir(c, x));
        for (std::size_t i = 0; i < x.size(); ++i) ASSERT_NEAR(sum[i], x[i], 1e-6) << "slope " << slope << " at " << i;
    }
}

TEST(KCrossover, TwoBandsCrossAtTheSplitAtTheLevelOfTheirDesign) {
    struct Case {
        int32_t slope;
        double db;
    };
    // First order: -3 dB; second-order Q 0.5 and the squared Butterworth
    // stages: -6 dB.
    const Case cases[] = {{0, -3.0103}, {2, -6.0206}, {3, -6.0206}, {5, -6.0206}, {7, -6.0206}};
    for (double rate : kRates) {
        for (const Case& k : cases) {
            KCrossover c;
            const double split = 1000.0;
            c.Design(2, &split, rate, k.slope);
            const auto out = SplitIir(c, Impulse(static_cast<int32_t>(rate)));
            EXPECT_NEAR(MagnitudeDb(out[0], split, rate), k.db, 0.01) << "slope " << k.slope;
            EXPECT_NEAR(MagnitudeDb(out[1], split, rate), k.db, 0.01) << "slope " << k.slope;
            // Well away from the split each band passes or stops.
            EXPECT_NEAR(MagnitudeDb(out[0], 50.0, rate), 0.0, 0.1);
            EXPECT_LT(MagnitudeDb(out[1], 50.0, rate), -20.0);
        }
    }
}

TEST(KCrossover, SlopeTwoNegatesTheOddBands) {
    KCrossover c;
    c.Design(2, kTwoBands.data(), 48000.0, 2);
    const auto out = SplitIir(c, Impulse(48000));
    EXPECT_GT(testsupport::ResponseAt(out[0], 20.0, 48000.0).real(), 0.99);
    EXPECT_LT(testsupport::ResponseAt(out[1], 16000.0, 48000.0).real(), -0.9);
}

TEST(KLinearPhaseCrossover, KernelSizesFollowTheRate) {
    struct Case {
        double rate;
        int32_t sinc, slope2, slope5, slope6, slope7;
    };
    const Case cases[] = {{32000, 1024, 1024, 2048, 4096, 4096},  {44100, 2048, 2048, 4096, 4096, 8192},
                          {48000, 2048, 2048, 4096, 4096, 8192},  {88200, 4096, 4096, 8192, 8192, 16384},
                          {96000, 4096, 4096, 8192, 8192, 16384}, {192000, 8192, 8192, 16384, 16384, 32768}};
    for (const Case& k : cases) {
        EXPECT_EQ(KLinearPhaseCrossover::SincKernelSize(k.rate), k.sinc) << k.rate;
        EXPECT_EQ(KLinearPhaseCrossover::FilterKernelSize(2, k.rate), k.slope2) << k.rate;
        EXPECT_EQ(KLinearPhaseCrossover::FilterKernelSize(4, k.rate), k.slope2) << k.rate;
        EXPECT_EQ(KLinearPhaseCrossover::FilterKernelSize(5, k.rate), k.slope5) << k.rate;
        EXPECT_EQ(KLinearPhaseCrossover::FilterKernelSize(6, k.rate), k.slope6) << k.rate;
        EXPECT_EQ(KLinearPhaseCrossover::FilterKernelSize(7, k.rate), k.slope7) << k.rate;
    }
    EXPECT_EQ(KLinearPhaseCrossover::NearestPowerOfTwo(6144), 4096);  // a tie goes down
    EXPECT_EQ(KLinearPhaseCrossover::NearestPowerOfTwo(2), 2);
    EXPECT_EQ(KLinearPhaseCrossover::HybridTaps(48000.0, 10000.0), 61);
    EXPECT_GT(KLinearPhaseCrossover::HybridTaps(48000.0, 20.0), 1025);
}

TEST(KLinearPhaseCrossover, TwoBandKernelsAddUpToAUnitImpulseAtTheCentre) {
    KLinearPhaseCrossover c;
    const double split = 1000.0;
    c.DesignWindowedSinc(2, &split, 48000.0, 2048, false);
    EXPECT_EQ(c.Band(0).GetFFTSize(), 4096);
    EXPECT_EQ(c.GetLatency(), 3072);
    const auto& k0 = c.Kernel(0);
    const auto& k1 = c.Kernel(1);
    ASSERT_EQ(k0.size(), k1.size());
    for (std::size_t i = 0; i < k0.size(); ++i) EXPECT_NEAR(k0[i] + k1[i], i == 1024 ? 1.0 : 0.0, 1e-6) << i;
}

TEST(KLinearPhaseCrossover, BandsSumToADelayedImpulseAtEveryRate) {
    for (double rate : kRates) {
        for (bool hybrid : {false, true}) {
            for (const auto* splits : {&kThreeBands, &kTwoBands, &kSixBands}) {
                KLinearPhaseCrossover c;
                const auto bands = static_cast<int32_t>(splits->size()) + 1;
                c.DesignWindowedSinc(bands, splits->data(), rate, KLinearPhaseCrossover::SincKernelSize(rate), hybrid);
                const int32_t latency = c.GetLatency();
                EXPECT_EQ(latency, 3 * KLinearPhaseCrossover::SincKernelSize(rate) / 2);
                const std::vector<float> sum = Sum(SplitLinear(c, Impulse(3 * latency)));
                double error = 0.0;
                for (std::size_t i = 0; i < sum.size(); ++i)
                    error = std::max(error, std::fabs(sum[i] - (static_cast<int32_t>(i) == latency ? 1.0 : 0.0)));
                EXPECT_LT(20.0 * std::log10(error), -90.0)
                    << "rate " << rate << " hybrid " << hybrid << " bands " << bands;
            }
        }
    }
}

TEST(KLinearPhaseCrossover, SincBandsCrossAtTheSplitAtMinusSixDecibels) {
    for (bool hybrid : {false, true}) {
        KLinearPhaseCrossover c;
        c.DesignWindowedSinc(3, kThreeBands.data(), 48000.0, 2048, hybrid);
        const auto out = SplitLinear(c, Impulse(8192));
        for (int32_t j = 0; j < 2; ++j) {
            const double f = kThreeBands[static_cast<std::size_t>(j)];
            EXPECT_NEAR(MagnitudeDb(out[j], f, 48000.0), -6.0206, 0.05) << j << " hybrid " << hybrid;
            EXPECT_NEAR(MagnitudeDb(out[j + 1], f, 48000.0), -6.0206, 0.05) << j << " hybrid " << hybrid;
        }
    }
}

TEST(KLinearPhaseCrossover, FilterKernelsKeepTheIirMagnitudes) {
    KCrossover iir;
    iir.Design(3, kThreeBands.data(), 48000.0, 3);
    KLinearPhaseCrossover c;
    c.DesignFromFilters(3, iir, KLinearPhaseCrossover::FilterKernelSize(3, 48000.0));
    EXPECT_EQ(c.GetLatency(), 3072);
    const auto out = SplitLinear(c, Impulse(8192));
    const auto reference = SplitIir(iir, Impulse(48000));
    for (int32_t b = 0; b < 3; ++b)
        for (double f : {100.0, 200.0, 700.0, 2000.0, 6000.0}) {
            const double expected = MagnitudeDb(reference[b], f, 48000.0);
            // Deep in the stop band the float kernels reach their own floor.
            if (expected > -60.0) { EXPECT_NEAR(MagnitudeDb(out[b], f, 48000.0), expected, 0.1) << b << " " << f; }
        }
    const std::vector<float> sum = Sum(out);
    EXPECT_NEAR(sum[3072], 1.0f, 1e-3);
}

TEST(KPanoramaCrossover, WeightsSplitThePositions) {
    KPanoramaCrossover p;
    const double half = 0.5;
    p.Setup(2, &half, false);
    EXPECT_DOUBLE_EQ(p.FirstWeight(0), 2.0 / 3.0);
    EXPECT_DOUBLE_EQ(p.FirstWeight(1), 1.0 / 3.0);
    EXPECT_DOUBLE_EQ(p.SecondWeight(0), 1.0 / 3.0);
    EXPECT_DOUBLE_EQ(p.SecondWeight(1), 2.0 / 3.0);
    p.Reset();
    p.Setup(2, &half, true);
    EXPECT_DOUBLE_EQ(p.FirstWeight(0), 1.0 / 3.0);
    EXPECT_DOUBLE_EQ(p.SecondWeight(1), 1.0 / 3.0);
    const double zero = 0.0;
    p.Setup(2, &zero, false);
    EXPECT_DOUBLE_EQ(p.FirstWeight(0), 0.5);
    EXPECT_DOUBLE_EQ(p.SecondWeight(0), 0.0);
    EXPECT_TRUE(p.IsFading(0));
}

TEST(KPanoramaCrossover, BandsAddUpToTheInputInBothModes) {
    for (bool midSide : {false, true}) {
        KPanoramaCrossover p;
        const double positions[] = {0.3, 0.7};
        p.Setup(3, positions, midSide);
        const float l[] = {0.5f, -0.25f, 1.0f}, r[] = {-0.75f, 0.125f, 0.5f};
        float sl[3] = {}, sr[3] = {};
        for (int32_t b = 0; b < 3; ++b) {
            float ol[3], orr[3];
            p.ProcessBand(b, l, r, ol, orr, 3);
            for (int i = 0; i < 3; ++i) {
                sl[i] += ol[i];
                sr[i] += orr[i];
            }
        }
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(sl[i], l[i], 1e-6) << midSide;
            EXPECT_NEAR(sr[i], r[i], 1e-6) << midSide;
        }
    }
}

TEST(KLevelCrossover, BandsPassUpToTheirEdgesAndFallOffByTheSlope) {
    KLevelCrossover level;
    const double threshold = -20.0;
    level.Setup(2, &threshold, 1.0);
    // Edges at the threshold -+ 6 / s: both bands pass the threshold itself.
    EXPECT_FLOAT_EQ(level.BandGain(0, -20.0f), 1.0f);
    EXPECT_FLOAT_EQ(level.BandGain(1, -20.0f), 1.0f);
    EXPECT_FLOAT_EQ(level.BandGain(0, -40.0f), 1.0f);
    EXPECT_NEAR(20.0 * std::log10(level.BandGain(1, -40.0f)), -14.0, 1e-4);
    EXPECT_NEAR(20.0 * std::log10(level.BandGain(0, 0.0f)), -14.0, 1e-4);
}
