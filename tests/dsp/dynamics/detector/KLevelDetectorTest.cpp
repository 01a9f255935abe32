#include <gtest/gtest.h>

#include <bit>

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/text/strings/KString.h"
#include "dsp/dynamics/detector/DetectorModeNames.h"
#include "dsp/dynamics/detector/KLevelDetector.h"
#include "dsp/simd/math/BlockMath.h"
#include "dsp/simd/vector/VectorF32Kernels.h"
#include "support/AllocationCounter.h"
#include "support/SignalTestSupport.h"

namespace {

constexpr double kLevelDetectorRate = 48000.0;

struct Detector {
    explicit Detector(const KLevelDetectorSettings& s) {
        detector.Setup(s);
        detector.InitChannel(channel);
    }
    std::vector<float> Run(float power, int32_t n) {
        std::vector<float> x(static_cast<size_t>(n), power);
        detector.Process(channel, x.data(), n);
        return x;
    }
    KLevelDetector detector;
    KDetectorChannelState channel;
};

KLevelDetectorSettings Defaults() {
    KLevelDetectorSettings s;
    s.Reset();
    s.sampleRate = kLevelDetectorRate;
    return s;
}

TEST(KLevelDetector, DefaultsRiseLinearlyAndFallInTheLogDomain) {
    Detector d(Defaults());
    const double c = std::exp(-1.0 / (0.001 * kLevelDetectorRate));
    std::vector<float> up = d.Run(0.25f, 4);
    double y = 0.0;
    for (int i = 0; i < 4; ++i) {
        y = (y - 0.5) * c + 0.5;
        EXPECT_FLOAT_EQ(up[static_cast<size_t>(i)], static_cast<float>(y));
    }
    d.Run(0.25f, 4000);
    EXPECT_NEAR(d.channel.level, 0.5, 1e-6);
    // Release: log one-pole towards 0.01 with the 10 ms coefficient.
    const double r = std::exp(-1.0 / (0.01 * kLevelDetectorRate));
    const double start = d.channel.level;
    std::vector<float> down = d.Run(0.0001f, 1);
    const double lx = std::log(static_cast<double>(0.01f + 1e-15f));
    const double expected = std::exp((std::log(start + 1e-15) - lx) * r + lx);
    EXPECT_NEAR(down[0], expected, 1e-6);
    EXPECT_FLOAT_EQ(static_cast<float>(d.channel.blockMaximum), down[0]);
}

TEST(KLevelDetector, FloorWinsOverLimitAndLimitCapsAtOne) {
    KLevelDetectorSettings s = Defaults();
    s.limitLevel = true;
    s.levelFloor = 0.5;
    Detector floored(s);
    for (float v : floored.Run(0.0f, 100)) EXPECT_GE(v, 0.5f);
    for (float v : floored.Run(16.0f, 2000)) EXPECT_GT(v, 0.5f);
    EXPECT_GT(floored.channel.level, 1.0);  // the floor disables the limit

    s.levelFloor = 0.0;
    Detector limited(s);
    for (float v : limited.Run(16.0f, 2000)) EXPECT_LE(v, 1.0f);
}

TEST(KLevelDetector, OneSampleTrueHoldUsesTheDecayHold) {
    KLevelDetectorSettings s = Defaults();
    s.peakHold = 1.0 / kLevelDetectorRate;
    s.attack = 0.0;  // immediate steps show the hold stage directly
    s.release = 0.0;
    Detector d(s);
    EXPECT_FALSE(d.detector.UsesTrueHold());
    EXPECT_EQ(d.detector.HoldLength(), 1);
    EXPECT_DOUBLE_EQ(d.detector.HoldDecay(), std::exp(-1.0));
    std::vector<float> x = {1.0f, 0.0f, 0.0f};
    d.detector.Process(d.channel, x.data(), 3);
    EXPECT_FLOAT_EQ(x[0], 1.0f);
    EXPECT_NEAR(x[1], std::sqrt(std::exp(-1.0)), 1e-6);  // the held power, decaying
}

TEST(KLevelDetector, TrueHoldKeepsTheWindowMaximum) {
    KLevelDetectorSettings s = Defaults();
    s.peakHold = 4.0 / kLevelDetectorRate;
    s.attack = 0.0;
    s.release = 0.0;
    Detector d(s);
    ASSERT_TRUE(d.detector.UsesTrueHold());
    std::vector<float> x = {1.0f, 0, 0, 0, 0, 0};
    d.detector.Process(d.channel, x.data(), 6);
    for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(x[static_cast<size_t>(i)], 1.0f) << i;
    EXPECT_NEAR(x[5], 0.0f, 1e-12);  // the log release lands on 1e-15
}

TEST(KLevelDetector, TrueRmsAveragesOverTheWindow) {
    KLevelDetectorSettings s = Defaults();
    s.rmsLength = 4.0 / kLevelDetectorRate;
    s.attack = 0.0;
    s.release = 0.0;
    Detector d(s);
    EXPECT_EQ(d.channel.rmsWindow.length, 4);
    std::vector<float> x = {4.0f, 0, 0, 0, 0};
    d.detector.Process(d.channel, x.data(), 5);
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(x[static_cast<size_t>(i)], 1.0f);
    EXPECT_NEAR(x[4], 0.0f, 1e-12);

    s.rmsLength = 0.4 / kLevelDetectorRate;  // below one sample: a window of one
    Detector one(s);
    EXPECT_EQ(one.channel.rmsWindow.length, 1);
}

// Kept as the stored presets expect it: below the threshold the "Automatic"
// release time keeps growing, with no upper bound.
TEST(KLevelDetector, AutomaticReleaseTimeGrowsBelowTheThresholdUpToTheRelease) {
    KLevelDetectorSettings s = Defaults();
    s.releaseTimeMode = KReleaseTimeMode::Automatic;
    Detector d(s);
    d.Run(0.0f, 16 * 100);
    // The first recompute lifts T to M (1 ms); each further one adds
    // 16 * 0.1 * 0.3 samples, up to the release setting.
    EXPECT_NEAR(d.channel.releaseSamples, 48.0 + 99 * 16 * 0.1 * 0.3, 1e-6);
    d.Run(0.0f, 16 * 1000);
    EXPECT_DOUBLE_EQ(d.channel.releaseSamples, s.release * kLevelDetectorRate);
}

// Samples until the level falls below 0.0025 after 50 ms at 0.25 (below the
// 0.3 threshold), following a given stretch of silence.
int32_t ReleaseLength(const KLevelDetectorSettings& s, int32_t silence) {
    Detector d(s);
    for (int32_t done = 0; done < silence; done += 48000) d.Run(0.0f, std::min(48000, silence - done));
    d.Run(0.0625f, 2400);
    std::vector<float> fall = d.Run(0.0f, 48000);
    return static_cast<int32_t>(std::find_if(fall.begin(), fall.end(), [](float v) { return v < 0.0025f; }) -
                                fall.begin());
}

// After a long quiet passage the first release is no slower than the release
// setting itself (unbounded, 10 s of silence made it about 30 times slower).
TEST(KLevelDetector, AutomaticReleaseAfterSilenceIsNoSlowerThanTheSetting) {
    KLevelDetectorSettings manual = Defaults();
    KLevelDetectorSettings automatic = Defaults();
    automatic.releaseTimeMode = KReleaseTimeMode::Automatic;
    const int32_t reference = ReleaseLength(manual, 0);
    EXPECT_LE(ReleaseLength(automatic, 10 * 48000), reference + 1);
    EXPECT_LE(ReleaseLength(automatic, 0), reference + 1);
}

TEST(KLevelDetector, AutomaticFastReleaseFallsTowardsTheMinimum) {
    KLevelDetectorSettings s = Defaults();
    s.releaseTimeMode = KReleaseTimeMode::AutomaticFast;
    Detector d(s);
    d.channel.releaseSamples = 200.0;
    d.Run(0.0f, 16);
    EXPECT_NEAR(d.channel.releaseSamples, 200.0 - 1.6, 1e-9);
    d.Run(0.0f, 16 * 1000);
    EXPECT_DOUBLE_EQ(d.channel.releaseSamples, 0.001 * kLevelDetectorRate);
}

// The adaptive release times move while the level crosses the threshold and
// rest at their bounds through long loud or quiet stretches; at every
// recompute the coefficient is the one-pole coefficient of the time it
// ended at, whether that time is new or the same as at the last recompute.
TEST(KLevelDetector, AdaptiveReleaseCoefficientIsThatOfItsCurrentTime) {
    for (const KReleaseTimeMode mode : {KReleaseTimeMode::Automatic, KReleaseTimeMode::AutomaticFast}) {
        KLevelDetectorSettings s = Defaults();
        s.releaseTimeMode = mode;
        Detector d(s);
        int32_t moved = 0, rested = 0;
        double last = -1.0;
        for (int32_t k = 0; k < 3000; ++k) {
            // Loud, quiet, loud again and a long fade: times rise, fall and rest.
            const float power = k < 400 ? 0.81f : k < 1400 ? 0.0f : k < 1700 ? 0.64f : 0.5f / static_cast<float>(k);
            d.Run(power, 16);  // one recompute, at the block's last step
            (d.channel.releaseSamples == last ? rested : moved) += 1;
            last = d.channel.releaseSamples;
            ASSERT_EQ(std::bit_cast<uint64_t>(d.channel.releaseCoefficient),
                      std::bit_cast<uint64_t>(OnePoleCoefficient(d.channel.releaseSamples)))
                << static_cast<int>(mode) << " block " << k;
        }
        EXPECT_GT(moved, 50) << static_cast<int>(mode);
        EXPECT_GT(rested, 50) << static_cast<int>(mode);
    }
}

TEST(KLevelDetector, LinkedChannels) {
    KLevelDetectorSettings s = Defaults();
    s.attack = 0.0;
    s.release = 0.0;
    KLevelDetector det;
    det.Setup(s);
    KDetectorChannelState a, b;
    det.InitChannel(a);
    det.InitChannel(b);
    KDetectorChannelState* states[2] = {&a, &b};
    std::vector<float> l(8, 0.6f), r(8, 0.8f), ol(8), orr(8);
    const float* in[2] = {l.data(), r.data()};
    float* out[2] = {ol.data(), orr.data()};
    det.ProcessLinked(in, out, 8, 2, states, 1.0);
    EXPECT_NEAR(ol[7], std::sqrt(0.5f), 1e-6);
    EXPECT_EQ(ol, orr);
    det.ProcessLinked(in, out, 8, 2, states, 0.0);
    EXPECT_NEAR(ol[7], 0.6f, 1e-6);
    EXPECT_NEAR(orr[7], 0.8f, 1e-6);
}

// A partial link run in place gives what it gives out of place: every
// channel's mix is formed before any channel is turned into levels.
TEST(KLevelDetector, PartialLinkInPlaceMatchesOutOfPlace) {
    KLevelDetectorSettings s = Defaults();
    for (int32_t n : {64, 700}) {  // 2 x 700 samples exceed the stack scratch
        KLevelDetector det;
        det.Setup(s);
        KDetectorChannelState a, b, c, d;
        for (auto* st : {&a, &b, &c, &d}) det.InitChannel(*st);
        std::vector<float> l(static_cast<size_t>(n)), r(static_cast<size_t>(n));
        for (int32_t i = 0; i < n; ++i) {
            l[static_cast<size_t>(i)] = static_cast<float>(std::sin(i * 0.05));
            r[static_cast<size_t>(i)] = 0.3f * static_cast<float>(std::cos(i * 0.11));
        }
        std::vector<float> ol(static_cast<size_t>(n)), orr(static_cast<size_t>(n));
        const float* in[2] = {l.data(), r.data()};
        float* out[2] = {ol.data(), orr.data()};
        KDetectorChannelState* s1[2] = {&a, &b};
        det.ProcessLinked(in, out, n, 2, s1, 0.5);
        float* inPlace[2] = {l.data(), r.data()};
        KDetectorChannelState* s2[2] = {&c, &d};
        det.ProcessLinked(inPlace, inPlace, n, 2, s2, 0.5);
        EXPECT_EQ(ol, l);
        EXPECT_EQ(orr, r);
    }
}

// A partly linked stereo pair gives bit for bit what its two channels give
// one at a time from the same mixes, for short and long blocks, with and
// without a true hold.
TEST(KLevelDetector, StereoPairMatchesChannelByChannel) {
    constexpr int32_t kTotal = 6000;
    const std::vector<float> l = testsupport::SineWave(80.0, kLevelDetectorRate, kTotal, 0.8);
    const std::vector<float> r = testsupport::SineWave(100.0, kLevelDetectorRate, kTotal, 0.5);
    for (double hold : {0.0, 0.002}) {
        for (int32_t block : {1, 7, 64, 512, 513, 2000}) {
            KLevelDetectorSettings s = Defaults();
            s.peakHold = hold;
            KLevelDetector det;
            det.Setup(s);
            KDetectorChannelState a, b, c, d;
            for (auto* st : {&a, &b, &c, &d}) det.InitChannel(*st);
            KDetectorChannelState* pair[2] = {&a, &b};
            std::vector<float> pl(kTotal), pr(kTotal), sl(kTotal), sr(kTotal);
            for (int32_t start = 0; start < kTotal; start += block) {
                const int32_t n = std::min(block, kTotal - start);
                const float* in[2] = {l.data() + start, r.data() + start};
                float* out[2] = {pl.data() + start, pr.data() + start};
                det.ProcessLinked(in, out, n, 2, pair, 0.5);
                BlockMath::StereoAmplitudes(in[0], in[1], sl.data() + start, sr.data() + start, n, 0.75f, 0.25f);
                det.ProcessAmplitudes(c, sl.data() + start, n);
                det.ProcessAmplitudes(d, sr.data() + start, n);
            }
            EXPECT_EQ(pl, sl) << hold << " " << block;
            EXPECT_EQ(pr, sr) << hold << " " << block;
        }
    }
}

// A fully linked stereo pair gives bit for bit what the mean of squares
// followed by Process gives, in place and apart, for blocks across the stack
// scratch: without averaging, also for the models whose power does not pass
// straight to the roots (a decaying hold, a log attack, a true hold), and
// through the moving window or the one-pole average with each of those.
TEST(KLevelDetector, FullLinkMatchesTheMeanOfSquaresThenProcess) {
    constexpr int32_t kTotal = 3000;
    const std::vector<float> l = testsupport::SineWave(80.0, kLevelDetectorRate, kTotal, 0.8);
    const std::vector<float> r = testsupport::SineWave(130.0, kLevelDetectorRate, kTotal, 0.3);
    struct Case {
        const char* name;
        double hold;
        bool trueHold;
        bool logAttack;
        double rms = 0.0;
        bool trueRms = true;
    };
    const Case cases[] = {
        {"defaults", 0.0, true, false},
        {"decaying hold", 0.002, false, false},
        {"true hold", 0.002, true, false},
        {"log attack", 0.0, true, true},
        {"moving window", 0.0, true, false, 0.001},
        {"moving window, decaying hold", 0.002, false, false, 0.001},
        {"moving window, true hold", 0.002, true, false, 0.001},
        {"moving window, log attack", 0.0, true, true, 0.001},
        {"one-pole averaging", 0.0, true, false, 0.001, false},
    };
    for (const Case& c : cases) {
        KLevelDetectorSettings s = Defaults();
        s.rmsLength = c.rms;
        s.trueRms = c.trueRms;
        s.peakHold = c.hold;
        s.trueHold = c.trueHold;
        if (c.logAttack) s.attackMode = KDetectorStepMode::Slowest;
        KLevelDetector det;
        det.Setup(s);
        for (int32_t block : {7, 64, 1024, 1025}) {
            for (const bool inPlace : {false, true}) {
                KDetectorChannelState a, b, want;
                for (auto* st : {&a, &b, &want}) det.InitChannel(*st);
                KDetectorChannelState* pair[2] = {&a, &b};
                std::vector<float> left = l, right = r, got(kTotal), other(kTotal), expected(kTotal);
                for (int32_t start = 0; start < kTotal; start += block) {
                    const int32_t n = std::min(block, kTotal - start);
                    const float* in[2] = {l.data() + start, r.data() + start};
                    float* out[2] = {got.data() + start, other.data() + start};
                    if (inPlace) {
                        in[0] = out[0] = left.data() + start;
                        in[1] = out[1] = right.data() + start;
                    }
                    det.ProcessLinked(in, out, n, 2, pair, 1.0);
                    const float* mix[2] = {l.data() + start, r.data() + start};
                    SimdKernels::ScaledSumOfSquares(expected.data() + start, mix, 2, n, 0.5f);
                    det.Process(want, expected.data() + start, n);
                }
                const std::vector<float>& levels = inPlace ? left : got;
                const std::vector<float>& second = inPlace ? right : other;
                for (size_t i = 0; i < expected.size(); ++i) {
                    ASSERT_EQ(std::bit_cast<uint32_t>(levels[i]), std::bit_cast<uint32_t>(expected[i]))
                        << c.name << " block " << block << " in place " << inPlace << " at " << i;
                    ASSERT_EQ(std::bit_cast<uint32_t>(second[i]), std::bit_cast<uint32_t>(expected[i]))
                        << c.name << " block " << block << " in place " << inPlace << " at " << i;
                }
                EXPECT_EQ(a.level, want.level) << c.name << " block " << block;
                EXPECT_EQ(a.blockMaximum, want.blockMaximum) << c.name << " block " << block;
            }
        }
    }
}

// The roads a block takes, and the rules the log-release loop reads, are
// decided at Setup: a detector set up again and again gives, after each
// Setup, the bits of a new detector set up once with those settings, alone
// and linked. Each case changes what the one before it left.
TEST(KLevelDetector, EachSetupDecidesTheBlockRoadsAnew) {
    constexpr int32_t kTotal = 640;  // whole blocks of 32
    const std::vector<float> l = testsupport::SineWave(80.0, kLevelDetectorRate, kTotal, 0.8);
    const std::vector<float> r = testsupport::SineWave(130.0, kLevelDetectorRate, kTotal, 0.3);
    struct Case {
        const char* name;
        double hold, rms, floor;
        KDetectorStepMode attack;
        KReleaseTimeMode releaseTime;
        bool limit;
    };
    constexpr KDetectorStepMode kLinear = KDetectorStepMode::Fast;
    constexpr KReleaseTimeMode kManual = KReleaseTimeMode::Manual;
    const Case cases[] = {
        {"defaults", 0.0, 0.0, 0.0, kLinear, kManual, false},
        {"true hold", 0.002, 0.0, 0.0, kLinear, kManual, false},
        {"defaults", 0.0, 0.0, 0.0, kLinear, kManual, false},
        {"floor", 0.0, 0.0, 0.1, kLinear, kManual, false},
        {"log attack", 0.0, 0.0, 0.0, KDetectorStepMode::Slowest, kManual, false},
        {"averaging", 0.0, 0.001, 0.0, kLinear, kManual, false},
        {"defaults", 0.0, 0.0, 0.0, kLinear, kManual, false},
        {"linear release time", 0.0, 0.0, 0.0, kLinear, KReleaseTimeMode::Linear1, false},
        {"fast automatic release time, floor", 0.0, 0.0, 0.1, kLinear, KReleaseTimeMode::AutomaticFast, false},
        {"limit, squared attack", 0.0, 0.0, 0.0, KDetectorStepMode::Fastest, kManual, true},
        {"defaults", 0.0, 0.0, 0.0, kLinear, kManual, false},
    };
    KLevelDetector reused;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KLevelDetectorSettings s = Defaults();
        s.peakHold = c.hold;
        s.rmsLength = c.rms;
        s.levelFloor = c.floor;
        s.attackMode = c.attack;
        s.releaseTimeMode = c.releaseTime;
        s.limitLevel = c.limit;
        KLevelDetector fresh;
        fresh.Setup(s);
        reused.Setup(s);
        for (const KLevelDetector* d : {&reused, &fresh}) ASSERT_EQ(d->UsesTrueHold(), c.hold > 0.0);
        std::vector<float> got[2], single[2];
        for (int32_t k = 0; k < 2; ++k) {
            const KLevelDetector& d = k == 0 ? reused : fresh;
            KDetectorChannelState a, b, one;
            for (auto* st : {&a, &b, &one}) d.InitChannel(*st);
            KDetectorChannelState* pair[2] = {&a, &b};
            got[k].assign(kTotal, 0.0f);
            single[k] = l;
            for (float& x : single[k]) x *= x;
            for (int32_t start = 0; start < kTotal; start += 32) {
                const float* in[2] = {l.data() + start, r.data() + start};
                float* out[2] = {got[k].data() + start, got[k].data() + start};
                d.ProcessLinked(in, out, 32, 2, pair, 1.0, true);
                d.Process(one, single[k].data() + start, 32);
            }
        }
        for (int32_t i = 0; i < kTotal; ++i) {
            ASSERT_EQ(std::bit_cast<uint32_t>(got[0][i]), std::bit_cast<uint32_t>(got[1][i])) << "linked at " << i;
            ASSERT_EQ(std::bit_cast<uint32_t>(single[0][i]), std::bit_cast<uint32_t>(single[1][i])) << "alone at " << i;
        }
    }
}

