// The volume and panorama module: its parameters, the sound of both
// processing paths (pan law, widening with and without compensation, the
// order of the stages, channel counts), the one-block ramp of the
// stand-alone path, the step of the modular path, modulated rendering, the
// volume's typed text, and no heap call per block.
#include "modules/volpan/KSFVolumePanorama.h"
#include "plugin/base/frame/KBlockFrameNested.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "core/memory/KPooledBuffer.h"
#include "plugin/buffers/KBlockBuffers.h"
#include "plugin/buffers/KRestingGain.h"
#include "support/AllocationCounter.h"
#include "support/ModuleBlockBuffers.h"
#include "support/SignalTestSupport.h"
#include "support/TestBlockModulation.h"

using testsupport::ModuleBlockBuffers;
using testsupport::SetParameterValue;

namespace {

enum class VolPanPath { StandAlone, Modular };

double Db(double db) { return std::pow(10.0, db / 20.0); }

struct Settings {
    double volume = 1.0, gain = 0.0, pan = 0.0, law = 6.0, left = 0.0, right = 0.0, widening = 0.0;
};

void Apply(KSFVolumePanorama& m, const Settings& s) {
    SetParameterValue(m.Volume(), s.volume);
    SetParameterValue(m.Gain(), s.gain);
    SetParameterValue(m.Panorama(), s.pan);
    SetParameterValue(m.PanoramaLaw(), s.law);
    SetParameterValue(m.GainLeft(), s.left);
    SetParameterValue(m.GainRight(), s.right);
    SetParameterValue(m.Widening(), s.widening);
}

// On the modular road the module is prepared as a container prepares it
// (a kept preparation is not made again while the parameters stay).
void RunBlock(KSFVolumePanorama& m, VolPanPath path, ModuleBlockBuffers& b) {
    if (path == VolPanPath::StandAlone) {
        m.PrepareBlock();
        m.ProcessBasicPlugin(b.Inputs(), b.Outputs(), b.Count());
    } else {
        m.Frame().PrepareBlockFromParent(m);
        EXPECT_EQ(m.ProcessModule(b.Inputs(), b.Outputs(), b.Count()), 0);
    }
}

// A module whose settings are in place and whose ramps have settled, so the
// next block shows the steady sound.
std::unique_ptr<KSFVolumePanorama> Settled(int32_t channels, const Settings& s, VolPanPath path) {
    auto m = std::make_unique<KSFVolumePanorama>();
    testsupport::SetUpModule(*m, channels);
    Apply(*m, s);
    ModuleBlockBuffers warm(1, channels, 16);
    RunBlock(*m, path, warm);
    return m;
}

TEST(KSFVolumePanorama, DefinesItsSevenParametersInOrder) {
    KSFVolumePanorama m;
    testsupport::SetUpModule(m, 2);
    struct Row {
        const char* key;
        const char* name;
        double min, max, defaultValue;
    };
    const Row rows[] = {
        {"Volume", "Volume", 0, 1, 1},         {"Gain", "Gain", -24, 24, 0},
        {"Panorama", "Panorama", -1, 1, 0},    {"PanoramaLaw", "Panorama law", -12, 12, 6},
        {"GainLeft", "Gain left", -24, 24, 0}, {"GainRight", "Gain right", -24, 24, 0},
        {"Widening", "Widening", -1, 2, 0},
    };
    const int32_t first = m.GetParameterCount() - 7;
    ASSERT_GE(first, 0);
    for (int32_t i = 0; i < 7; ++i) {
        const Row& r = rows[i];
        SCOPED_TRACE(r.key);
        auto* p = dynamic_cast<KParameterDouble*>(m.GetParameter(first + i));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->GetIdentifier().ToUtf8(), r.key);
        EXPECT_EQ(p->GetNameText().ToUtf8(), r.name);
        EXPECT_EQ(p->DoubleValue().GetMin(), r.min);
        EXPECT_EQ(p->DoubleValue().GetMax(), r.max);
        EXPECT_EQ(p->DoubleValue().GetDefault(), r.defaultValue);
        EXPECT_EQ(p->GetProcessingValue(), r.defaultValue);
        // No change of these asks the module for UpdateParameters.
        EXPECT_FALSE(p->HasFlagA(KParameterBase::kMarksOwnerChanged));
    }
    EXPECT_EQ(m.Gain().GetShortName().ToUtf8(), "Output");
    EXPECT_EQ(m.GetTailSize(), 0);
    EXPECT_EQ(m.GetCategory().ToUtf8(), "Filter");
}

