#include "dsp/spectral/pitch/SpectrumPeaks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

struct Picked {
    std::vector<int32_t> peaks;
    std::vector<int32_t> bounds;
};

Picked Pick(const std::vector<float>& v, int32_t maxPeaks) {
    const int32_t n = static_cast<int32_t>(v.size());
    std::vector<int32_t> peaks(static_cast<size_t>(n) + 1, -1), bounds(static_cast<size_t>(n) + 2, -1);
    const int32_t count = FindSpectrumPeaks(v.data(), n, peaks.data(), bounds.data(), maxPeaks);
    EXPECT_EQ(FindSpectrumPeaks(v.data(), n, peaks.data(), nullptr, maxPeaks), count);
    return {std::vector<int32_t>(peaks.begin(), peaks.begin() + count),
            std::vector<int32_t>(bounds.begin(), bounds.begin() + count + 1)};
}

}  // namespace

TEST(FindSpectrumPeaks, PeaksAndTheValleysBetweenThem) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        std::vector<float> v;
        int32_t maxPeaks;
        std::vector<int32_t> peaks;
        std::vector<int32_t> bounds;
    };
    const Case cases[] = {
        {{0, 1, 5, 1, 0.5f, 0.5f, 2, 6, 2, 1, 0}, 8, {2, 7}, {1, 4, 11}},  // the first of equal minima
        {{0, 1, 5, 1, 0.5f, 0.5f, 2, 6, 2, 1, 0}, 1, {2}, {1, 11}},        // one peak asked for
        {{0, 1, 3, 3, 1, 0, 0}, 8, {}, {7}},                               // a plateau is no peak
        {{0, 1, nan, 1, 0, 0}, 8, {}, {6}},
        {{0, 9, 0, 9}, 8, {}, {4}},                           // too short
        {{0, 1, 4, 0, 3, 0, 5, 1, 0}, 8, {2, 6}, {1, 3, 9}},  // 4 at 2, 5 at 6 (3 fails the two-away test)
    };
    for (const Case& c : cases) {
        const Picked p = Pick(c.v, c.maxPeaks);
        EXPECT_EQ(p.peaks, c.peaks) << c.v.size();
        EXPECT_EQ(p.bounds, c.bounds) << c.v.size();
    }
}

// One value passes each stage as x e (1 - e): with b = 1 the middle stage
// has e = 0.5.
TEST(SmoothSpectrum, StagesOfOneValueAndInPlaceAlike) {
    const float one = 1.0f;
    float out = 0.0f;
    SmoothSpectrum(&one, &out, 1, 1.0 / 0.021333333333333333);
    double expected = 1.0;
    for (double k : {0.5145731728297583, 1.0, 1.7369655941662063}) {
        const double e = std::exp2(-k);
        expected *= e * (1.0 - e);
    }
    EXPECT_NEAR(out, expected, 1e-6);
    std::vector<float> s = {0.1f, 0.9f, 0.3f, 0.0f, 2.0f, 0.7f, 0.2f};
    std::vector<float> d(s.size());
    SmoothSpectrum(s.data(), d.data(), 7, 3.0);
    SmoothSpectrum(s.data(), s.data(), 7, 3.0);
    EXPECT_EQ(s, d);
    SmoothSpectrum(s.data(), d.data(), 0, 3.0);
    EXPECT_EQ(s, d);
}
