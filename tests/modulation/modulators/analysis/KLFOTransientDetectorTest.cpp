// The follower's transient measure: its ceiling, silence on steady levels,
// rises and falls, the attack-only form, the level product, bad samples.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "modulation/modulators/analysis/KLFOTransientDetector.h"
#include "support/AllocationCounter.h"

namespace {

constexpr double kLFOTransientDetectorRate = 48000.0;
constexpr int32_t kWindow = 2400;  // 50 ms at 48 kHz

// The measure of `after` levels following a long steady `before`.
std::vector<float> Step(KLFOTransientDetector& d, float before, float after, bool attackOnly, bool multiply) {
    d.Setup(kLFOTransientDetectorRate);
    std::vector<float> in(4 * kWindow, before);
    std::vector<float> out(in.size());
    d.Process(in.data(), out.data(), static_cast<int32_t>(in.size()), multiply);
    std::fill(in.begin(), in.end(), after);
    if (attackOnly)
        d.ProcessAttackOnly(in.data(), out.data(), static_cast<int32_t>(in.size()), multiply);
    else
        d.Process(in.data(), out.data(), static_cast<int32_t>(in.size()), multiply);
    return out;
}

TEST(KLFOTransientDetector, CeilingAndSensitivity) {
    KLFOTransientDetector d;
    d.Setup(kLFOTransientDetectorRate);
    EXPECT_NEAR(d.GetCeiling(), 0.003914884068869563, 1e-15);
    EXPECT_EQ(d.GetSensitivity(), kLFOTransientDetectorRate / 44100.0);
}

TEST(KLFOTransientDetector, RisesAndFalls) {
    struct Case {
        const char* what;
        float before, after;
        bool attackOnly, multiply;
        bool moves;
    };
    const Case cases[] = {
        {"steady", 0.2f, 0.2f, false, false, false},
        {"rise", 0.01f, 0.5f, false, false, true},
        {"fall", 0.5f, 0.01f, false, false, true},
        {"fall, attack only", 0.5f, 0.01f, true, false, false},
        {"rise, attack only", 0.01f, 0.5f, true, false, true},
    };
    for (const Case& c : cases) {
        KLFOTransientDetector d;
        const std::vector<float> out = Step(d, c.before, c.after, c.attackOnly, c.multiply);
        const float peak = *std::max_element(out.begin(), out.end());
        EXPECT_GE(*std::min_element(out.begin(), out.end()), 0.0f) << c.what;
        EXPECT_LE(peak, 1.0f) << c.what;
        EXPECT_EQ(peak > 0.1f, c.moves) << c.what << " " << peak;
        // Once both windows hold the new level the measure is quiet again.
        EXPECT_NEAR(out.back(), 0.0f, 1e-4f) << c.what;
    }
}

TEST(KLFOTransientDetector, TheProductWithTheLevel) {
    KLFOTransientDetector plain, product;
    const std::vector<float> a = Step(plain, 0.01f, 0.5f, false, false);
    const std::vector<float> b = Step(product, 0.01f, 0.5f, false, true);
    for (size_t i = 0; i < a.size(); i += 97) EXPECT_NEAR(b[i], 0.5f * a[i], 1e-6f) << i;
}

TEST(KLFOTransientDetector, ABadSampleLeavesNoTrace) {
    KLFOTransientDetector d;
    d.Setup(kLFOTransientDetectorRate);
    std::vector<float> in(4 * kWindow, 0.3f);
    in[10] = std::nanf("");
    in[11] = INFINITY;
    std::vector<float> out(in.size());
    testsupport::AllocationCounter counter;
    d.Process(in.data(), out.data(), static_cast<int32_t>(in.size()), true);
    EXPECT_EQ(counter.Allocations(), 0u);
    for (float y : out) ASSERT_TRUE(std::isfinite(y));
    EXPECT_NEAR(out.back(), 0.0f, 1e-4f);
}

}  // namespace