// After fully linked blocks on either lean road (the power passing through,
// the moving window), with or without the second channel's levels, a block
// at a partial link starts the second channel from the first one's state:
// its levels are those of a pair whose second channel was given that state.
TEST(KLevelDetector, PartialLinkAfterTheLeanRoadsStartsFromTheFirstChannel) {
    constexpr int32_t kBlock = 32, kLinked = 10;
    const std::vector<float> l = testsupport::SineWave(90.0, kLevelDetectorRate, kBlock * (kLinked + 1), 0.7);
    const std::vector<float> r = testsupport::SineWave(150.0, kLevelDetectorRate, kBlock * (kLinked + 1), 0.2);
    for (const double rms : {0.0, 0.001}) {
        for (const bool firstOnly : {false, true}) {
            SCOPED_TRACE(testing::Message() << "window " << rms << ", first only " << firstOnly);
            KLevelDetectorSettings s = Defaults();
            s.rmsLength = rms;
            KLevelDetector det;
            det.Setup(s);
            KDetectorChannelState a, b, wantA, wantB;
            for (auto* st : {&a, &b, &wantA, &wantB}) det.InitChannel(*st);
            KDetectorChannelState* pair[2] = {&a, &b};
            KDetectorChannelState* want[2] = {&wantA, &wantB};
            std::vector<float> got(2 * kBlock), expected(2 * kBlock);
            for (int32_t k = 0; k < kLinked; ++k) {
                const float* in[2] = {l.data() + k * kBlock, r.data() + k * kBlock};
                float* out[2] = {got.data(), got.data() + kBlock};
                float* wantOut[2] = {expected.data(), expected.data() + kBlock};
                det.ProcessLinked(in, out, kBlock, 2, pair, 1.0, firstOnly);
                det.ProcessLinked(in, wantOut, kBlock, 2, want, 1.0, firstOnly);
            }
            wantB.TakeStateOf(wantA);
            wantB.followsFirst = false;
            const float* in[2] = {l.data() + kLinked * kBlock, r.data() + kLinked * kBlock};
            float* out[2] = {got.data(), got.data() + kBlock};
            float* wantOut[2] = {expected.data(), expected.data() + kBlock};
            det.ProcessLinked(in, out, kBlock, 2, pair, 0.5);
            det.ProcessLinked(in, wantOut, kBlock, 2, want, 0.5);
            for (int32_t i = 0; i < 2 * kBlock; ++i)
                ASSERT_EQ(std::bit_cast<uint32_t>(got[i]), std::bit_cast<uint32_t>(expected[i])) << i;
        }
    }
}

