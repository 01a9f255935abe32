#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "dsp/dynamics/LevelRunBuilds.h"
#include "dsp/support/BlockMath.h"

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

struct Case {
    KDetectorStepRule attack;
    LevelRuns::LevelBound bound;
    bool adaptive;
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
        {StepLinearOnePole, {false, false, 0.0}, false}, {StepLinearOnePole, {true, false, 0.2}, false},
        {StepLinearOnePole, {false, true, 0.0}, false},  {StepLinearOnePole, {false, false, 0.0}, true},
        {StepSqrtOnePole, {false, false, 0.0}, false},   {StepSquaredOnePole, {true, false, 0.1}, true},
    };
    constexpr int32_t kTotal = 3000;
    const std::vector<float> first = Amplitudes(kTotal, 1), second = Amplitudes(kTotal, 2);
    for (const Case& k : cases) {
        const LevelRuns::Rules rules{k.bound, k.adaptive ? Adaptive : nullptr, &times, k.attack};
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

}  // namespace