TEST(KSFVolumePanorama, FactoryMakesABuildingBlockWithoutSections) {
    auto m = CreateSFVolumePanorama();
    EXPECT_TRUE(m->Options().noSections);
    EXPECT_EQ(m->GetName().ToUtf8(), "KSFVolumePanorama");
}

TEST(KSFVolumePanorama, TextsOfVolumePanoramaAndWidening) {
    KSFVolumePanorama m;
    testsupport::SetUpModule(m, 2);
    ASSERT_TRUE(m.Volume().Value().SetText(KString("-6")));
    EXPECT_NEAR(m.Volume().Value().Get(), std::sqrt(Db(-6.0)), 1e-12);
    EXPECT_NEAR(m.Volume().Value().Get(), 0.7079, 1e-4);
    EXPECT_NEAR(m.Panorama().ParseText(KString("-40")), 0.3, 1e-12);
    m.Widening().Value().Set(-1.0);
    EXPECT_EQ(m.Widening().GetText().ToUtf8(), "Mono");
    EXPECT_EQ(m.Widening().FormatValue(0.0).ToUtf8(), "Mono");
    m.Widening().Value().Set(0.0);
    EXPECT_NE(m.Widening().GetText().ToUtf8(), "Mono");
    EXPECT_NEAR(m.Widening().Value().GetCenterNormalized(), 1.0 / 3.0, 1e-15);
}

// L = 0.3, R = 0.5 in, the steady output of each setting.
TEST(KSFVolumePanorama, SoundOfBothPaths) {
    const double L = 0.3, R = 0.5;
    const double sA1 = 0.5 / std::sqrt(0.5 * 4.0 + 0.5);  // normalised s at d = 2
    struct Case {
        const char* name;
        VolPanPath path;
        Settings s;
        double l, r;
    };
    const Case cases[] = {
        {"pan 1, law 6 dB", VolPanPath::StandAlone, {.pan = 1.0}, 0.0, L + R},
        {"pan 1, law 6 dB", VolPanPath::Modular, {.pan = 1.0}, 0.0, L + R},
        {"pan 1, law 0 dB", VolPanPath::StandAlone, {.pan = 1.0, .law = 0.0}, 0.0, Db(-6.0) * (L + R)},
        {"pan 1, law 0 dB", VolPanPath::Modular, {.pan = 1.0, .law = 0.0}, 0.0, Db(-6.0) * (L + R)},
        {"pan -1, law 12 dB", VolPanPath::StandAlone, {.pan = -1.0, .law = 12.0}, Db(6.0) * (L + R), 0.0},
        {"pan 0.5", VolPanPath::Modular, {.pan = 0.5}, 0.5 * L, R + 0.5 * L},
        {"centre, law 0 dB", VolPanPath::StandAlone, {.law = 0.0}, L, R},
        {"centre, law -12 dB", VolPanPath::Modular, {.law = -12.0}, L, R},
        {"widening -1", VolPanPath::StandAlone, {.widening = -1.0}, std::sqrt(0.5) * (L + R), std::sqrt(0.5) * (L + R)},
        {"widening -1", VolPanPath::Modular, {.widening = -1.0}, (L + R) / 2 * Db(2.3), (L + R) / 2 * Db(2.3)},
        {"widening 1", VolPanPath::StandAlone, {.widening = 1.0}, sA1 * (3 * L - R), sA1 * (3 * R - L)},
        {"widening 1",
         VolPanPath::Modular,
         {.widening = 1.0},
         0.5 * (3 * L - R) * Db(-4.3),
         0.5 * (3 * R - L) * Db(-4.3)},
        {"widening 2",
         VolPanPath::Modular,
         {.widening = 2.0},
         0.5 * (4 * L - 2 * R) * Db(-7.5),
         0.5 * (4 * R - 2 * L) * Db(-7.5)},
        {"volume 0.5", VolPanPath::StandAlone, {.volume = 0.5}, 0.25 * L, 0.25 * R},
        {"volume 0", VolPanPath::Modular, {.volume = 0.0}, 0.0, 0.0},
        {"gain 6 dB, volume 0.5",
         VolPanPath::Modular,
         {.volume = 0.5, .gain = 6.0},
         0.25 * Db(6) * L,
         0.25 * Db(6) * R},
        {"gain left -6, right 3", VolPanPath::StandAlone, {.left = -6.0, .right = 3.0}, Db(-6) * L, Db(3) * R},
        // Stand-alone pans after the per-channel gains, the modular path before.
        {"pan 1 after gain left", VolPanPath::StandAlone, {.pan = 1.0, .left = 6.0}, 0.0, R + Db(6) * L},
        {"pan 1 before gain left", VolPanPath::Modular, {.pan = 1.0, .left = 6.0}, 0.0, R + L},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.path == VolPanPath::StandAlone ? " (stand-alone)" : " (modular)"));
        auto m = Settled(2, c.s, c.path);
        ModuleBlockBuffers b(1, 2, 32);
        b.Constant(0, static_cast<float>(L));
        b.Constant(1, static_cast<float>(R));
        RunBlock(*m, c.path, b);
        for (int32_t t : {0, 31}) {
            EXPECT_NEAR(b.Out(0, t), c.l, 2e-6);
            EXPECT_NEAR(b.Out(1, t), c.r, 2e-6);
        }
    }
}