// A detector that keeps no block maximum gives the kept detector's levels
// and channel state bit for bit, on each road of the log-release loop
// (alone, linked with the power passing through, averaged, bounded, with a
// release-time rule); its maximum stays where it was, Setup keeps the
// choice, and turned back on it is the kept one from the next block.
TEST(KLevelDetector, BlockMaximumLeftOutChangesNoLevel) {
    constexpr int32_t kTotal = 960;  // blocks of 32 and 100
    const std::vector<float> l = testsupport::SineWave(70.0, kLevelDetectorRate, kTotal, 0.9);
    const std::vector<float> r = testsupport::SineWave(110.0, kLevelDetectorRate, kTotal, 0.4);
    struct Case {
        const char* name;
        double rms, floor;
        KReleaseTimeMode releaseTime;
        bool limit;
    };
    const Case cases[] = {
        {"defaults", 0.0, 0.0, KReleaseTimeMode::Manual, false},
        {"averaging", 0.0001, 0.0, KReleaseTimeMode::Opto, false},
        {"floor", 0.0, 0.1, KReleaseTimeMode::AutomaticFast, false},
        {"limit", 0.0, 0.0, KReleaseTimeMode::Linear1, true},
    };
    for (const Case& c : cases) {
        for (int32_t block : {32, 100}) {
            SCOPED_TRACE(testing::Message() << c.name << ", blocks of " << block);
            KLevelDetectorSettings s = Defaults();
            s.rmsLength = c.rms;
            s.levelFloor = c.floor;
            s.releaseTimeMode = c.releaseTime;
            s.limitLevel = c.limit;
            KLevelDetector kept, left;
            left.KeepBlockMaximum(false);
            for (KLevelDetector* d : {&kept, &left}) d->Setup(s);
            KDetectorChannelState k[3], o[3];
            for (int32_t j = 0; j < 3; ++j) {
                kept.InitChannel(k[j]);
                left.InitChannel(o[j]);
                o[j].blockMaximum = k[j].blockMaximum = -7.0;
            }
            KDetectorChannelState* keptPair[2] = {&k[0], &k[1]};
            KDetectorChannelState* leftPair[2] = {&o[0], &o[1]};
            std::vector<float> want(kTotal), got(kTotal), wantAlone = l, gotAlone = l;
            for (float* v : {wantAlone.data(), gotAlone.data()})
                for (int32_t i = 0; i < kTotal; ++i) v[i] *= v[i];
            for (int32_t start = 0; start + block <= kTotal; start += block) {
                if (start == 5 * block) left.KeepBlockMaximum(true);
                const float* in[2] = {l.data() + start, r.data() + start};
                float* keptOut[2] = {want.data() + start, want.data() + start};
                float* leftOut[2] = {got.data() + start, got.data() + start};
                kept.ProcessLinked(in, keptOut, block, 2, keptPair, 1.0, true);
                left.ProcessLinked(in, leftOut, block, 2, leftPair, 1.0, true);
                kept.Process(k[2], wantAlone.data() + start, block);
                left.Process(o[2], gotAlone.data() + start, block);
                for (int32_t j : {0, 2}) {
                    ASSERT_EQ(std::bit_cast<uint64_t>(k[j].level), std::bit_cast<uint64_t>(o[j].level)) << start;
                    ASSERT_EQ(std::bit_cast<uint64_t>(k[j].logLevel), std::bit_cast<uint64_t>(o[j].logLevel));
                    ASSERT_EQ(std::bit_cast<uint64_t>(k[j].releaseCoefficient),
                              std::bit_cast<uint64_t>(o[j].releaseCoefficient));
                    ASSERT_EQ(k[j].stepCounter, o[j].stepCounter);
                    if (start < 5 * block) {
                        ASSERT_EQ(o[j].blockMaximum, -7.0) << start;
                        ASSERT_NE(k[j].blockMaximum, -7.0) << start;
                    } else {
                        ASSERT_EQ(k[j].blockMaximum, o[j].blockMaximum) << start;
                    }
                }
                if (start == 2 * block) {
                    for (KLevelDetector* d : {&kept, &left}) d->Setup(s);
                    for (int32_t j = 0; j < 3; ++j) {
                        kept.InitChannel(k[j]);
                        left.InitChannel(o[j]);
                    }
                }
            }
            for (int32_t i = 0; i < kTotal - kTotal % block; ++i) {
                ASSERT_EQ(std::bit_cast<uint32_t>(want[i]), std::bit_cast<uint32_t>(got[i])) << "linked at " << i;
                ASSERT_EQ(std::bit_cast<uint32_t>(wantAlone[i]), std::bit_cast<uint32_t>(gotAlone[i]))
                    << "alone at " << i;
            }
        }
    }
}

