// The block helpers against their formulas: gain ramps and exponents,
// panorama laws, width with and without level compensation, and the
// modulated position of a parameter.
#include "plugin/buffers/KBlockBuffers.h"
#include "plugin/buffers/KRestingGain.h"
#include "plugin/parameters/kinds/KGainParameterOf.h"
#include "plugin/parameters/kinds/KParameterDoubleOf.h"
#include "plugin/values/numbers/KValueDouble.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

using namespace KBlockBuffers;

// A continuous parameter whose processing value tests set directly.
class Knob : public KParameterDoubleOf<KValueDouble> {
public:
    Knob(double value, double min, double max) : KParameterDoubleOf<KValueDouble>(value, min, max) {
        Define(nullptr, "Knob", "Knob", "");
    }
    void SetNow(double v) {
        Value().Set(v);
        SyncProcessingValue();
    }
};

class AmplitudeGain : public KGainParameterOf<KValueDouble> {
public:
    AmplitudeGain() : KGainParameterOf<KValueDouble>(0.0, -60.0, 24.0) { Define(nullptr, "Gain", "Gain", ""); }
    void SetDb(double db) {
        Value().Set(db);
        SyncProcessingValue();
    }
};

struct Stereo {
    std::vector<float> l, r;
    Stereo(float a, float b, int32_t n = 8) : l(static_cast<std::size_t>(n), a), r(static_cast<std::size_t>(n), b) {}
    float* const* Channels() {
        p[0] = l.data();
        p[1] = r.data();
        return p;
    }
    float* p[2];
};

TEST(BlockBuffers, GainRampWithExponent) {
    // A ramp from gain 1 to 4 over three samples, raised to 0.5: the end
    // points 1 and 2, linear between.
    KGainParameterOf<KValueDouble> gain(0.0, -60.0, 24.0);
    gain.Define(nullptr, "Gain", "Gain", "");
    gain.MoveRampStart(0.0);
    gain.Value().Set(20.0 * std::log10(4.0));
    gain.SyncProcessingValue();
    gain.MoveRampStart(0.0);
    std::vector<float> x(3, 1.0f);
    float* ch[1] = {x.data()};
    MultiplyByParameter(gain, 1, ch, 3, 1.0, 0.5);
    EXPECT_NEAR(x[0], 1.0f, 1e-6f);
    EXPECT_NEAR(x[1], 1.3333f, 1e-4f);
    EXPECT_NEAR(x[2], 1.6667f, 1e-4f);
}

TEST(BlockBuffers, SteadyUnityGainDecisions) {
    AmplitudeGain gain;
    gain.SetDb(0.0);
    gain.MoveRampStart(0.0);
    Stereo s(0.5f, 0.25f);
    MultiplyByParameter(gain, 2, s.Channels(), 8, 1.0);
    EXPECT_EQ(s.l[3], 0.5f);
    Stereo d(9.0f, 9.0f);
    MultiplyByParameterInto(gain, 2, s.Channels(), d.Channels(), 8, 1.0, false);
    EXPECT_EQ(d.l[3], 0.5f);
    MultiplyByParameterInto(gain, 2, s.Channels(), d.Channels(), 8, 1.0, true);
    EXPECT_EQ(d.l[3], 1.0f);
    // A steady gain of 0 with add does nothing.
    std::vector<float> src(4, 1.0f), dst(4, 3.0f);
    MultiplyByRamp(src.data(), dst.data(), 4, 0.0, 0.0, true);
    EXPECT_EQ(dst[2], 3.0f);
}