TEST(KSFVolumePanorama, DefaultSettingsPassAudioBitExact) {
    for (VolPanPath path : {VolPanPath::StandAlone, VolPanPath::Modular}) {
        auto m = Settled(2, Settings{}, path);
        ModuleBlockBuffers b(1, 2, 256);
        const auto noise = testsupport::UniformNoise(512);
        b.Fill(0, [&](int32_t t) { return noise[static_cast<size_t>(t)]; });
        b.Fill(1, [&](int32_t t) { return noise[static_cast<size_t>(t + 256)]; });
        RunBlock(*m, path, b);
        for (int32_t t = 0; t < 256; ++t) {
            ASSERT_EQ(b.Out(0, t), b.In(0, t));
            ASSERT_EQ(b.Out(1, t), b.In(1, t));
        }
    }
}

// Pan 1, widening -1, gain left +6 dB, gain right +3 dB, gain -6 dB.
TEST(KSFVolumePanorama, ChannelCounts) {
    const Settings s{.gain = -6.0, .pan = 1.0, .left = 6.0, .right = 3.0, .widening = -1.0};
    const double L = 0.3, R = 0.5, C = 0.7, g = Db(-6.0);
    const double lB = g * Db(6.0) * L, rB = g * Db(3.0) * R;  // modular: no pan with three channels
    struct Case {
        int32_t channels;
        VolPanPath path;
        double out[3];
    };
    const Case cases[] = {
        {1, VolPanPath::StandAlone, {g * Db(6.0) * L, 0, 0}},
        {1, VolPanPath::Modular, {g * Db(6.0) * L, 0, 0}},
        // Stand-alone: gains, pan 1 (all on the right), then mono.
        {3, VolPanPath::StandAlone, {std::sqrt(0.5) * (lB + rB), std::sqrt(0.5) * (lB + rB), g * C}},
        {3, VolPanPath::Modular, {(lB + rB) / 2 * Db(2.3), (lB + rB) / 2 * Db(2.3), g * C}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.channels << " channels, path " << static_cast<int>(c.path));
        auto m = Settled(c.channels, s, c.path);
        ASSERT_EQ(m->GetProcessedChannelCount(), c.channels);
        ModuleBlockBuffers b(1, c.channels, 16);
        const double in[3] = {L, R, C};
        for (int32_t ch = 0; ch < c.channels; ++ch) b.Constant(ch, static_cast<float>(in[ch]));
        RunBlock(*m, c.path, b);
        for (int32_t ch = 0; ch < c.channels; ++ch) EXPECT_NEAR(b.Out(ch, 15), c.out[ch], 2e-6) << "channel " << ch;
    }
}