// One long block and any split of it give the same levels bit for bit,
// also where a release falls far below full scale: a block that ends inside
// a release hands its log state on.
TEST(KLevelDetector, LevelsDoNotDependOnTheBlockSplit) {
    constexpr int32_t kTotal = 12000;
    std::vector<float> l(kTotal), r(kTotal);
    for (int32_t i = 0; i < kTotal; ++i) {
        const double quiet = i % 4000 < 1500 ? 0.8 : i % 4000 < 3500 ? 1e-7 : 0.0;
        l[static_cast<size_t>(i)] = static_cast<float>(quiet * std::sin(i * 0.05));
        r[static_cast<size_t>(i)] = static_cast<float>(quiet * std::sin(i * 0.031 + 1.0));
    }
    struct Case {
        const char* name;
        void (*set)(KLevelDetectorSettings&);
    };
    const Case cases[] = {
        {"defaults", [](KLevelDetectorSettings&) {}},
        {"floor", [](KLevelDetectorSettings& s) { s.levelFloor = 1e-4; }},
        {"limit", [](KLevelDetectorSettings& s) { s.limitLevel = true; }},
        {"automatic release", [](KLevelDetectorSettings& s) { s.releaseTimeMode = KReleaseTimeMode::Automatic; }},
        {"automatic release, floor",
         [](KLevelDetectorSettings& s) {
             s.releaseTimeMode = KReleaseTimeMode::Automatic;
             s.levelFloor = 1e-4;
         }},
        {"automatic fast release",
         [](KLevelDetectorSettings& s) { s.releaseTimeMode = KReleaseTimeMode::AutomaticFast; }},
        {"linear release 1", [](KLevelDetectorSettings& s) { s.releaseTimeMode = KReleaseTimeMode::Linear1; }},
        {"linear release 2", [](KLevelDetectorSettings& s) { s.releaseTimeMode = KReleaseTimeMode::Linear2; }},
        {"opto release", [](KLevelDetectorSettings& s) { s.releaseTimeMode = KReleaseTimeMode::Opto; }},
        {"log attack", [](KLevelDetectorSettings& s) { s.attackMode = KDetectorStepMode::Slowest; }},
        {"square-root attack", [](KLevelDetectorSettings& s) { s.attackMode = KDetectorStepMode::Slow; }},
    };
    for (const Case& c : cases) {
        KLevelDetectorSettings s = Defaults();
        c.set(s);
        KLevelDetector det;
        det.Setup(s);
        // Half linked (the stereo pair's loop) and fully linked (one channel).
        for (const double link : {0.5, 1.0}) {
            auto run = [&](int32_t block) {
                KDetectorChannelState a, b;
                det.InitChannel(a);
                det.InitChannel(b);
                KDetectorChannelState* pair[2] = {&a, &b};
                std::vector<float> out(2 * static_cast<size_t>(kTotal));
                for (int32_t start = 0; start < kTotal; start += block) {
                    const int32_t n = std::min(block, kTotal - start);
                    const float* in[2] = {l.data() + start, r.data() + start};
                    float* o[2] = {out.data() + start, out.data() + kTotal + start};
                    det.ProcessLinked(in, o, n, 2, pair, link);
                }
                return out;
            };
            const std::vector<float> whole = run(kTotal);
            for (int32_t block : {1, 7, 64, 100, 512, 513}) {
                const std::vector<float> split = run(block);
                for (size_t i = 0; i < whole.size(); ++i)
                    ASSERT_EQ(std::bit_cast<uint32_t>(whole[i]), std::bit_cast<uint32_t>(split[i]))
                        << c.name << " link " << link << " block " << block << " at " << i;
            }
        }
    }
}