// The helpers that keep a gain's resting answer give, block by block, the
// samples and the ramp starts of the helpers that ask the gain every block:
// through rests at unity and elsewhere, ramps (one to the kept value), a
// move too small to ramp and changes of scale, for each helper form.
TEST(BlockBuffers, RestingGainMatchesAskingEveryBlock) {
    constexpr double kLeft = std::numeric_limits<double>::quiet_NaN();
    struct Block {
        double db;        // the processing value set before the block
        double scale;     // the helpers' scale
        double rampFrom;  // the ramp start then (kLeft: where the last block left it)
    };
    const Block blocks[] = {{0.0, 1.0, kLeft},   {0.0, 1.0, kLeft},   {0.0, 1.0, kLeft},  {-6.0, 1.0, kLeft},
                            {-6.0, 1.0, kLeft},  {-6.0, 0.5, kLeft},  {-6.0, 0.5, kLeft}, {-6.0, 1.0, kLeft},
                            {0.0, 1.0, kLeft},   {0.0, 1.0, kLeft},   {0.0, 1.0, -6.0},   {0.0, 1.0, kLeft},
                            {1e-12, 1.0, kLeft}, {1e-12, 1.0, kLeft}, {0.0, 1.0, kLeft},  {0.0, 2.0, kLeft},
                            {0.0, 1.0, kLeft},   {0.0, 1.0, kLeft}};
    enum Form { InPlace, Power, Into, IntoAdd, Channel };
    for (const Form form : {InPlace, Power, Into, IntoAdd, Channel}) {
        AmplitudeGain asked, kept;
        KRestingGain rest;
        Stereo a(0.75f, -0.5f, 9), b(0.75f, -0.5f, 9);
        Stereo ia(0.25f, 0.125f, 9), ib(0.25f, 0.125f, 9);
        for (const Block& block : blocks) {
            for (AmplitudeGain* g : {&asked, &kept}) {
                const double start = std::isnan(block.rampFrom) ? g->GetRampStart() : block.rampFrom;
                g->SetDb(block.db);
                g->MoveRampStart(start);
            }
            switch (form) {
            case InPlace:
                MultiplyByParameter(asked, 2, a.Channels(), 9, block.scale);
                MultiplyByParameter(kept, rest, 2, b.Channels(), 9, block.scale);
                break;
            case Power:
                MultiplyByParameter(asked, 2, a.Channels(), 9, block.scale, 0.5);
                MultiplyByParameter(kept, rest, 2, b.Channels(), 9, block.scale, 0.5);
                break;
            case Into:
            case IntoAdd:
                MultiplyByParameterInto(asked, 2, ia.Channels(), a.Channels(), 9, block.scale, form == IntoAdd);
                MultiplyByParameterInto(kept, rest, 2, ib.Channels(), b.Channels(), 9, block.scale, form == IntoAdd);
                break;
            case Channel:
                MultiplyChannelByParameter(asked, a.l.data(), a.l.data(), 9, block.scale, false);
                MultiplyChannelByParameter(kept, rest, b.l.data(), b.l.data(), 9, block.scale, false);
                break;
            }
            ASSERT_EQ(asked.GetRampStart(), kept.GetRampStart()) << "form " << form;
            for (std::size_t i = 0; i < 9; ++i) {
                ASSERT_EQ(std::bit_cast<uint32_t>(a.l[i]), std::bit_cast<uint32_t>(b.l[i])) << "form " << form;
                ASSERT_EQ(std::bit_cast<uint32_t>(a.r[i]), std::bit_cast<uint32_t>(b.r[i])) << "form " << form;
            }
        }
    }
}

// A steady gain over specials, in place and into another buffer: in place a
// gain of 0 writes +0 everywhere (over NaN, infinities, negatives), apart it
// is the product (NaN stays NaN, -x * 0 is -0); other gains are the product
// either way, at lengths across the vector widths.
TEST(BlockBuffers, SteadyGainInPlaceAndApart) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const float specials[] = {nan, inf, -inf, -0.0f, 0.0f, -2.0f, 3.0f, std::numeric_limits<float>::denorm_min()};
    struct Case {
        double gain;
        bool inPlace;
    };
    const Case cases[] = {{0.0, true}, {0.0, false}, {0.5, true}, {0.5, false}, {-3.0, true}, {-3.0, false}};
    for (const Case& c : cases) {
        for (int32_t n : {1, 7, 8, 9, 16, 17, 33}) {
            std::vector<float> src(static_cast<std::size_t>(n)), dst(static_cast<std::size_t>(n), 7.0f);
            for (int32_t i = 0; i < n; ++i) src[static_cast<std::size_t>(i)] = specials[i % 8];
            const std::vector<float> in = src;
            float* out = c.inPlace ? src.data() : dst.data();
            MultiplyByRamp(src.data(), out, n, c.gain, 0.0, false);
            for (int32_t i = 0; i < n; ++i) {
                const float x = in[static_cast<std::size_t>(i)];
                const float want = c.inPlace && c.gain == 0.0 ? 0.0f : x * static_cast<float>(c.gain);
                EXPECT_EQ(std::bit_cast<uint32_t>(out[i]), std::bit_cast<uint32_t>(want))
                    << "gain " << c.gain << (c.inPlace ? " in place" : " apart") << " n " << n << " i " << i;
            }
        }
    }
}