// A stand-alone change ramps linearly over exactly one block from the old
// gain: the block starts at the old value and the next starts at the new.
TEST(KSFVolumePanorama, StandAloneChangeRampsOverOneBlock) {
    struct Case {
        const char* name;
        KParameterDouble& (*param)(KSFVolumePanorama&);
        double to;
        int32_t channel;
        double from, target;  // gains
    };
    const Case cases[] = {
        {"Gain", [](KSFVolumePanorama& m) -> KParameterDouble& { return m.Gain(); }, 6.0, 0, 1.0, Db(6.0)},
        {"Volume", [](KSFVolumePanorama& m) -> KParameterDouble& { return m.Volume(); }, 0.5, 1, 1.0, 0.25},
        {"Gain left", [](KSFVolumePanorama& m) -> KParameterDouble& { return m.GainLeft(); }, -6.0, 0, 1.0, Db(-6.0)},
        {"Gain right", [](KSFVolumePanorama& m) -> KParameterDouble& { return m.GainRight(); }, 12.0, 1, 1.0, Db(12.0)},
    };
    const int32_t n = 64;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto m = Settled(2, Settings{}, VolPanPath::StandAlone);
        SetParameterValue(c.param(*m), c.to);
        ModuleBlockBuffers b(1, 2, n);
        b.Constant(0, 1.0f);
        b.Constant(1, 1.0f);
        RunBlock(*m, VolPanPath::StandAlone, b);
        const double step = (c.target - c.from) / n;
        for (int32_t t = 0; t < n; ++t) ASSERT_NEAR(b.Out(c.channel, t), c.from + t * step, 2e-6) << t;
        ModuleBlockBuffers next(1, 2, n);
        next.Constant(0, 1.0f);
        next.Constant(1, 1.0f);
        RunBlock(*m, VolPanPath::StandAlone, next);
        EXPECT_NEAR(next.Out(c.channel, 0) - b.Out(c.channel, n - 1), step, 2e-6);
        EXPECT_NEAR(next.Out(c.channel, n - 1), c.target, 2e-6);
    }
    // A change below 1e-10 is no change: the block passes bit-exact.
    auto m = Settled(2, Settings{}, VolPanPath::StandAlone);
    SetParameterValue(m->Gain(), 1e-11);
    ModuleBlockBuffers b(1, 2, n);
    b.Constant(0, 0.3f);
    RunBlock(*m, VolPanPath::StandAlone, b);
    EXPECT_EQ(b.Out(0, 0), 0.3f);
    EXPECT_EQ(b.Out(0, n - 1), 0.3f);
}

TEST(KSFVolumePanorama, StandAlonePanRampsAndStaysInRange) {
    auto m = Settled(2, Settings{}, VolPanPath::StandAlone);
    SetParameterValue(m->Panorama(), 1.0);
    const int32_t n = 100;
    ModuleBlockBuffers b(1, 2, n);
    b.Constant(0, 1.0f);
    b.Constant(1, 0.0f);
    RunBlock(*m, VolPanPath::StandAlone, b);
    // p = t / n: the left keeps 1 - p of itself, the right gains p of it.
    for (int32_t t = 0; t < n; t += 11) {
        EXPECT_NEAR(b.Out(0, t), 1.0 - t / 100.0, 2e-6);
        EXPECT_NEAR(b.Out(1, t), t / 100.0, 2e-6);
    }
}

TEST(KSFVolumePanorama, ModularPathStepsAtTheBlockStartWithoutModulation) {
    auto m = Settled(2, Settings{}, VolPanPath::Modular);
    SetParameterValue(m->Gain(), 6.0);
    SetParameterValue(m->Widening(), -1.0);
    ModuleBlockBuffers b(1, 2, 32);
    b.Constant(0, 0.3f);
    b.Constant(1, 0.5f);
    RunBlock(*m, VolPanPath::Modular, b);
    const double expected = Db(6.0) * 0.4 * Db(2.3);
    EXPECT_NEAR(b.Out(0, 0), expected, 2e-6);
    EXPECT_NEAR(b.Out(1, 31), expected, 2e-6);
}