TEST(KLevelDetector, SettledAfterResetAndWhileFalling) {
    Detector d(Defaults());
    d.Run(1.0f, 2000);
    KDetectorChannelState* states[1] = {&d.channel};
    KLevelDetector::ResetChannel(d.channel);
    for (double level : {0.7, 0.0, 3.0}) {
        d.channel.level = level;
        EXPECT_TRUE(KLevelDetector::IsSettled(1, states));  // nothing lies below -1
    }
    d.channel.lowestLevel = 1.0;
    d.channel.level = 0.5;
    EXPECT_FALSE(KLevelDetector::IsSettled(1, states));
    EXPECT_DOUBLE_EQ(d.channel.lowestLevel, 0.5);
    EXPECT_TRUE(KLevelDetector::IsSettled(1, states));  // no longer falling
    d.channel.level = 0.000001;
    EXPECT_TRUE(KLevelDetector::IsSettled(1, states));  // falling, but below 1e-5
}

TEST(KLevelDetector, LongBlocksWithLogRulesMakeNoHeapCall) {
    KLevelDetectorSettings s = Defaults();
    s.attackMode = KDetectorStepMode::Extreme;
    s.releaseMode = KDetectorStepMode::Fastest;
    s.releaseTimeMode = KReleaseTimeMode::Opto;
    s.rmsLength = 0.002;
    s.peakHold = 0.001;
    KLevelDetector det;
    det.Setup(s);
    KDetectorChannelState a, b;
    det.InitChannel(a);
    det.InitChannel(b);
    std::vector<float> l(8192, 0.5f), r(8192, 0.25f);
    float* io[2] = {l.data(), r.data()};
    KDetectorChannelState* states[2] = {&a, &b};
    det.ProcessLinked(io, io, 8192, 2, states, 0.3);  // warms the pool
    for (size_t i = 0; i < l.size(); ++i) l[i] = r[i] = static_cast<float>(i % 100) * 0.01f;
    testsupport::AllocationCounter counter;
    det.ProcessLinked(io, io, 8192, 2, states, 0.3);
    EXPECT_EQ(counter.Allocations(), 0u);
    for (float v : l) ASSERT_TRUE(std::isfinite(v));
}

