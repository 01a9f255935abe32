#include <gtest/gtest.h>

#include <bit>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "dsp/dynamics/detector/KLevelDetector.h"
#include "dsp/dynamics/detector/LevelRunBuilds.h"
#include "dsp/simd/math/BlockMath.h"
#include "dsp/simd/math/BlockMathBuilds.h"

namespace {

// Amplitudes that rise and fall in bursts, with silence, a loud stretch, a
// stretch above 1.0 and short wiggles that end runs after a step or two.
std::vector<float> Amplitudes(int32_t total, uint32_t seed) {
    std::vector<float> v(static_cast<size_t>(total));
    for (int32_t i = 0; i < total; ++i) {
        seed = seed * 1664525u + 1013904223u;
        double a = (i / 300) % 2 ? 0.8 : 0.05;
        a *= std::fabs(std::sin(i * 0.03)) * (0.6 + 0.4 * (seed >> 8) / 16777216.0);
        if (i % 500 > 440) a = 0.0;
        if (i % 700 > 650) a = 1.4 + 0.01 * (i % 3);
        v[static_cast<size_t>(i)] = static_cast<float>(a);
    }
    return v;
}

// An adaptive release time, as the detector's modes other than the manual
// one adapt it: every 16th step a coefficient from the level.
double Adaptive(KDetectorChannelState&, const KLevelDetector::ReleaseTimeParameters&, double y) {
    return std::exp(-1.0 / (240.0 + 480.0 * std::min(y, 1.0)));
}

// A release-time rule that swings the coefficient between a fast and a slow
// release at every call: a step taken with the coefficient from the wrong
// side of a recompute, or a recompute at the wrong step, moves the levels far
// beyond rounding.
double Swing(KDetectorChannelState& c, const KLevelDetector::ReleaseTimeParameters&, double y) {
    c.releaseSamples = c.releaseSamples > 1000.0 ? 20.0 : 20000.0;
    return std::exp(-1.0 / (c.releaseSamples * (1.0 + std::min(y, 1.0))));
}

struct Case {
    KDetectorStepRule attack;
    LevelRuns::LevelBound bound;
    KLevelDetector::ReleaseTimeRule timeRule;
};

void Prepare(KDetectorChannelState& c) {
    c.level = 0.02;
    c.attackCoefficient = std::exp(-1.0 / 48.0);
    c.releaseCoefficient = std::exp(-1.0 / 480.0);
    c.stepCounter = 3;
}

bool SameState(const KDetectorChannelState& a, const KDetectorChannelState& b) {
    return std::memcmp(&a.level, &b.level, sizeof(double)) == 0 &&
           std::memcmp(&a.blockMaximum, &b.blockMaximum, sizeof(double)) == 0 &&
           std::memcmp(&a.releaseCoefficient, &b.releaseCoefficient, sizeof(double)) == 0 &&
           std::memcmp(&a.logLevel, &b.logLevel, sizeof(double)) == 0 &&
           std::memcmp(&a.logLevelOf, &b.logLevelOf, sizeof(double)) == 0 && a.stepCounter == b.stepCounter;
}

// Every build gives the base build's levels and channel state bit for bit,
// one channel and a pair, with logarithms handed over or formed inside, for
// block lengths that end groups and runs anywhere.
TEST(LevelRunBuilds, EveryBuildMatchesTheBaseBuild) {
    const LevelRuns::Build* builds[2] = {};
    const int32_t count = LevelRuns::RunnableBuilds(builds, 2);
    const KLevelDetector::ReleaseTimeParameters times;
    const Case cases[] = {
        {StepLinearOnePole, {false, false, 0.0}, nullptr}, {StepLinearOnePole, {true, false, 0.2}, nullptr},
        {StepLinearOnePole, {false, true, 0.0}, nullptr},  {StepLinearOnePole, {false, false, 0.0}, Adaptive},
        {StepSqrtOnePole, {false, false, 0.0}, nullptr},   {StepSquaredOnePole, {true, false, 0.1}, Adaptive},
        {StepLinearOnePole, {true, false, 0.05}, Swing},   {StepLinearOnePole, {false, true, 0.0}, Swing},
    };
    constexpr int32_t kTotal = 3000;
    const std::vector<float> first = Amplitudes(kTotal, 1), second = Amplitudes(kTotal, 2);
    for (const Case& k : cases) {
        const LevelRuns::Rules rules{k.bound, k.timeRule, &times, k.attack, false};
        for (int32_t block : {1, 3, 4, 5, 8, 9, 63, 64, 65, 200, 512, 1500}) {
            for (int32_t b = 0; b < count; ++b) {
                KDetectorChannelState base, got, baseSecond, gotSecond;
                for (auto* c : {&base, &got, &baseSecond, &gotSecond}) Prepare(*c);
                std::vector<float> want = first, have = first, wantSecond = second, haveSecond = second;
                for (int32_t start = 0; start < kTotal; start += block) {
                    const int32_t n = std::min(block, kTotal - start);
                    builds[0]->process(base, rules, want.data() + start, n, nullptr);
                    builds[0]->process(baseSecond, rules, wantSecond.data() + start, n, nullptr);
                    if (k.attack == StepLinearOnePole && n <= LevelRuns::kPairCount) {
                        // The pair, side by side as the detector lays it out.
                        std::vector<float> pair(have.begin() + start, have.begin() + start + n);
                        pair.insert(pair.end(), haveSecond.begin() + start, haveSecond.begin() + start + n);
                        std::vector<float> logs(pair.size());
                        BlockMath::LnBlock(pair.data(), 1e-15f, logs.data(), 2 * n);
                        // In place on even blocks, into the channels' own buffers on odd ones.
                        if ((start / block) % 2 == 0) {
                            builds[b]->processPair(got, gotSecond, rules, pair.data(), n, logs.data(), pair.data(),
                                                   pair.data() + n);
                            std::copy(pair.begin(), pair.begin() + n, have.begin() + start);
                            std::copy(pair.begin() + n, pair.end(), haveSecond.begin() + start);
                        } else {
                            builds[b]->processPair(got, gotSecond, rules, pair.data(), n, logs.data(),
                                                   have.data() + start, haveSecond.data() + start);
                        }
                    } else {
                        std::vector<float> logs(static_cast<size_t>(n));
                        BlockMath::LnBlock(have.data() + start, 1e-15f, logs.data(), n);
                        builds[b]->process(got, rules, have.data() + start, n, logs.data());
                        builds[b]->process(gotSecond, rules, haveSecond.data() + start, n, nullptr);
                    }
                }
                const auto what = [&] { return std::string(builds[b]->name) + " block " + std::to_string(block); };
                EXPECT_EQ(0, std::memcmp(want.data(), have.data(), want.size() * sizeof(float))) << what();
                EXPECT_EQ(0, std::memcmp(wantSecond.data(), haveSecond.data(), want.size() * sizeof(float))) << what();
                EXPECT_TRUE(SameState(base, got)) << what();
                EXPECT_TRUE(SameState(baseSecond, gotSecond)) << what();
            }
        }
    }
}

// Coefficients that change between blocks, as a new setting or another
// detector's state gives them, are grouped with their own powers: every
// build matches the base build bit for bit, one channel and a pair, with
// both coefficients swapping at every block.
TEST(LevelRunBuilds, CoefficientsSetBetweenBlocksTakeTheirOwnPowers) {
    const LevelRuns::Build* builds[2] = {};
    const int32_t count = LevelRuns::RunnableBuilds(builds, 2);
    const KLevelDetector::ReleaseTimeParameters times;
    const LevelRuns::Rules rules{{false, false, 0.0}, nullptr, &times, StepLinearOnePole, false};
    constexpr int32_t kTotal = 2000, kBlock = 50;
    const std::vector<float> first = Amplitudes(kTotal, 5), second = Amplitudes(kTotal, 6);
    for (int32_t b = 0; b < count; ++b) {
        KDetectorChannelState want, got, wantSecond, gotSecond;
        KDetectorChannelState* states[] = {&want, &got, &wantSecond, &gotSecond};
        std::vector<float> wantLevels = first, gotLevels = first, pair(2 * kBlock), logs(2 * kBlock);
        std::vector<float> wantPair(2 * kBlock), gotPair(2 * kBlock);
        for (int32_t start = 0, k = 0; start < kTotal; start += kBlock, ++k) {
            for (KDetectorChannelState* c : states) {
                c->attackCoefficient = std::exp(-1.0 / (k % 2 ? 8.0 : 200.0));
                c->releaseCoefficient = std::exp(-1.0 / (k % 3 ? 60.0 : 3000.0));
            }
            builds[0]->process(want, rules, wantLevels.data() + start, kBlock, nullptr);
            builds[b]->process(got, rules, gotLevels.data() + start, kBlock, nullptr);
            std::copy(first.begin() + start, first.begin() + start + kBlock, pair.begin());
            std::copy(second.begin() + start, second.begin() + start + kBlock, pair.begin() + kBlock);
            BlockMath::LnBlock(pair.data(), 1e-15f, logs.data(), 2 * kBlock);
            builds[0]->processPair(wantSecond, want, rules, pair.data(), kBlock, logs.data(), wantPair.data(),
                                   wantPair.data() + kBlock);
            builds[b]->processPair(gotSecond, got, rules, pair.data(), kBlock, logs.data(), gotPair.data(),
                                   gotPair.data() + kBlock);
            ASSERT_EQ(0, std::memcmp(wantPair.data(), gotPair.data(), wantPair.size() * sizeof(float)))
                << builds[b]->name << " at " << start;
        }
        EXPECT_EQ(0, std::memcmp(wantLevels.data(), gotLevels.data(), wantLevels.size() * sizeof(float)))
            << builds[b]->name;
        EXPECT_TRUE(SameState(want, got)) << builds[b]->name;
        EXPECT_TRUE(SameState(wantSecond, gotSecond)) << builds[b]->name;
    }
}

// The loop's steps one by one, as the detector's rules define them: the
// attack rule while the level is below the target, the log one-pole release
// from the log state (rebuilt from the level after attacks) otherwise, the
// bound after each step and the release-time rule every kTimeRuleSteps
// steps with that step's level.
void PerStep(KDetectorChannelState& c, const LevelRuns::Rules& r, float* x, int32_t n) {
    std::vector<float> lx(static_cast<size_t>(n));
    BlockMath::LnBlock(x, 1e-15f, lx.data(), n);
    double y = c.level;
    double rc = c.releaseCoefficient;
    double logState = y == c.logLevelOf ? c.logLevel : std::log(y + 1e-15);
    bool stale = false;
    int32_t counter = c.stepCounter;
    for (int32_t i = 0; i < n; ++i) {
        const double target = x[i];
        double v;
        if (y < target) {
            double unused = 0.0;
            v = r.attackRule(c, y, target, c.attackCoefficient, 0.0, unused);
            stale = true;
        } else {
            if (stale) logState = std::log(y + 1e-15);
            stale = false;
            v = StepLogOnePole(c, y, target, rc, lx[static_cast<size_t>(i)], logState);
        }
        y = LevelRuns::Bounded(r.bound, v);
        if (r.timeRule && ++counter >= LevelRuns::kTimeRuleSteps) {
            counter = 0;
            rc = r.timeRule(c, *r.releaseTime, y);
        }
        x[i] = static_cast<float>(y);
    }
    c.level = y;
    c.releaseCoefficient = rc;
    c.stepCounter = static_cast<uint8_t>(counter);
}

int64_t FloatSteps(float a, float b) {
    return std::llabs(static_cast<int64_t>(std::bit_cast<int32_t>(a)) - std::bit_cast<int32_t>(b));
}

// Amplitudes that fall from loud passages into long quiet stretches (1e-7)
// and silence, so that releases run long and deep.
std::vector<float> QuietAmplitudes(int32_t total) {
    std::vector<float> v(static_cast<size_t>(total));
    for (int32_t i = 0; i < total; ++i) {
        const double a = i % 1500 < 400 ? 0.9 : i % 1500 < 1200 ? 1e-7 : 0.0;
        v[static_cast<size_t>(i)] = static_cast<float>(a * std::fabs(std::sin(i * 0.07)));
    }
    return v;
}

// With each of the detector's release-time rules (and one that swings its
// coefficient at every call) and each bound, every build in every block split gives the
// per-step levels within two float steps (the release levels come from a
// float exponential within 1.5 ulps; grouped steps differ from single ones
// only by double rounding), the same step counter, and release coefficients
// and adaptive times within double rounding.
TEST(LevelRunBuilds, TimeRulesMatchThePerStepForm) {
    const LevelRuns::Build* builds[2] = {};
    const int32_t count = LevelRuns::RunnableBuilds(builds, 2);
    struct TimeCase {
        const char* name;
        KReleaseTimeMode mode;
        double threshold;
    };
    const TimeCase modes[] = {
        {"automatic", KReleaseTimeMode::Automatic, 0.3},   {"automatic fast", KReleaseTimeMode::AutomaticFast, 0.3},
        {"linear 1", KReleaseTimeMode::Linear1, 0.3},      {"linear 2", KReleaseTimeMode::Linear2, 0.3},
        {"linear 2 free", KReleaseTimeMode::Linear2, 0.0}, {"opto", KReleaseTimeMode::Opto, 0.3},
        {"swing", KReleaseTimeMode::Manual, 0.3},
    };
    constexpr int32_t kTotal = 3000;
    const std::vector<float> signals[] = {Amplitudes(kTotal, 7), QuietAmplitudes(kTotal)};
    for (const TimeCase& mode : modes) {
        // No bound, a floor, the limit at 1.0.
        for (const int32_t bound : {0, 1, 2}) {
            for (const KDetectorStepMode attack : {KDetectorStepMode::Fast, KDetectorStepMode::Slow}) {
                KLevelDetectorSettings s;
                s.Reset();
                s.sampleRate = 48000.0;
                s.release = 0.05;
                s.releaseMin = 0.002;
                s.threshold = mode.threshold;
                s.levelFloor = bound == 1 ? 0.05 : 0.0;
                s.limitLevel = bound == 2;
                s.releaseTimeMode = mode.mode;
                s.attackMode = attack;
                KLevelDetector det;
                det.Setup(s);
                LevelRuns::Rules rules = det.LogReleaseRules();
                if (mode.mode == KReleaseTimeMode::Manual) rules.timeRule = Swing;
                ASSERT_TRUE(rules.timeRule) << mode.name;
                for (size_t signal = 0; signal < std::size(signals); ++signal) {
                    KDetectorChannelState reference;
                    det.InitChannel(reference);
                    std::vector<float> want = signals[signal];
                    PerStep(reference, rules, want.data(), kTotal);
                    for (int32_t block : {1, 3, 4, 5, 13, 16, 17, 64, 100, 512, 1500}) {
                        for (int32_t b = 0; b < count; ++b) {
                            KDetectorChannelState got;
                            det.InitChannel(got);
                            std::vector<float> have = signals[signal];
                            for (int32_t start = 0; start < kTotal; start += block)
                                builds[b]->process(got, rules, have.data() + start, std::min(block, kTotal - start),
                                                   nullptr);
                            const auto what = [&] {
                                return std::string(mode.name) + " bound " + std::to_string(bound) + " attack " +
                                       std::to_string(static_cast<int>(attack)) + " signal " + std::to_string(signal) +
                                       " " + builds[b]->name + " block " + std::to_string(block);
                            };
                            int64_t worst = 0;
                            for (size_t i = 0; i < want.size(); ++i)
                                worst = std::max(worst, FloatSteps(want[i], have[i]));
                            EXPECT_LE(worst, 2) << what();
                            EXPECT_EQ(reference.stepCounter, got.stepCounter) << what();
                            EXPECT_NEAR(reference.releaseCoefficient, got.releaseCoefficient, 1e-12) << what();
                            EXPECT_NEAR(reference.releaseSamples, got.releaseSamples,
                                        1e-9 * std::max(1.0, reference.releaseSamples))
                                << what();
                            EXPECT_NEAR(reference.level, got.level, 1e-6 * reference.level) << what();
                        }
                    }
                }
            }
        }
    }
}

// What the loop takes for release steps below a rule's threshold is what the
// rule itself gives there: the level under the quiet log state is at most
// the threshold (floor included), and a rule marked constant there gives its
// quiet coefficient bit for bit, at the threshold and below it.
TEST(LevelRunBuilds, QuietReleaseStepsTakeWhatTheRuleGives) {
    int32_t constant = 0, quiet = 0;
    for (const KReleaseTimeMode mode : {KReleaseTimeMode::Automatic, KReleaseTimeMode::AutomaticFast,
                                        KReleaseTimeMode::Linear1, KReleaseTimeMode::Linear2, KReleaseTimeMode::Opto}) {
        for (const double threshold : {0.3, 0.05, 0.0}) {
            for (const double floor : {0.0, 0.04, 0.2}) {
                KLevelDetectorSettings s;
                s.Reset();
                s.sampleRate = 48000.0;
                s.release = 0.05;
                s.releaseMin = 0.002;
                s.threshold = threshold;
                s.levelFloor = floor;
                s.releaseTimeMode = mode;
                KLevelDetector det;
                det.Setup(s);
                const LevelRuns::Rules rules = det.LogReleaseRules();
                const std::string what = std::to_string(static_cast<int>(mode)) + " threshold " +
                                         std::to_string(threshold) + " floor " + std::to_string(floor);
                const KLevelDetector::ReleaseTimeParameters& d = *rules.releaseTime;
                if (d.quietLogLevel > -1e300) {
                    ++quiet;
                    const double below = std::nextafter(d.quietLogLevel, -1e300);
                    EXPECT_LE(LevelRuns::Bounded(rules.bound, BlockMath::ExpScalar(below)), threshold) << what;
                }
                if (!d.quietConstant) continue;
                ++constant;
                KDetectorChannelState c;
                det.InitChannel(c);
                for (const double level : {threshold, threshold * 0.5, 0.0})
                    EXPECT_EQ(std::bit_cast<uint64_t>(d.quietCoefficient),
                              std::bit_cast<uint64_t>(rules.timeRule(c, d, level)))
                        << what << " level " << level;
            }
        }
    }
    EXPECT_GT(constant, 4);
    EXPECT_GT(quiet, 8);
}

// Under the limit a target above 1.0 ends a release even while the log
// state still lies above the target's log (a level above 1.0 carried over
// from before the limit was turned on): release steps must not be grouped
// across such targets, or the release that follows starts from the log
// state above 1.0 instead of from the capped level.
TEST(LevelRunBuilds, UnderTheLimitATargetAboveOneEndsARelease) {
    const LevelRuns::Build* builds[2] = {};
    const int32_t count = LevelRuns::RunnableBuilds(builds, 2);
    const KLevelDetector::ReleaseTimeParameters times;
    for (const KLevelDetector::ReleaseTimeRule timeRule : {static_cast<KLevelDetector::ReleaseTimeRule>(nullptr),
                                                           static_cast<KLevelDetector::ReleaseTimeRule>(Adaptive)}) {
        const LevelRuns::Rules rules{{false, true, 0.0}, timeRule, &times, StepLinearOnePole, false};
        for (int32_t b = 0; b < count; ++b) {
            KDetectorChannelState want, got;
            for (auto* c : {&want, &got}) {
                Prepare(*c);
                c->level = 1.5;
            }
            std::vector<float> wantLevels(12, 1.2f);
            wantLevels.resize(32, 0.5f);
            std::vector<float> gotLevels = wantLevels;
            PerStep(want, rules, wantLevels.data(), 32);
            builds[b]->process(got, rules, gotLevels.data(), 32, nullptr);
            for (size_t i = 0; i < wantLevels.size(); ++i)
                EXPECT_LE(FloatSteps(wantLevels[i], gotLevels[i]), 2) << builds[b]->name << " at " << i;
        }
    }
}

// processPowers is the block math pass of its own instruction set (the
// roots of the powers in place, or of a pair's scaled power, with their
// logarithms) followed by process: the same levels and channel state bit for
// bit, block after block, in place on the first input or apart from it.
TEST(LevelRunBuilds, ProcessPowersIsThePassThenTheLoop) {
    const LevelRuns::Build* builds[2] = {};
    const int32_t count = LevelRuns::RunnableBuilds(builds, 2);
    const BlockMath::Build* maths[3] = {};
    ASSERT_GE(BlockMath::RunnableBuilds(maths, 3), count);
    const KLevelDetector::ReleaseTimeParameters times;
    const Case cases[] = {
        {StepLinearOnePole, {false, false, 0.0}, nullptr},
        {StepLinearOnePole, {true, false, 0.2}, Adaptive},
        {StepSqrtOnePole, {false, true, 0.0}, Swing},
    };
    constexpr int32_t kTotal = 2500;
    const std::vector<float> left = Amplitudes(kTotal, 3), right = Amplitudes(kTotal, 4);
    for (const Case& k : cases) {
        const LevelRuns::Rules rules{k.bound, k.timeRule, &times, k.attack, false};
        for (const bool pair : {false, true}) {
            for (int32_t block : {1, 7, 32, 100, KLevelDetector::kChunk}) {
                for (int32_t b = 0; b < count; ++b) {
                    KDetectorChannelState want, got;
                    Prepare(want);
                    Prepare(got);
                    for (int32_t start = 0; start < kTotal; start += block) {
                        const int32_t n = std::min(block, kTotal - start);
                        const float* a = left.data() + start;
                        const float* r = right.data() + start;
                        std::vector<float> expected(static_cast<size_t>(n)), logs(static_cast<size_t>(n));
                        std::vector<float> first(a, a + n), out(static_cast<size_t>(n));
                        if (pair) {
                            maths[b]->powerRootsAndLogs(a, r, expected.data(), logs.data(), n, 0.5f, 1e-15f);
                        } else {
                            expected = first;
                            maths[b]->rootsAndLogs(expected.data(), 1e-15f, logs.data(), n);
                        }
                        builds[b]->process(want, rules, expected.data(), n, logs.data());
                        const bool inPlace = !pair || (start / block) % 2 == 0;
                        float* target = inPlace ? first.data() : out.data();
                        builds[b]->processPowers(got, rules, pair ? first.data() : nullptr, pair ? r : nullptr, 0.5f,
                                                 target, n);
                        ASSERT_EQ(0, std::memcmp(expected.data(), target, expected.size() * sizeof(float)))
                            << builds[b]->name << " pair " << pair << " block " << block << " at " << start;
                    }
                    EXPECT_TRUE(SameState(want, got)) << builds[b]->name << " pair " << pair << " block " << block;
                }
            }
        }
    }
}

}  // namespace