TEST(BlockBuffers, PanoramaLaws) {
    struct Case {
        bool withLaw;
        double lawDb;
        float left;
        float right;  // per unit of L + R
    };
    const Case cases[] = {{false, 6.0, 0.0f, 1.0f}, {true, 6.0, 0.0f, 1.0f}, {true, 0.0, 0.0f, 0.50119f}};
    for (const Case& c : cases) {
        Knob position(1.0, -1.0, 1.0);
        position.MoveRampStart(1.0);
        Knob law(c.lawDb, -12.0, 12.0);
        Stereo in(0.75f, 0.25f), out(0.0f, 0.0f);
        if (c.withLaw) {
            ApplyPanoramaWithLaw(position, law, in.l.data(), in.r.data(), out.l.data(), out.r.data(), 8, false);
        } else {
            ApplyPanorama(position, in.l.data(), in.r.data(), out.l.data(), out.r.data(), 8, false);
        }
        EXPECT_NEAR(out.l[4], c.left, 1e-6f) << c.lawDb;
        EXPECT_NEAR(out.r[4], c.right * 1.0f, 1e-4f) << c.lawDb;
    }
}

TEST(BlockBuffers, PanoramaRampStaysInRange) {
    AmplitudeGain gain;
    gain.SetDb(0.0);
    gain.MoveRampStart(0.0);
    Knob position(1.0, -1.0, 1.0);
    position.MoveRampStart(0.8);
    Stereo in(1.0f, 0.0f), out(0.0f, 0.0f);
    ApplyGainAndPanorama(gain, position, 2, in.Channels(), out.Channels(), 8, 1.0, 0.5, false);
    // The start clamps to 1 and the movement min(0, 0.2) is 0: hard right.
    for (int32_t i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(out.r[static_cast<std::size_t>(i)], 1.0f);
    EXPECT_EQ(position.GetRampStart(), 1.0);
}

TEST(BlockBuffers, WidthForms) {
    Knob width(-1.0, -1.0, 1.0);
    width.MoveRampStart(-1.0);
    Stereo a(1.0f, 0.5f);
    ApplyWidth(width, 2, a.Channels(), 8, true);
    EXPECT_NEAR(a.l[2], 0.70711f * 1.5f, 1e-4f);
    EXPECT_NEAR(a.r[2], 0.70711f * 1.5f, 1e-4f);
    Stereo b(1.0f, 0.5f);
    ApplyWidth(width, 2, b.Channels(), 8, false);
    EXPECT_FLOAT_EQ(b.l[2], 0.75f);
    Knob none(0.0, -1.0, 1.0);
    none.MoveRampStart(0.0);
    Stereo c(1.0f, 0.5f);
    ApplyWidth(none, 2, c.Channels(), 8, true);
    EXPECT_EQ(c.l[2], 1.0f);
    EXPECT_EQ(c.r[2], 0.5f);
}

TEST(BlockBuffers, ModulatedWidthCompensates) {
    struct Case {
        double w;
        float left;
        float right;
    };
    // L = 1, R = 0.5.
    const Case cases[] = {{1.0, 0.5f * (3.0f - 0.5f) * 0.60954f, 0.5f * (1.5f - 1.0f) * 0.60954f},
                          {-1.0, 0.5f * 1.5f * 1.30317f, 0.5f * 1.5f * 1.30317f}};
    for (const Case& c : cases) {
        Stereo s(1.0f, 0.5f);
        ApplyModulatedWidth(2, nullptr, c.w, s.Channels(), 8, 16);
        EXPECT_NEAR(s.l[3], c.left, 1e-4f) << c.w;
        EXPECT_NEAR(s.r[3], c.right, 1e-4f) << c.w;
    }
}

TEST(BlockBuffers, ModulatedPositions) {
    KValueDouble range(0.0, 0.0, 1.0);
    struct Case {
        double base;
        double modulation;
        KModulationDomain domain;
        bool circular;
        double expected;
    };
    const Case cases[] = {
        {0.0, 0.001, KModulationDomain::LinearFrequency, false, 0.0586971},
        {1.0, 0.5, KModulationDomain::LinearFrequency, false, 1.0},
        {0.5, 0.75, KModulationDomain::Off, true, 0.25},
        {0.5, -0.75, KModulationDomain::Off, true, 0.75},
        {0.5, 0.75, KModulationDomain::Off, false, 1.0},
        {0.5, -0.75, KModulationDomain::Off, false, 0.0},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(ModulatedValue(range, 0.0, 1.0, c.base, c.modulation, c.domain, c.circular), c.expected, 1e-6)
            << c.base << " " << c.modulation;
    }
    // 0.0586971 of the frequency range is 30 Hz.
    EXPECT_NEAR(20.0 * std::pow(1000.0, 0.0586971), 30.0, 1e-3);
}

TEST(BlockBuffers, ModulatedVolumeAndSingleChannel) {
    Stereo s(0.5f, 0.25f);
    ApplyModulatedVolume(2, nullptr, 0.0, s.Channels(), s.Channels(), 8, 1.0f, 1 << 30);
    EXPECT_EQ(s.l[1], 0.5f);
    std::vector<float> db(8, 6.0f);
    Stereo t(1.0f, 1.0f), u(0.0f, 0.0f);
    ApplyModulatedVolume(2, db.data(), 0.0, t.Channels(), u.Channels(), 8, 1.0f, 1 << 30);
    EXPECT_NEAR(u.l[5], 1.99526f, 1e-4f);
    // One processed channel: the panorama passes it, the width does nothing.
    std::vector<float> mono(8, 0.5f), monoOut(8, 0.0f);
    float* in[1] = {mono.data()};
    float* out[1] = {monoOut.data()};
    ApplyModulatedPanorama(1, nullptr, 1.0, nullptr, 6.0, in, out, 8, false, nullptr);
    EXPECT_EQ(monoOut[3], 0.5f);
    ApplyModulatedWidth(1, nullptr, 1.0, in, 8, 16);
    EXPECT_EQ(mono[3], 0.5f);
}

TEST(BlockBuffers, ModulatedPanoramaPerSampleMatchesConstant) {
    Stereo in(0.75f, 0.25f, 16), a(0.0f, 0.0f, 16), b(0.0f, 0.0f, 16), c(0.0f, 0.0f, 16);
    std::vector<float> pos(16, -0.4f), law(16, 0.0f), sp(16);
    ApplyModulatedPanorama(2, pos.data(), 0.0, law.data(), 0.0, in.Channels(), a.Channels(), 16, false, sp.data());
    ApplyModulatedPanorama(2, nullptr, -0.4, nullptr, 0.0, in.Channels(), b.Channels(), 16, false, sp.data());
    EXPECT_NEAR(a.l[7], b.l[7], 1e-5f);
    EXPECT_NEAR(a.r[7], b.r[7], 1e-5f);
    // A per-sample pan with a steady law: the same bits as both per sample.
    std::vector<float> pos2(16, -0.4f);
    ApplyModulatedPanorama(2, pos2.data(), 0.0, nullptr, 0.0, in.Channels(), c.Channels(), 16, false, sp.data());
    EXPECT_EQ(c.l[7], a.l[7]);
    EXPECT_EQ(c.r[7], a.r[7]);
}

}  // namespace