// The level stage of the default rules written out sample by sample with the
// C library (linear attack, log one-pole release, manual release time): the
// block forms must agree with it to float rounding. The log state goes on
// across blocks, as one long block would take it.
std::vector<float> ScalarLevels(const std::vector<float>& powers, double floor, bool limit) {
    const double ac = std::exp(-1.0 / (0.001 * kLevelDetectorRate));
    const double rc = std::exp(-1.0 / (0.01 * kLevelDetectorRate));
    std::vector<float> out(powers.size());
    double y = 0.0;
    double logState = std::log(y + 1e-15);
    for (size_t i = 0; i < powers.size(); ++i) {
        const float xf = std::sqrt(powers[i]);
        const double x = xf;
        double v;
        const bool attack = y < x;
        if (attack) {
            v = (y - x) * ac + x;
        } else {
            const double lx = std::log(xf + 1e-15f);
            logState = (logState - lx) * rc + lx;
            v = std::exp(logState);
        }
        y = floor > 1e-5 ? std::max(v, floor) : limit ? std::min(v, 1.0) : v;
        if (attack) logState = std::log(y + 1e-15);
        out[i] = static_cast<float>(y);
    }
    return out;
}

TEST(KLevelDetector, BlockFormMatchesTheScalarFormToFloatRounding) {
    // Tone bursts, a slow sweep of levels, silence and a loud stretch.
    std::vector<float> powers;
    uint32_t noise = 12345;
    for (int i = 0; i < 30000; ++i) {
        noise = noise * 1664525u + 1013904223u;
        const double burst = (i / 3000) % 2 ? 1.0 : 0.05;
        double a = burst * std::sin(i * 0.02) * (0.5 + 0.5 * (noise >> 8) / 16777216.0);
        if (i > 20000 && i < 23000) a = 0.0;
        if (i > 26000) a *= 3.0;
        powers.push_back(static_cast<float>(a * a));
    }
    for (int32_t block : {1, 5, 64, 1000, 4096}) {
        for (double floor : {0.0, 0.2}) {
            for (bool limit : {false, true}) {
                KLevelDetectorSettings s = Defaults();
                s.levelFloor = floor;
                s.limitLevel = limit;
                Detector d(s);
                std::vector<float> got;
                for (size_t start = 0; start < powers.size(); start += static_cast<size_t>(block)) {
                    const size_t end = std::min(powers.size(), start + static_cast<size_t>(block));
                    std::vector<float> x(powers.begin() + static_cast<std::ptrdiff_t>(start),
                                         powers.begin() + static_cast<std::ptrdiff_t>(end));
                    d.detector.Process(d.channel, x.data(), static_cast<int32_t>(x.size()));
                    got.insert(got.end(), x.begin(), x.end());
                }
                const std::vector<float> want = ScalarLevels(powers, floor, limit);
                // Release levels are rounded from a float-precision
                // exponential of the double log state (within 1.5 ulps), so
                // they may lie one float step from the reference's, rarely two.
                int64_t worst = 0;
                for (size_t i = 0; i < want.size(); ++i) {
                    ASSERT_TRUE(got[i] >= 0.0f && want[i] >= 0.0f) << i;
                    const int64_t steps = std::llabs(static_cast<int64_t>(std::bit_cast<int32_t>(got[i])) -
                                                     std::bit_cast<int32_t>(want[i]));
                    worst = std::max(worst, steps);
                }
                EXPECT_LE(worst, 2) << "block " << block << " floor " << floor << " limit " << limit;
            }
        }
    }
}

