#include <cmath>
#include <complex>

#include <gtest/gtest.h>

#include "dsp/eq/KEqBand.h"
#include "dsp/eq/design/KEqFilterDesign.h"
#include "dsp/eq/response/ComplexDivide.h"
#include "dsp/eq/response/KEqResponseSnapshot.h"
#include "dsp/eq/response/SectionResponse.h"
#include "support/XmlTestSupport.h"

using namespace KEqFilterDesign;

namespace {

KEqResponseSnapshot OneGroup(const KEqFilterGroup& g, double fs) {
    KEqResponseSnapshot s;
    s.SetSampleRate(fs);
    KEqResponseCopy& c = s.copies.emplace_back();
    c.groups.push_back(g);
    s.countInUse = 1;
    return s;
}

double IndependentDb(const KEqFilterGroup& g, double hz, double fs) {
    const std::complex<double> z = std::polar(1.0, -2.0 * M_PI * hz / fs);
    double a = 1.0;
    for (const KBiquadFilter& s : g.sections)
        a *= std::abs((s.c[0] + s.c[2] * z + s.c[4] * z * z) / (1.0 - s.c[1] * z - s.c[3] * z * z));
    return 20.0 * std::log10(std::max(a, 1e-10));
}

}  // namespace

TEST(ComplexDivide, Cases) {
    KComplex one{1.0, 0.0};
    ComplexDivide(one, KComplex{0.0, 1.0});
    EXPECT_EQ(one.re, 0.0);
    EXPECT_EQ(one.im, -1.0);
    KComplex a{3.0, 4.0};
    ComplexDivide(a, KComplex{1e300, 1e300});
    EXPECT_NEAR(a.re, 3.5e-300, 1e-310);
    for (KComplex d : {KComplex{0.0, 0.0}, KComplex{NAN, 0.0}, KComplex{0.0, NAN}}) {
        KComplex n{1.0, 0.0};
        EXPECT_EQ(xmltest::MessageOf([&] { ComplexDivide(n, d); }), "Complex division by zero.");
    }
}

TEST(KEqResponse, AgreesWithTheSectionsForEveryDesignType) {
    const double fs = 48000.0;
    for (int32_t type = 0; type < kDesignTypeCount; ++type) {
        for (double gain : {-18.0, -3.0, 0.0, 6.0, 24.0}) {
            for (double f : {40.0, 1000.0, 12000.0}) {
                KEqFilterGroup g;
                DesignPrototype(g, type, gain, f, fs, 0.9, 0.4, 3.0);
                const KEqResponseSnapshot s = OneGroup(g, fs);
                for (double hz = 20.0; hz < 23900.0; hz *= 1.37) {
                    const double expected = IndependentDb(g, hz, fs);
                    EXPECT_NEAR(GetResponse(s, std::log10(hz)), expected, 1e-9 + 1e-9 * std::fabs(expected))
                        << type << " " << gain << " " << f << " " << hz;
                }
            }
        }
    }
}

TEST(KEqResponse, Examples) {
    const double fs = 48000.0;
    KEqFilterGroup peak;
    DesignPrototype(peak, 0, 6.0, 1000.0, fs, 1.0, 0.5, 5.0);
    KEqResponseSnapshot s = OneGroup(peak, fs);
    EXPECT_NEAR(GetResponse(s, 3.0), 6.0, 1e-9);
    s.copies.push_back(s.copies[0]);
    s.countInUse = 2;
    EXPECT_NEAR(GetResponse(s, 3.0), 12.0, 1e-9);
    s.copies[1].channelEnable[0] = 0;
    EXPECT_NEAR(GetResponse(s, 3.0), 6.0, 1e-9);
    EXPECT_EQ(GetResponse(s, std::log10(24000.0)), -200.0);

    KEqResponseSnapshot empty;
    empty.SetSampleRate(fs);
    EXPECT_EQ(GetResponse(empty, 3.0), 0.0);
    KEqBand solo;
    empty.soloBand = &solo;
    EXPECT_EQ(GetResponse(empty, 3.0), 0.0);

    KEqFilterGroup notch;
    DesignPrototype(notch, 16, 0.0, 1000.0, fs, 1.0, 0.5, 5.0);
    EXPECT_EQ(GetResponse(OneGroup(notch, fs), 3.0), -200.0);
}

TEST(KEqResponse, SideChainParallelModes) {
    const double fs = 48000.0;
    KEqResponseSnapshot s;
    s.variant = KEqVariant::SideChain;
    s.SetSampleRate(fs);
    for (int i = 0; i < 2; ++i) s.plainCopies.emplace_back().filter.Design(0, 6.0, 1000.0, fs, 1.0);
    s.countInUse = 2;
    s.parallel = true;
    s.parallelMode = 1;
    const double one = 20.0 * std::log10(std::abs(std::complex<double>(std::pow(10.0, 6.0 / 20.0))));
    EXPECT_NEAR(GetResponse(s, 3.0), one, 1e-9);
    s.parallelMode = 2;
    EXPECT_NEAR(GetResponse(s, 3.0), one + 6.020599913279624, 1e-9);
    s.parallelMode = 0;
    EXPECT_NEAR(GetResponse(s, 3.0), 2.0 * one, 1e-9);
}

TEST(KEqResponse, MagnitudeOfAVanishingDenominatorThrows) {
    KBiquadFilter pole;
    pole.c[0] = 1.0;
    pole.c[1] = 2.0;  // 1 - 2 z^-1 + z^-2 vanishes at z = 1
    pole.c[3] = -1.0;
    const KComplex one{1.0, 0.0};
    EXPECT_EQ(xmltest::MessageOf([&] { SectionMagnitude(pole, one, one); }), "Complex division by zero.");
    KBiquadFilter peak;
    peak.Design(0, 6.0, 1000.0, 48000.0, 1.0);
    const double w = 2.0 * M_PI * 1000.0 / 48000.0;
    const KComplex z1{std::cos(w), -std::sin(w)};
    const KComplex z2{std::cos(2 * w), -std::sin(2 * w)};
    const KComplex h = SectionResponse(peak, z1, z2);
    EXPECT_NEAR(SectionMagnitude(peak, z1, z2), std::hypot(h.re, h.im), 1e-15);
}