// A modulated gain is rendered per sample: its position 0.5 (0 dB) moves by
// slope x t, i.e. 48 x slope x t dB.
TEST(KSFVolumePanorama, ModularPathRendersAModulatedGainPerSample) {
    auto m = Settled(2, Settings{}, VolPanPath::Modular);
    const double slope = 1e-4;
    testsupport::AttachModulation(m->Gain(), 0.0, slope);
    const int32_t n = 256;
    ModuleBlockBuffers b(1, 2, n);
    b.Constant(0, 1.0f);
    b.Constant(1, 1.0f);
    RunBlock(*m, VolPanPath::Modular, b);
    for (int32_t t = 0; t < n; t += 17) EXPECT_NEAR(b.Out(0, t), Db(48.0 * slope * t), 1e-5) << t;
    // Switched off, the same object leaves the gain to the parameter.
    static_cast<testsupport::TestBlockModulation*>(m->Gain().GetAttachment())->switchedOff = true;
    RunBlock(*m, VolPanPath::Modular, b);
    EXPECT_EQ(b.Out(0, n - 1), 1.0f);
}

// The law is not ramped: a law change takes effect for the whole block.
TEST(KSFVolumePanorama, StandAloneLawChangeAppliesAtOnce) {
    auto m = Settled(2, Settings{.pan = 1.0}, VolPanPath::StandAlone);
    SetParameterValue(m->PanoramaLaw(), 0.0);
    ModuleBlockBuffers b(1, 2, 64);
    b.Constant(0, 0.3f);
    b.Constant(1, 0.5f);
    RunBlock(*m, VolPanPath::StandAlone, b);
    EXPECT_NEAR(b.Out(1, 0), Db(-6.0) * 0.8, 2e-6);
    EXPECT_NEAR(b.Out(1, 63), Db(-6.0) * 0.8, 2e-6);
}

// A modulated width is applied in chunks of the modulation block size, each
// with the width of its first sample.
TEST(KSFVolumePanorama, ModularModulatedWideningWorksInChunks) {
    auto m = Settled(2, Settings{}, VolPanPath::Modular);
    const int32_t chunk = m->Frame().GetModulationBlockSize();
    ASSERT_GT(chunk, 1);
    const int32_t n = 2 * chunk;
    // Position 1/3 (width 0) moving by 1 / (3n) per sample: width t / n.
    testsupport::AttachModulation(m->Widening(), 0.0, 1.0 / (3.0 * n));
    ModuleBlockBuffers b(1, 2, n);
    b.Constant(0, 1.0f);
    RunBlock(*m, VolPanPath::Modular, b);
    auto left = [](double w) { return 0.5 * (2.0 + w) * Db(0.55 * w * w - 4.85 * w); };
    EXPECT_NEAR(b.Out(0, 0), 1.0, 2e-6);
    EXPECT_EQ(b.Out(0, chunk - 1), b.Out(0, 0));
    EXPECT_NEAR(b.Out(0, chunk), left(static_cast<float>(chunk) / n), 1e-5);
    EXPECT_EQ(b.Out(0, n - 1), b.Out(0, chunk));
}