TEST(KLevelDetector, ModeNamesMatchWithoutRegardToCase) {
    EXPECT_EQ(ReleaseTimeModeNames().IndexOf(KString("automatic FAST")), 2);
    EXPECT_EQ(ReleaseTimeModeNames().IndexOf(KString("Opto")), 5);
    EXPECT_EQ(DetectorStepModeNames().IndexOf(KString("custom (logarithmic)")), 7);
    EXPECT_EQ(DetectorStepModeNames().IndexOf(KString("Fastest ")), -1);
}

}  // namespace

namespace {

TEST(KLevelDetector, CustomModesFollowTheirShapes) {
    KLevelDetectorSettings s = Defaults();
    s.attackMode = KDetectorStepMode::Custom;
    s.releaseMode = KDetectorStepMode::CustomLog;
    KLevelDetector det;
    // Attack shape 2.0 everywhere: rate min((4 + 1e-10)(1 - c), 1).
    det.AttackShape().FreePoints();
    det.AttackShape().SetLine(2.0, 2.0);
    det.Setup(s);
    KDetectorChannelState c;
    det.InitChannel(c);
    std::vector<float> x(1, 0.25f);
    det.Process(c, x.data(), 1);
    const double a = std::exp(-1.0 / (0.001 * kLevelDetectorRate));
    const double k = std::min((4.0 + 1e-10) * (1.0 - a), 1.0);
    EXPECT_NEAR(x[0], k * 0.5, 1e-7);
    // The release shape stays the flat 1.0 of a new detector.
    const double y = x[0];
    x[0] = 0.0f;
    det.Process(c, x.data(), 1);
    const double r = std::exp(-1.0 / (0.01 * kLevelDetectorRate));
    const double kr = std::min((1.0 + 1e-10) * (1.0 - r), 1.0);
    const double lx = std::log(1e-15);
    const double logState = std::log(y + 1e-15);
    EXPECT_NEAR(x[0], std::exp(logState + kr * (lx - logState)), 1e-6);
}

// A detector whose shapes are made on first use answers as one made with
// them: whether the shapes are first asked for through either accessor or
// by a Setup in a custom mode, and when nothing asks (the fast modes).
TEST(KLevelDetector, ShapesMadeOnFirstUseMatchANewDetectorsShapes) {
    const KDetectorStepMode modes[][2] = {{KDetectorStepMode::Custom, KDetectorStepMode::CustomLog},
                                          {KDetectorStepMode::Fast, KDetectorStepMode::Custom},
                                          {KDetectorStepMode::CustomLog, KDetectorStepMode::Fast},
                                          {KDetectorStepMode::Fast, KDetectorStepMode::Fast}};
    for (int32_t ask = 0; ask < 3; ++ask) {
        for (const auto& m : modes) {
            SCOPED_TRACE(testing::Message()
                         << "ask " << ask << ", modes " << static_cast<int>(m[0]) << " " << static_cast<int>(m[1]));
            KLevelDetectorSettings s = Defaults();
            s.attackMode = m[0];
            s.releaseMode = m[1];
            KLevelDetector made;
            KLevelDetector later{KLevelDetector::ShapesOnFirstUse{}};
            if (ask == 1) later.AttackShape();
            if (ask == 2) later.ReleaseShape();
            made.Setup(s);
            later.Setup(s);
            KDetectorChannelState a, b;
            made.InitChannel(a);
            later.InitChannel(b);
            std::vector<float> x(512), y(512);
            for (size_t i = 0; i < x.size(); ++i) x[i] = y[i] = (i / 64) % 2 == 0 ? 0.3f : 0.001f;
            made.Process(a, x.data(), 512);
            later.Process(b, y.data(), 512);
            EXPECT_EQ(x, y);
            for (KLevelDetector* d : {&made, &later}) {
                for (KEnvelope* shape : {&d->AttackShape(), &d->ReleaseShape()}) {
                    ASSERT_EQ(shape->GetPointCount(), 2);
                    EXPECT_EQ(shape->maxY, 4.0);
                    EXPECT_EQ(shape->GetPoint(0).y, 1.0);
                    EXPECT_EQ(shape->GetPoint(1).y, 1.0);
                }
            }
        }
    }
}

}  // namespace

