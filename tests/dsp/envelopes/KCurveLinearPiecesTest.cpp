#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "dsp/envelopes/KCurve.h"
#include "dsp/envelopes/KEnvelope.h"
#include "dsp/envelopes/KEnvelopeEvaluator.h"
#include "dsp/simd/dispatch/SimdLevel.h"
#include "dsp/simd/math/BlockMath.h"
#include "support/SimdTestSupport.h"

namespace {

// A curve in log units (levels as natural logarithms), as the follower's
// logarithmic domain holds it.
void LogCurve(KEnvelope& e, std::initializer_list<std::pair<double, double>> points, double curvature = 0.0) {
    for (const auto& [x, y] : points) e.AddPoint(KEnvelopePoint(x, y, curvature));
    e.minX = e.minY = -690.0;
    e.maxX = e.maxY = 690.0;
    e.Validate();
    e.Changed();
}

// Positions across every piece, on and beside every segment end, and some
// whose curve values leave the exponential's fast range.
std::vector<float> Positions(const KEnvelopeEvaluator& ev) {
    std::vector<float> x;
    for (double v = -90.0; v < 95.0; v += 0.0173) x.push_back(static_cast<float>(v));
    for (int32_t s = 0; s + 1 < ev.GetSegmentCount(); ++s) {
        const float end = static_cast<float>(ev.GetSegment(s).End());
        for (float f : {end, std::nextafter(end, -1e30f), std::nextafter(end, 1e30f)}) x.push_back(f);
    }
    return x;
}

// The fused gains are the segment path's (curve, block exponential, gain
// mapping) bit for bit with the base kernels, and leave the cursor where the
// segment path does. Where the kernels fuse the segment path's linear map
// (processor levels 8 and 9), the curve's log-domain values differ in the
// last bit, so the gains (their exponentials) within a few parts in 10^6.
class KCurveLinearPiecesLevels : public simdtest::FreshTable {};

TEST_F(KCurveLinearPiecesLevels, FusedGainsMatchTheSegmentPath) {
    const SimdKernels::SimdLevel machine = SimdKernels::GetCPUFeatureLevel();
    for (int level : {7, 8, 9}) {
        if (level > machine) continue;
        UseLevel(level);
        struct Case {
            const char* name;
            std::initializer_list<std::pair<double, double>> points;
        };
        const Case cases[] = {
            {"4:1 at -20 dB", {{-69.0776, -69.0776}, {-2.302585, -2.302585}, {0.0, -1.726938}, {7.368272, 0.115129}}},
            {"expander and range", {{-40.0, -80.0}, {-20.0, -20.0}, {-10.0, -12.5}, {0.0, -10.0}, {5.0, -5.0}}},
            {"a jump", {{-5.0, -5.0}, {-5.0 + 1e-9, -3.0}, {3.0, 1.0}, {90.0, 95.0}}},
        };
        for (const Case& k : cases) {
            KEnvelope e;
            LogCurve(e, k.points);
            KEnvelopeEvaluator segments, fused;
            e.Evaluate(segments, false, true);
            e.Evaluate(fused, false, true);
            BlockMath::LinearCurve curve;
            ASSERT_TRUE(KCurve::LinearPieces(fused, curve)) << k.name;
            const std::vector<float> x = Positions(segments);
            const int32_t n = static_cast<int32_t>(x.size());
            std::vector<float> levels(x.size());
            for (size_t i = 0; i < x.size(); ++i) levels[i] = static_cast<float>(0.3 + 0.2 * std::sin(i * 0.7));
            std::vector<float> want = levels, y(x.size());
            KCurve::Evaluate(segments, y.data(), x.data(), n);
            BlockMath::ExpBlock(y.data(), y.data(), n);
            for (size_t i = 0; i < x.size(); ++i) want[i] = (y[i] / (want[i] + 1e-15f)) * 0.7f + 0.25f;
            std::vector<float> got = levels;
            ASSERT_TRUE(BlockMath::CurveExpGains(x.data(), got.data(), n, curve, 0.7f, 0.25f)) << k.name;
            KCurve::MoveCursorTo(fused, x.back());
            if (level < SimdKernels::kSimdLevelAvx2) {
                EXPECT_EQ(0, std::memcmp(want.data(), got.data(), want.size() * sizeof(float))) << k.name;
            } else {
                for (size_t i = 0; i < want.size(); ++i) {
                    // A last-bit change of the log-domain value moves its
                    // exponential (y holds it) by |ln y| 2^-23 of itself,
                    // plus the rounding of the gain mapping.
                    if (got[i] == want[i]) continue;  // infinities included
                    const double logValue = std::fabs(std::log(static_cast<double>(y[i])));
                    EXPECT_NEAR(got[i], want[i], (2.0 * logValue * 0x1p-23 + 2e-6) * std::fabs(want[i]))
                        << k.name << " at level " << level << ", " << i;
                }
            }
            EXPECT_EQ(segments.cursorSegment, fused.cursorSegment) << k.name;
        }
    }
}

// Curved segments have no linear form; positions that are not finite are
// left to the segment path, and nothing is written.
TEST(KCurveLinearPieces, CurvesAndNonFinitePositionsTakeTheSegmentPath) {
    KEnvelope curved;
    LogCurve(curved, {{-40.0, -40.0}, {-10.0, -20.0}, {0.0, -15.0}}, 0.4);
    KEnvelopeEvaluator ev;
    curved.Evaluate(ev, false, true);
    BlockMath::LinearCurve curve;
    EXPECT_FALSE(KCurve::LinearPieces(ev, curve));

    KEnvelope straight;
    LogCurve(straight, {{-40.0, -40.0}, {0.0, -10.0}});
    straight.Evaluate(ev, false, true);
    ASSERT_TRUE(KCurve::LinearPieces(ev, curve));
    for (float bad : {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                      std::numeric_limits<float>::quiet_NaN()}) {
        std::vector<float> x(40, -3.0f), levels(40, 0.5f);
        x[33] = bad;
        EXPECT_FALSE(BlockMath::CurveExpGains(x.data(), levels.data(), 40, curve, 1.0f, 0.0f));
        EXPECT_EQ(levels, std::vector<float>(40, 0.5f));
    }
}

}  // namespace

// The bound must be the smallest float at or above the double: checked
// against nextafter on both signs, around zero, subnormals and the ends.
TEST(KCurveFloatAtOrAbove, IsTheSmallestFloatAtOrAboveTheValue) {
    const double fmax = std::numeric_limits<float>::max();
    const double tiny = std::numeric_limits<float>::denorm_min();
    const double magnitudes[] = {0.0,         1.0,
                                 0.1,         1e-42,
                                 tiny * 0.5,  1e-300,
                                 1e-45,       3.4e38,
                                 fmax,        16.000000000000004,
                                 1.0 + 1e-12, std::ldexp(1.0, -126) * 0.75};
    for (const double m : magnitudes)
        for (const double v : {m, -m}) {
            float expected = static_cast<float>(v);
            if (static_cast<double>(expected) < v)
                expected = std::nextafter(expected, std::numeric_limits<float>::infinity());
            const float got = KCurve::FloatAtOrAbove(v);
            EXPECT_EQ(std::memcmp(&got, &expected, sizeof got), 0) << v;
            EXPECT_GE(static_cast<double>(got), v) << v;
        }
    EXPECT_EQ(KCurve::FloatAtOrAbove(2.0 * fmax), std::numeric_limits<float>::infinity());
    EXPECT_EQ(KCurve::FloatAtOrAbove(-2.0 * fmax), -std::numeric_limits<float>::infinity());
}
