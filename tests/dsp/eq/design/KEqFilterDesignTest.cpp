#include <cmath>
#include <complex>

#include <gtest/gtest.h>

#include "dsp/eq/design/KButterworthTable.h"
#include "dsp/eq/design/KEqFilterDesign.h"

using namespace KEqFilterDesign;

namespace {

// 20 log10 |H(e^jw)| of the group, straight from the coefficients.
double GainDb(const KEqFilterGroup& g, double hz, double fs) {
    const std::complex<double> z = std::polar(1.0, -2.0 * M_PI * hz / fs);
    std::complex<double> h = 1.0;
    for (const KBiquadFilter& s : g.sections)
        h *= (s.c[0] + s.c[2] * z + s.c[4] * z * z) / (1.0 - s.c[1] * z - s.c[3] * z * z);
    return 20.0 * std::log10(std::abs(h));
}

}  // namespace

TEST(KButterworthTable, Rows) {
    EXPECT_EQ(ButterworthQ(0, 0), 0.7071067812);
    EXPECT_EQ(ButterworthQ(1, 0), 1.3065629649);
    EXPECT_EQ(ButterworthQ(1, 1), 0.5411961001);
    EXPECT_EQ(ButterworthQ(9, 0), 6.3727474216);
    EXPECT_EQ(ButterworthQ(9, 9), 0.5015460992);
    // Rows outside the table are the nearest row.
    EXPECT_EQ(ButterworthQ(-4, 0), 0.7071067812);
    EXPECT_EQ(ButterworthQ(25, 0), 6.3727474216);
}

TEST(KEqFilterDesign, BandShelfOrderHO) {
    KEqFilterGroup g;
    DesignPrototype(g, 3, 6.0, 1000.0, 48000.0, 0.7071, 0.0, 2.0);
    ASSERT_EQ(g.Count(), 4);
    const double lo = 1000.0 / 1.1;
    const double hi = 1100.0;
    const double f[] = {lo, lo, hi, hi};
    const double gain[] = {3.0, 3.0, -3.0, -3.0};
    const double q[] = {1.3065629649, 0.5411961001, 1.3065629649, 0.5411961001};
    const double w[] = {0.5, 0.0, -0.5, 0.0};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(g.sections[i].frequency, f[i], 1e-9) << i;
        EXPECT_DOUBLE_EQ(g.sections[i].gain, gain[i]) << i;
        EXPECT_EQ(g.sections[i].q, q[i]) << i;
        EXPECT_EQ(g.weights[i], w[i]) << i;
        EXPECT_EQ(g.sections[i].type, 3u);
    }
}

TEST(KEqFilterDesign, SlopeBlendsAndPassTypesDoNot) {
    struct Case {
        int32_t type;
        double slope;
        int32_t sections;
        double firstQ;
        double firstWeight;
    };
    const Case cases[] = {
        {2, 2.5, 5, 1.3065629649, 0.25},      {2, 2.999999, 2, 1.3065629649, 0.5}, {2, 2.99, 5, 1.3065629649, 0.005},
        {4, 0.5, 1, 0.5435533905932738, 1.0}, {4, 1.5, 1, 0.7071067812, 0.0},      {4, 25.0, 10, 6.3727474216, 0.0},
        {2, 1000.0, 10, 6.3727474216, 0.1},   {4, -1e300, 1, 0.38, 1.0},
    };
    for (const Case& c : cases) {
        KEqFilterGroup g;
        DesignSlope(g, c.type, 6.0, 1000.0, 48000.0, c.slope, 1.0);
        ASSERT_EQ(g.Count(), c.sections) << c.slope;
        EXPECT_NEAR(g.sections[0].q, c.firstQ, 1e-15) << c.slope;
        EXPECT_NEAR(g.weights[0], c.firstWeight, 1e-12) << c.slope;
    }
}

