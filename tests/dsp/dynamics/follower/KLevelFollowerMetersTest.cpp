#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dsp/dynamics/follower/KLevelFollower.h"
#include "dsp/dynamics/transfer/TransferCurve.h"

namespace {

// A follower with its detector off (the incoming values are the levels)
// through a 4:1 curve over a quarter, in the given curve domain.
void SetupFollower(KLevelFollower& f, KFollowerChannelState& state, int32_t domain, bool meters) {
    KLevelFollowerSettings s;
    s.Reset();
    s.sampleRate = 48000.0;
    s.curveDomain = domain;
    s.depth = 0.75;
    KTransferProcessor p;
    p.threshold = 0.25;
    p.ratio = 4.0;
    p.knee = 0.1;
    BuildTransferCurve(&p, 1, nullptr, s.curve, 0.0, true);
    f.SetDetectorOn(false);
    f.SetLevelMeter(meters);
    f.SetGainMeter(meters);
    f.SetupFollower(s);
    f.ResetChannel(state);
    f.InitChannel(state);
}

// With the meters on, the gains are the ones without meters bit for bit, the
// level meter holds the values raised to the floor and the last of them is
// the channel's level, in every curve domain.
TEST(KLevelFollowerMeters, DetectorOffGainsDoNotDependOnTheMeters) {
    for (const int32_t domain : {0, 1, 2}) {
        KLevelFollower plain, metered;
        KFollowerChannelState a, b;
        SetupFollower(plain, a, domain, false);
        SetupFollower(metered, b, domain, true);
        std::vector<float> x(48);
        for (size_t i = 0; i < x.size(); ++i) x[i] = i % 7 == 0 ? 0.0f : 0.02f * static_cast<float>(i);
        std::vector<float> g1 = x, g2 = x;
        plain.ProcessChannel(a, g1.data(), static_cast<int32_t>(x.size()));
        metered.ProcessChannel(b, g2.data(), static_cast<int32_t>(x.size()));
        EXPECT_EQ(g1, g2) << "domain " << domain;
        for (size_t i = 0; i < x.size(); ++i) {
            EXPECT_EQ(b.levelMeter[static_cast<int32_t>(i)], x[i] < 1e-15f ? 1e-15f : x[i]) << i;
            EXPECT_TRUE(std::isfinite(b.gainMeter[static_cast<int32_t>(i)])) << i;
        }
        EXPECT_EQ(b.level, static_cast<double>(x.back()));
        EXPECT_EQ(a.level, b.level);
    }
}

}  // namespace