// A build that leaves out group tries after a missed release group must
// leave out only those that fail: one it wrongly leaves out takes its steps
// one by one, whose double rounding the log state then carries. Every build
// against the base build, which tries every group: the log state after each
// block and the levels, bit for bit, with releases from fast to slow.
TEST(LevelRunBuilds, MissedGroupsLeaveOutNoTryThatWouldBeKept) {
    const LevelRuns::Build* builds[2] = {};
    const int32_t count = LevelRuns::RunnableBuilds(builds, 2);
    const KLevelDetector::ReleaseTimeParameters times;
    const LevelRuns::Rules rules{{false, false, 0.0}, nullptr, &times, StepLinearOnePole, false};
    constexpr int32_t kTotal = 6000;
    for (uint32_t seed : {1u, 2u, 3u, 4u}) {
        const std::vector<float> x = Amplitudes(kTotal, seed);
        for (double samples : {20.0, 480.0, 4800.0}) {
            for (int32_t block : {97, 512}) {
                for (int32_t b = 1; b < count; ++b) {
                    KDetectorChannelState want, got;
                    for (auto* c : {&want, &got}) {
                        Prepare(*c);
                        c->releaseCoefficient = std::exp(-1.0 / samples);
                    }
                    std::vector<float> expected = x, have = x;
                    for (int32_t start = 0; start < kTotal; start += block) {
                        const int32_t n = std::min(block, kTotal - start);
                        builds[0]->process(want, rules, expected.data() + start, n, nullptr);
                        builds[b]->process(got, rules, have.data() + start, n, nullptr);
                        ASSERT_TRUE(SameState(want, got)) << builds[b]->name << " seed " << seed << " release "
                                                          << samples << " block " << block << " at " << start;
                    }
                    EXPECT_EQ(0, std::memcmp(expected.data(), have.data(), expected.size() * sizeof(float)))
                        << builds[b]->name << " seed " << seed << " release " << samples << " block " << block;
                }
            }
        }
    }
}

