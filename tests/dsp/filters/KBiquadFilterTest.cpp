#include "dsp/simd/filters/KBiquadFilter.h"

#include "core/errors/KException.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <string>

namespace {

constexpr double kPi = std::numbers::pi;
using Complex = std::complex<double>;

// Frequency response of the designed section at angular frequency w.
Complex Response(const KBiquadFilter& f, double w) {
    const Complex z1 = std::polar(1.0, -w);
    const Complex z2 = z1 * z1;
    return (f.c[0] + f.c[2] * z1 + f.c[4] * z2) / (1.0 - f.c[1] * z1 - f.c[3] * z2);
}

double ResponseDb(const KBiquadFilter& f, double w) { return 20.0 * std::log10(std::abs(Response(f, w))); }

// Analog prototypes of the second-order designs: the bilinear transform with
// prewarping maps digital w to analog s = j tan(w/2) / tan(w0/2).
double AnalogMagnitude(int type, double w, double w0, double q, double gainDb) {
    const double A = std::pow(10.0, gainDb / 40.0);
    const Complex s(0.0, std::tan(w / 2.0) / std::tan(w0 / 2.0));
    const Complex s2 = s * s;
    const Complex d = s2 + s / q + 1.0;
    const double rootA = std::sqrt(A);
    switch (type) {
    case 0: return std::abs((s2 + s * (A / q) + 1.0) / (s2 + s / (A * q) + 1.0));
    case 2: return std::abs(A * (s2 + s * (rootA / q) + A) / (A * s2 + s * (rootA / q) + 1.0));
    case 3: return std::abs(A * (A * s2 + s * (rootA / q) + 1.0) / (s2 + s * (rootA / q) + A));
    case 4: return std::abs(1.0 / d);
    case 5: return std::abs(s2 / d);
    case 8: return std::abs((s / q) / d);
    case 9: return std::abs((s2 + 1.0) / d);
    case 10: return 1.0;
    case 14: return std::abs(1.0 / (s + 1.0));
    case 15: return std::abs(s / (s + 1.0));
    default: break;
    }
    // First-order sections defined by their pole e = exp(-w0).
    const double e = std::exp(-w0);
    const double den = std::sqrt(1.0 - 2.0 * e * std::cos(w) + e * e);
    switch (type) {
    case 6: return (1.0 - e) / den;
    case 7: return (1.0 + e) / 2.0 * std::sqrt(2.0 - 2.0 * std::cos(w)) / den;
    case 11: return 1.0;
    case 12: {
        const double k1 = 0.8848307453347383, k2 = 0.13015964383300485;
        return k1 * (1.0 - e) * std::sqrt(1.0 + 2.0 * k2 * std::cos(w) + k2 * k2) / den;
    }
    default: return NAN;
    }
}

struct DesignCase {
    int type;
    double gainDb;
    double frequency;
    double q;
};

TEST(KBiquadFilter, MagnitudeMatchesAnalyticResponseForEveryType) {
    const double rate = 48000.0;
    const DesignCase cases[] = {
        {0, 9.0, 1000.0, 0.7},    {0, -6.0, 5000.0, 2.0}, {2, 6.0, 300.0, 0.707},  {2, -10.0, 2000.0, 1.2},
        {3, 4.0, 1501.5, 0.7072}, {3, -8.0, 8000.0, 0.5}, {4, 0.0, 1000.0, 0.707}, {4, 0.0, 12000.0, 3.0},
        {5, 0.0, 80.0, 0.707},    {5, 0.0, 4000.0, 1.5},  {8, 0.0, 2000.0, 4.0},   {9, 0.0, 3000.0, 2.0},
        {10, 0.0, 700.0, 0.9},    {6, 0.0, 500.0, 1.0},   {7, 0.0, 500.0, 1.0},    {11, 0.0, 1500.0, 1.0},
        {12, 0.0, 900.0, 1.0},    {14, 0.0, 2500.0, 1.0}, {15, 0.0, 2500.0, 1.0},
    };
    const double probes[] = {10.0, 200.0, 999.0, 3000.0, 9000.0, 17000.0, 23000.0};
    for (const DesignCase& dc : cases) {
        KBiquadFilter f;
        f.Design(dc.type, dc.gainDb, dc.frequency, rate, dc.q);
        for (double hz : probes) {
            const double w = 2.0 * kPi * hz / rate;
            const double expected = AnalogMagnitude(dc.type, w, 2.0 * kPi * dc.frequency / rate, dc.q, dc.gainDb);
            EXPECT_NEAR(std::abs(Response(f, w)), expected, 1e-9 * (1.0 + expected))
                << "type " << dc.type << " at " << hz << " Hz";
        }
    }
}

TEST(KBiquadFilter, SecondOrderDesignsHitTheirDesignPoints) {
    const double rate = 44100.0;
    const double w0 = 2.0 * kPi * 1000.0 / rate;
    KBiquadFilter f;
    f.Design(0, 12.0, 1000.0, rate, 1.0);
    EXPECT_NEAR(ResponseDb(f, w0), 12.0, 1e-9);
    EXPECT_NEAR(ResponseDb(f, 0.0), 0.0, 1e-9);
    EXPECT_NEAR(ResponseDb(f, kPi), 0.0, 1e-9);
    f.Design(8, 0.0, 1000.0, rate, 3.0);
    EXPECT_NEAR(ResponseDb(f, w0), 0.0, 1e-9);
    f.Design(9, 0.0, 1000.0, rate, 3.0);
    EXPECT_LT(std::abs(Response(f, w0)), 1e-9);
    f.Design(2, 6.0, 1000.0, rate, 0.7);
    EXPECT_NEAR(ResponseDb(f, 0.0), 6.0, 1e-9);
    EXPECT_NEAR(ResponseDb(f, kPi), 0.0, 1e-9);
    f.Design(3, 6.0, 1000.0, rate, 0.7);
    EXPECT_NEAR(ResponseDb(f, 0.0), 0.0, 1e-9);
    EXPECT_NEAR(ResponseDb(f, kPi), 6.0, 1e-9);
}

TEST(KBiquadFilter, PeakAnalogKeepsTheNyquistGainOfThePrototype) {
    const double rate = 44100.0;
    KBiquadFilter f;
    f.Design(1, 12.0, 1000.0, rate, 1.0);
    EXPECT_NEAR(ResponseDb(f, 1e-12), 0.0, 1e-6);
    EXPECT_NEAR(ResponseDb(f, 2.0 * kPi * 1000.0 / rate), 12.0, 1e-6);
    EXPECT_NEAR(ResponseDb(f, kPi), 0.03, 0.01);

    f.Design(1, 12.0, 15000.0, rate, 1.0);
    EXPECT_NEAR(ResponseDb(f, 1e-12), 0.0, 1e-6);
    EXPECT_NEAR(ResponseDb(f, 2.0 * kPi * 15000.0 / rate), 12.0, 1e-6);
    EXPECT_NEAR(ResponseDb(f, kPi), 7.2, 0.05);

    // Nyquist gain equals the analog prototype's, sqrt(R).
    for (double hz : {500.0, 4000.0, 12000.0}) {
        for (double gainDb : {-9.0, 6.0}) {
            f.Design(1, gainDb, hz, rate, 0.8);
            const double W = 2.0 * kPi * hz / rate, P = kPi * kPi, G = std::pow(10.0, gainDb / 20.0), Q = 0.8;
            const double d = (W * W - P) * (W * W - P);
            const double R = (d + W * W * P * G / (Q * Q)) / (d + W * W * P / (Q * Q * G));
            EXPECT_NEAR(std::abs(Response(f, kPi)), std::sqrt(R), 1e-6) << hz << " Hz " << gainDb << " dB";
            EXPECT_NEAR(ResponseDb(f, W), gainDb, 1e-6);
            EXPECT_NEAR(ResponseDb(f, 1e-12), 0.0, 1e-6);
        }
    }
}

TEST(KBiquadFilter, PeakAnalogAtNegligibleGainIsThePlainPeak) {
    KBiquadFilter analog, plain;
    analog.Design(1, 0.000001, 2000.0, 48000.0, 0.9);
    plain.Design(0, 0.000001, 2000.0, 48000.0, 0.9);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(analog.c[i], plain.c[i]) << i;
}

TEST(KBiquadFilter, ComplementaryFirstOrderHalvesAddUpToTheInput) {
    KBiquadFilter low, high;
    low.Design(12, 0.0, 700.0, 44100.0, 1.0);
    high.Design(13, 0.0, 700.0, 44100.0, 1.0);
    const double e = std::exp(-low.w0);
    EXPECT_NEAR(low.c[0] + high.c[0], 1.0, 1e-15);
    EXPECT_NEAR(low.c[2] + high.c[2], -e, 1e-15);
    EXPECT_EQ(low.c[1], e);
    EXPECT_EQ(high.c[1], e);
    for (double w : {0.0, 0.1, 1.0, 3.0}) EXPECT_NEAR(std::abs(Response(low, w) + Response(high, w) - 1.0), 0.0, 1e-12);
    EXPECT_NEAR(std::abs(Response(low, 0.0)), 1.0, 1e-12);
}

TEST(KBiquadFilter, FirstOrderDesignsLeaveTheGainAndSecondOrderOnesWriteIt) {
    for (int type : {6, 7, 11, 12, 13, 14, 15}) {
        KBiquadFilter f;
        f.gain = 3.5;
        f.c[3] = 9.0;
        f.c[4] = 9.0;
        f.Design(type, -20.0, 1000.0, 48000.0, 1.0);
        EXPECT_EQ(f.gain, 3.5) << type;
        EXPECT_EQ(f.c[3], 0.0) << type;
        EXPECT_EQ(f.c[4], 0.0) << type;
        EXPECT_EQ(f.changed, 1) << type;
    }
    for (int type : {0, 1, 2, 3, 4, 5, 8, 9, 10}) {
        KBiquadFilter f;
        f.Design(type, -20.0, 1000.0, 48000.0, 1.0);
        EXPECT_EQ(f.gain, -20.0) << type;
        EXPECT_EQ(f.type, static_cast<unsigned>(type));
        EXPECT_EQ(f.changed, 1) << type;
    }
}

TEST(KBiquadFilter, InvalidTypeThrowsAndKeepsTheCoefficients) {
    for (int bad : {16, -1, 1000}) {
        KBiquadFilter f;
        f.Design(4, 0.0, 1000.0, 48000.0, 0.7);
        double before[5];
        for (int i = 0; i < 5; ++i) before[i] = f.c[i];
        f.changed = 0;
        try {
            f.Design(bad, 5.0, 2000.0, 44100.0, 2.0);
            ADD_FAILURE() << "no exception for type " << bad;
        } catch (const KException& ex) {
            EXPECT_EQ(ex.Message().ToUtf8(), "Invalid filter type.");
            EXPECT_EQ(ex.Code(), 2);
        }
        for (int i = 0; i < 5; ++i) EXPECT_EQ(f.c[i], before[i]);
        EXPECT_EQ(f.changed, 1);
        EXPECT_EQ(f.frequency, 2000.0);
        EXPECT_EQ(f.sampleRate, 44100.0);
        EXPECT_EQ(f.gain, 5.0);
    }
}

TEST(KBiquadFilter, DesignCookbookRejectsFirstOrderTypes) {
    KBiquadFilter f;
    f.Design(6, 0.0, 1000.0, 48000.0, 1.0);
    const double c0 = f.c[0];
    f.changed = 0;
    EXPECT_THROW(f.DesignCookbook(1.0), KException);
    EXPECT_EQ(f.changed, 1);
    EXPECT_EQ(f.c[0], c0);
}

TEST(KBiquadFilter, GainOnlyRedesignPerSampleMakesNoHeapCall) {
    KBiquadFilter f;
    f.Design(2, 0.0, 200.0, 48000.0, 0.7);
    KBiquadFilter g;
    testsupport::AllocationCounter counter;
    for (int i = 0; i < 1000; ++i) {
        f.DesignCookbook(std::exp(i * 0.001 * 0.05756462732485114));
        g.Design(i % 16, 1.0, 100.0 + i, 48000.0, 0.7);
    }
    EXPECT_EQ(counter.Allocations(), 0u);
    // The last gain-only design equals a full design at that gain.
    KBiquadFilter full;
    full.Design(2, 0.999, 200.0, 48000.0, 0.7);
    for (int k = 0; k < 5; ++k) EXPECT_NEAR(f.c[k], full.c[k], 1e-14);
}

TEST(KBiquadFilter, TypeNames) {
    EXPECT_STREQ(KBiquadFilterTypeName(0), "Peak");
    EXPECT_STREQ(KBiquadFilterTypeName(1), "PeakAnalog");
    EXPECT_STREQ(KBiquadFilterTypeName(10), "AllPass");
    EXPECT_STREQ(KBiquadFilterTypeName(11), "AllPass");
    EXPECT_STREQ(KBiquadFilterTypeName(12), "");
    EXPECT_STREQ(KBiquadFilterTypeName(-1), "");
}

TEST(KBiquadFilter, CopyDoesNotShareCaches) {
    KBiquadFilter a;
    a.Design(4, 0.0, 1000.0, 48000.0, 0.7);
    KBiquadFilter other;
    other.Design(4, 0.0, 1000.0, 48000.0, 0.7);
    double sa[4], sb[4];
    a.PrepareSectionPair(&other, sa, sb);
    ASSERT_NE(a.blockMatrix, nullptr);
    KBiquadFilter b(a);
    EXPECT_EQ(b.blockMatrix, nullptr);
    EXPECT_EQ(b.pairState, nullptr);
    EXPECT_EQ(b.changed, 1);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(b.c[i], a.c[i]);
}

}  // namespace