// The output gain's unity rest (a copy) and the resting centre panorama (no
// call) give, block by block, the bits of the helpers' own road: the gain's
// helper and the panorama's, run on a twin's parameters, through moves away
// from unity and the centre and back, in place and out of place.
TEST(KSFVolumePanorama, StandAloneRestsGiveTheHelpersBits) {
    struct Step {
        double gain, pan;
    };
    const Step steps[] = {{0.0, 0.0}, {0.0, 0.0}, {6.0, 0.0}, {6.0, 0.0}, {0.0, 0.0},   {0.0, 0.0},
                          {0.0, 0.5}, {0.0, 0.5}, {0.0, 0.0}, {0.0, 0.0}, {-3.0, -1.0}, {0.0, 0.0}};
    const int32_t n = 48;
    const auto noise = testsupport::UniformNoise(2 * n);
    for (bool inPlace : {false, true}) {
        SCOPED_TRACE(inPlace ? "in place" : "out of place");
        auto m = Settled(2, Settings{}, VolPanPath::StandAlone);
        auto twin = Settled(2, Settings{}, VolPanPath::StandAlone);
        KRestingGain twinRest;
        int32_t block = 0;
        for (const Step& s : steps) {
            SCOPED_TRACE(testing::Message() << "block " << block++);
            for (KSFVolumePanorama* x : {m.get(), twin.get()}) {
                SetParameterValue(x->Gain(), s.gain);
                SetParameterValue(x->Panorama(), s.pan);
            }
            ModuleBlockBuffers b(1, 2, n);
            for (int32_t c = 0; c < 2; ++c) b.Fill(c, [&](int32_t t) { return noise[static_cast<size_t>(c * n + t)]; });
            std::vector<float> expected[2] = {std::vector<float>(noise.begin(), noise.begin() + n),
                                              std::vector<float>(noise.begin() + n, noise.end())};
            float* e[2] = {expected[0].data(), expected[1].data()};
            KBlockBuffers::MultiplyByParameterInto(twin->Gain(), twinRest, 2, e, e, n, 1.0, false);
            KBlockBuffers::ApplyPanorama(twin->Panorama(), e[0], e[1], e[0], e[1], n, false);
            float** outputs = inPlace ? b.Inputs() : b.Outputs();
            m->PrepareBlock();
            m->ProcessBasicPlugin(b.Inputs(), outputs, n);
            for (int32_t c = 0; c < 2; ++c)
                for (int32_t t = 0; t < n; ++t) ASSERT_EQ(outputs[c][t], e[c][t]) << c << " " << t;
        }
    }
}

TEST(KSFVolumePanorama, NoHeapCallPerBlockUpToLongBlocks) {
    for (VolPanPath path : {VolPanPath::StandAlone, VolPanPath::Modular}) {
        for (int32_t n : {64, 1024, 8192}) {
            SCOPED_TRACE(testing::Message() << n << " frames, path " << static_cast<int>(path));
            auto m = Settled(2, Settings{}, path);
            for (KParameterDouble* p :
                 {static_cast<KParameterDouble*>(&m->Volume()), static_cast<KParameterDouble*>(&m->Gain()),
                  static_cast<KParameterDouble*>(&m->Panorama()), static_cast<KParameterDouble*>(&m->PanoramaLaw()),
                  static_cast<KParameterDouble*>(&m->Widening())})
                testsupport::AttachModulation(*p, 0.01, 1e-6);
            ModuleBlockBuffers b(1, 2, n);
            b.Constant(0, 0.3f);
            b.Constant(1, 0.5f);
            RunBlock(*m, path, b);  // warms the pools
            Apply(*m,
                  {.volume = 0.8, .gain = 3.0, .pan = 0.4, .law = 3.0, .left = 1.0, .right = -1.0, .widening = 0.5});
            testsupport::AllocationCounter counter;
            RunBlock(*m, path, b);
            EXPECT_EQ(counter.Allocations(), 0u);
            EXPECT_EQ(counter.Frees(), 0u);
        }
    }
}

}  // namespace