namespace {

// How far a release log state must lie above the next target's log for the
// runs to take the step as no attack without the level.
constexpr double kClearLogMargin = 1e-4;

// The four steps of a release group from log state s over the targets' logs
// lx, summed as the plain build sums them.
std::array<double, 4> PlainReleaseGroup(double c, double s, const float* lx) {
    const double f = 1.0 - c, c2 = c * c, c3 = c2 * c, c4 = c2 * c2;
    const double b0 = f * lx[0], b1 = f * lx[1], b2 = f * lx[2], b3 = f * lx[3];
    return {c * s + b0, c2 * s + (c * b0 + b1), c3 * s + (c2 * b0 + c * b1 + b2),
            c4 * s + (c3 * b0 + c2 * b1 + c * b2 + b3)};
}

// A release that sits on the edge of a group's sure miss: from a log state
// near -1 towards targets' logs of -3, with the next target of the first
// group's step `lane` raised so that the step lies `margin` above the clear
// margin (below zero: a miss by that much). Where missFirst, the first step
// misses the clear margin too, by far, though not by enough to end the
// release. The log state is tuned to the margin, as the target is a float.
struct SureMissEdge {
    double state;
    std::vector<float> logs;
};

SureMissEdge EdgeRelease(double c, int32_t lane, double margin, bool missFirst) {
    SureMissEdge e{-1.0, std::vector<float>(64, -3.0f)};
    float* lx = e.logs.data();
    if (missFirst) lx[1] = static_cast<float>(PlainReleaseGroup(c, e.state, lx)[0] - kClearLogMargin / 2);
    lx[lane + 1] = static_cast<float>(PlainReleaseGroup(c, e.state, lx)[lane] - kClearLogMargin);
    const double slope = std::pow(c, lane + 1);
    const auto above = [&] { return PlainReleaseGroup(c, e.state, lx)[lane] - kClearLogMargin - lx[lane + 1]; };
    for (int32_t k = 0; k < 3; ++k) e.state -= (above() - margin) / slope;
    // A margin of zero is met exactly: the step ties the clear margin.
    for (int32_t k = 0; margin == 0.0 && above() != 0.0 && k < 64; ++k)
        e.state = std::nextafter(e.state, above() > 0.0 ? -HUGE_VAL : HUGE_VAL);
    return e;
}

}  // namespace