#include "io/codecs/KVariant.h"
#include "io/xml/KXmlNode.h"

namespace {

TEST(KLevelDetectorSettings, StoreWritesDifferencesFromTheStoredDefaults) {
    KLevelDetectorSettings s;
    s.Reset();
    KXmlNode node;
    KStoreContext write;
    write.flags = 1;
    s.Store(node, write);
    EXPECT_EQ(node.Attributes().Count(), 1);
    EXPECT_TRUE(node.HasAttribute("TrueHold"));

    KLevelDetectorSettings r;
    KXmlNode empty;
    KStoreContext read;
    r.Store(empty, read);
    EXPECT_FALSE(r.trueHold);
    EXPECT_TRUE(r.trueRms);
    EXPECT_EQ(r.attack, 0.001);
    EXPECT_EQ(r.attackMode, KDetectorStepMode::Fast);

    s.releaseTimeMode = KReleaseTimeMode::Opto;
    s.attackMode = KDetectorStepMode::CustomLog;
    s.trueRms = false;
    s.threshold = 0.5;
    KXmlNode full;
    s.Store(full, write);
    KVariant text;
    text.SetText(KString("automatic FAST"));
    full.SetAttribute("ReleaseTimeMode", text);
    text.SetText(KString("Quick"));
    full.SetAttribute("ReleaseMode", text);
    r.Store(full, read);
    EXPECT_EQ(r.releaseTimeMode, KReleaseTimeMode::AutomaticFast);
    EXPECT_EQ(r.attackMode, KDetectorStepMode::CustomLog);
    EXPECT_EQ(r.releaseMode, KDetectorStepMode::Fast);  // unknown text: the default
    EXPECT_FALSE(r.trueRms);
    EXPECT_EQ(r.threshold, 0.5);
}

}  // namespace