TEST(KEqFilterDesign, HighSlopeOctaves) {
    KEqFilterGroup g;
    DesignPrototype(g, 7, 6.0, 1000.0, 48000.0, 0.7071, 0.5, 5.0);
    ASSERT_EQ(g.Count(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_DOUBLE_EQ(g.sections[i].frequency, 1000.0 * (1 << i));
        EXPECT_DOUBLE_EQ(g.sections[i].gain, 6.0 / 4.821928094887362);
    }
    KEqFilterGroup one;
    DesignPrototype(one, 7, 6.0, 20000.0, 44100.0, 0.7071, 0.5, 5.0);
    ASSERT_EQ(one.Count(), 1);
    EXPECT_EQ(one.sections[0].gain, 6.0);
    EXPECT_EQ(one.sections[0].q, 0.7071067811865476);
}

TEST(KEqFilterDesign, LowSlopeIsCorrectedAtTwentyHertz) {
    KEqFilterGroup g;
    DesignPrototype(g, 6, 9.0, 20.0, 48000.0, 0.7071, 0.5, 5.0);
    ASSERT_EQ(g.Count(), 2);
    // The correction scales the section gains linearly, which brings the
    // shelves' curved dB response close to, not exactly onto, the target.
    KEqFilterGroup uncorrected;
    DesignOctaveShelves(uncorrected, 2, 9.0 / 0.5, 1.0 / 0.5, 10.0, 48000.0, 2);
    EXPECT_LT(std::fabs(GainDb(g, 20.0, 48000.0) - 9.0), std::fabs(GainDb(uncorrected, 20.0, 48000.0) - 9.0));
    EXPECT_NEAR(GainDb(g, 20.0, 48000.0), 9.0, 0.25);
    KEqFilterGroup flat;
    DesignPrototype(flat, 6, 0.0, 100.0, 48000.0, 0.7071, 0.5, 5.0);
    for (double w : flat.weights) EXPECT_GE(w, 0.0);
}

TEST(KEqFilterDesign, EveryTypeBuildsSectionsForAnyOrder) {
    for (int32_t type = 0; type < kDesignTypeCount; ++type) {
        for (double order : {-5.0, 0.0, 4.0, 9.0, 10.0, 11.0, 1e6}) {
            for (double width : {0.0, 0.5, 1.0}) {
                KEqFilterGroup g;
                DesignPrototype(g, type, 6.0, 1000.0, 48000.0, 0.7071, width, order);
                EXPECT_GE(g.Count(), 1) << type << " " << order;
                EXPECT_LE(g.Count(), 64) << type << " " << order;
                if (g.Count() > 0) { EXPECT_GE(g.weights[0], 0.0) << type; }
                KEqFilterGroup c;
                DesignContribution(c, type, 6.0, 1000.0, 48000.0, 0.7071, width, order, false);
                EXPECT_GE(c.Count(), 1) << type << " " << order;
            }
        }
    }
    KEqFilterGroup none;
    DesignPrototype(none, 18, 6.0, 1000.0, 48000.0, 0.7071, 0.5, 5.0);
    EXPECT_EQ(none.Count(), 0);
}

TEST(KEqFilterDesign, PeakContributionReadsTheBandGainAtItsCentre) {
    // The band's response there is A; what it adds is 1 + A over 1.
    for (double g : {-12.0, 6.0, 0.0}) {
        KEqFilterGroup c;
        DesignContribution(c, 0, g, 1000.0, 48000.0, 1.0, 0.5, 5.0, false);
        EXPECT_NEAR(GainDb(c, 1000.0, 48000.0), g, 1e-6) << g;
    }
}

TEST(KEqFilterDesign, ComplementSwapsPassTypes) {
    KEqFilterGroup c;
    DesignContribution(c, 13, 0.0, 1000.0, 48000.0, 0.7071, 0.5, 1.0, true);
    EXPECT_EQ(c.designType, 14);
    EXPECT_EQ(c.sections[0].type, 5u);
}