// A missed release group leaves out only the tries over its sure misses.
// The first group's last step misses the clear margin by just more than a
// sure miss: the next three tries fail and may be left out, the fourth is
// kept. Or it clears the margin by less than a sure miss while the first
// step misses: the next try is kept. A build that leaves out one try too
// many takes that group's steps one by one instead, and its log state
// rounds apart from the base build's. Or it ties the clear margin, which
// is a miss: a build that keeps that group rounds apart the same way.
TEST(LevelRunBuilds, MissedGroupsLeaveOutOnlyTriesOverSureMisses) {
    const LevelRuns::Build* builds[2] = {};
    const int32_t count = LevelRuns::RunnableBuilds(builds, 2);
    const KLevelDetector::ReleaseTimeParameters times;
    const LevelRuns::Rules rules{{false, false, 0.0}, nullptr, &times, StepLinearOnePole, false};
    struct EdgeCase {
        const char* what;
        double margin;
        bool missFirst;
    };
    const EdgeCase cases[] = {{"missed by just more than a sure miss", -2e-9, false},
                              {"cleared by less than a sure miss", 5e-10, true},
                              {"on the clear margin", 0.0, false}};
    for (const EdgeCase& k : cases) {
        for (double samples : {20.0, 30.0, 40.0, 50.0, 80.0}) {
            const double c = std::exp(-1.0 / samples);
            const SureMissEdge e = EdgeRelease(c, 3, k.margin, k.missFirst);
            // On the edge it was tuned to: the step's rounding lies far below these.
            const double above = PlainReleaseGroup(c, e.state, e.logs.data())[3] - kClearLogMargin - e.logs[4];
            if (k.margin == 0.0)
                ASSERT_EQ(0.0, above);
            else
                ASSERT_NEAR(above, k.margin, 1e-12);
            const int32_t n = static_cast<int32_t>(e.logs.size());
            std::vector<float> x(e.logs.size());
            for (size_t i = 0; i < x.size(); ++i) x[i] = static_cast<float>(std::exp(e.logs[i]));
            const auto start = [&](KDetectorChannelState& s) {
                Prepare(s);
                s.releaseCoefficient = c;
                s.level = s.logLevelOf = std::exp(e.state);
                s.logLevel = e.state;
                s.stepCounter = 0;
            };
            KDetectorChannelState want;
            start(want);
            std::vector<float> expected = x;
            builds[0]->process(want, rules, expected.data(), n, e.logs.data());
            for (int32_t b = 1; b < count; ++b) {
                const auto what = [&] {
                    return std::string(builds[b]->name) + ", " + k.what + ", release " + std::to_string(samples);
                };
                KDetectorChannelState got, first, second;
                for (auto* s : {&got, &first, &second}) start(*s);
                std::vector<float> have = x;
                builds[b]->process(got, rules, have.data(), n, e.logs.data());
                EXPECT_TRUE(SameState(want, got)) << what();
                EXPECT_EQ(0, std::memcmp(expected.data(), have.data(), x.size() * sizeof(float))) << what();
                // The pair's runs leave out tries on their own.
                std::vector<float> pair = x, logs = e.logs, firstOut(x.size()), secondOut(x.size());
                pair.insert(pair.end(), x.begin(), x.end());
                logs.insert(logs.end(), e.logs.begin(), e.logs.end());
                builds[b]->processPair(first, second, rules, pair.data(), n, logs.data(), firstOut.data(),
                                       secondOut.data());
                EXPECT_TRUE(SameState(want, first) && SameState(want, second)) << what() << ", pair";
                EXPECT_EQ(0, std::memcmp(expected.data(), firstOut.data(), x.size() * sizeof(float))) << what();
            }
        }
    }
}