// The stand-alone road's block plan (the rests the last block found, kept
// while the parameters stay) gives the blocks the full road gives (a module
// with plans off), bit for bit, when any one of
// the settings leaves its rest or comes back to it.
TEST(KSFVolumePanorama, BlockPlanGivesTheFullRoadsBlocks) {
    struct Case {
        const char* name;
        Settings from, to;
    };
    Settings rest;
    const auto with = [&rest](double Settings::*field, double v) {
        Settings s = rest;
        s.*field = v;
        return s;
    };
    const Case cases[] = {
        {"volume leaves", rest, with(&Settings::volume, 0.5)},
        {"gain leaves", rest, with(&Settings::gain, -3.0)},
        {"left leaves", rest, with(&Settings::left, 2.0)},
        {"right leaves", rest, with(&Settings::right, -2.0)},
        {"pan leaves", rest, with(&Settings::pan, 0.3)},
        {"volume returns", with(&Settings::volume, 0.5), rest},
        {"gain returns", with(&Settings::gain, -3.0), rest},
        {"pan returns", with(&Settings::pan, -0.4), rest},
        {"width leaves", rest, with(&Settings::widening, 0.5)},
        {"width returns", with(&Settings::widening, -0.4), rest},
    };
    for (const Case& c : cases) {
        std::unique_ptr<KSFVolumePanorama> modules[2] = {Settled(2, c.from, VolPanPath::StandAlone),
                                                         Settled(2, c.from, VolPanPath::StandAlone)};
        modules[1]->SetBlockPlans(false);
        for (int32_t block = 0; block < 8; ++block) {
            ModuleBlockBuffers buffers[2] = {{1, 2, 37}, {1, 2, 37}};
            for (int32_t m = 0; m < 2; ++m) {
                if (block == 3) Apply(*modules[m], c.to);
                buffers[m].Fill(0, [block](int32_t t) { return std::sin(0.05f * static_cast<float>(t + 37 * block)); });
                buffers[m].Fill(
                    1, [block](int32_t t) { return 0.5f * std::cos(0.03f * static_cast<float>(t + 37 * block)); });
                RunBlock(*modules[m], VolPanPath::StandAlone, buffers[m]);
            }
            for (int32_t ch = 0; ch < 2; ++ch)
                for (int32_t t = 0; t < 37; ++t)
                    ASSERT_EQ(buffers[0].Out(ch, t), buffers[1].Out(ch, t)) << c.name << " block " << block;
        }
    }
}

// The kept preparation of parameters without modulation sees a modulation
// object come and go: on the modular road the blocks are those of the same
// module with plans off (which prepares every parameter in every block),
// bit for bit, when an object is attached to any one parameter between two
// blocks and dropped again.
TEST(KSFVolumePanorama, KeptPreparationSeesAnAttachmentComeAndGo) {
    using Pick = KParameterDouble& (*)(KSFVolumePanorama&);
    const Pick picks[] = {
        [](KSFVolumePanorama& m) -> KParameterDouble& { return m.Volume(); },
        [](KSFVolumePanorama& m) -> KParameterDouble& { return m.Gain(); },
        [](KSFVolumePanorama& m) -> KParameterDouble& { return m.Panorama(); },
        [](KSFVolumePanorama& m) -> KParameterDouble& { return m.PanoramaLaw(); },
        [](KSFVolumePanorama& m) -> KParameterDouble& { return m.Widening(); },
    };
    for (int32_t p = 0; p < 5; ++p) {
        std::unique_ptr<KSFVolumePanorama> modules[2] = {
            Settled(2, Settings{.pan = 0.2, .law = 3.0}, VolPanPath::Modular),
            Settled(2, Settings{.pan = 0.2, .law = 3.0}, VolPanPath::Modular)};
        modules[1]->SetBlockPlans(false);
        for (int32_t block = 0; block < 8; ++block) {
            ModuleBlockBuffers buffers[2] = {{1, 2, 40}, {1, 2, 40}};
            for (int32_t m = 0; m < 2; ++m) {
                KParameterDouble& target = picks[p](*modules[m]);
                if (block == 3) testsupport::AttachModulation(target, 0.05, 1e-3);
                if (block == 6) target.SetAttachment(nullptr);
                buffers[m].Fill(0, [block](int32_t t) { return std::sin(0.05f * static_cast<float>(t + 40 * block)); });
                buffers[m].Fill(1,
                                [block](int32_t t) { return 0.5f * std::cos(0.03f * static_cast<float>(t + block)); });
                RunBlock(*modules[m], VolPanPath::Modular, buffers[m]);
            }
            for (int32_t ch = 0; ch < 2; ++ch)
                for (int32_t t = 0; t < 40; ++t)
                    ASSERT_EQ(buffers[0].Out(ch, t), buffers[1].Out(ch, t))
                        << "parameter " << p << " block " << block << " frame " << t;
        }
    }
}
