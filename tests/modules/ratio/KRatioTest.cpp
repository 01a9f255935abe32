// The ratio module: its parameters, the mix of main input and side chain
// per curve in both paths, the ramp of a moving ratio (also for blocks
// beyond the stack scratch), modulated ratios with their gain buffers from
// the stack or the pools, the missing side chain, mono, the editor refresh
// of a Mode change, and no heap call per block.
#include "modules/ratio/KRatio.h"
#include "plugin/base/frame/KBlockFrameNested.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "core/memory/KPooledBuffer.h"
#include "dsp/saturation/CrossfadeGains.h"
#include "dsp/simd/vector/VectorF32InPlace.h"
#include "platform/vector/KVec.h"
#include "plugin/buffers/KBlockBuffers.h"
#include "support/AllocationCounter.h"
#include "support/ModuleBlockBuffers.h"
#include "support/TestBlockModulation.h"
#include "support/TestHostAdapter.h"

using testsupport::ModuleBlockBuffers;
using testsupport::SetParameterValue;

namespace {

enum class Path { StandAlone, Modular };

constexpr int32_t kRatioStride = 2;

// On the modular road the module is prepared as a container prepares it
// (a kept preparation is not made again while the parameters stay).
void RunBlock(KRatio& m, Path path, ModuleBlockBuffers& b) {
    if (path == Path::StandAlone) {
        m.PrepareBlock();
        m.ProcessBasicPlugin(b.Inputs(), b.Outputs(), b.Count());
    } else {
        m.Frame().PrepareBlockFromParent(m);
        EXPECT_EQ(m.ProcessModule(b.Inputs(), b.Outputs(), b.Count()), 0);
    }
}

std::unique_ptr<KRatio> Settled(int32_t channels, double ratio, int32_t mode, Path path) {
    auto m = std::make_unique<KRatio>();
    testsupport::SetUpModule(*m, channels);
    SetParameterValue(m->Ratio(), ratio);
    m->Mode().Value().Set(mode);
    ModuleBlockBuffers warm(2, kRatioStride, 16);
    RunBlock(*m, path, warm);
    return m;
}

// Main input 1 on the left and 0 on the right, side chain 0 and 1: the left
// output shows the main gain, the right the side-chain gain.
ModuleBlockBuffers GainProbe(int32_t n) {
    ModuleBlockBuffers b(2, kRatioStride, n);
    b.Constant(0, 1.0f);
    b.Constant(kRatioStride + 1, 1.0f);
    return b;
}

std::pair<float, float> Gains(uint32_t mode, double x) {
    float first = 0.0f, last = 1.0f;
    GetCrossfadeGains(&mode, x, &first, &last);
    return {first, last};
}

TEST(KRatio, DefinesItsFiveParametersInOrder) {
    KRatio m;
    testsupport::SetUpModule(m, 2);
    const char* keys[] = {"Ratio", "Gain", "Volume", "panorama", "Mode"};
    const int32_t first = m.GetParameterCount() - 5;
    ASSERT_GE(first, 0);
    for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(m.GetParameter(first + i)->GetIdentifier().ToUtf8(), keys[i]);
    EXPECT_EQ(m.Ratio().DoubleValue().GetDefault(), 0.5);
    EXPECT_EQ(m.InputGain().GetShortName().ToUtf8(), "Input");
    EXPECT_EQ(m.Panorama().GetNameText().ToUtf8(), "Panorama");
    EXPECT_EQ(m.Mode().Value().GetCount(), 8);
    EXPECT_EQ(m.Mode().GetText().ToUtf8(), "Constant power");
    const char* items[] = {"Squared",     "Linear", "Constant power", "Transition", "Fade",
                           "Fade smooth", "Cut",    "Cut smooth"};
    for (int32_t i = 0; i < 8; ++i) EXPECT_EQ(m.Mode().FormatValue(i / 7.0).ToUtf8(), items[i]);
    EXPECT_EQ(m.GetInputBusCount(), 2);
    EXPECT_EQ(m.GetInputBusName(1).ToUtf8(), "Sidechain");
    EXPECT_EQ(m.GetTailSize(), 0);
    EXPECT_EQ(CreateRatio()->GetName().ToUtf8(), "KRatio");
}

TEST(KRatio, MixesMainAndSideChainAlongTheCurve) {
    struct Case {
        double ratio;
        int32_t mode;
        double main, side;
    };
    const double h = std::sqrt(0.5);
    const Case cases[] = {
        {0.5, 2, h, h},  {0.5, 0, 0.25, 0.25}, {0.5, 1, 0.5, 0.5},    {0.5, 3, 1, 1},
        {0.5, 4, 1, 1},  {0.5, 5, 1, 1},       {0.5, 6, 1, 1},        {0.5, 7, 1, 1},
        {0.25, 6, 1, 1}, {0.75, 6, 1, 1},      {0.25, 1, 0.75, 0.25},
    };
    for (Path path : {Path::StandAlone, Path::Modular}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message()
                         << "ratio " << c.ratio << " mode " << c.mode << " path " << static_cast<int>(path));
            auto m = Settled(2, c.ratio, c.mode, path);
            ModuleBlockBuffers b = GainProbe(32);
            RunBlock(*m, path, b);
            EXPECT_NEAR(b.Out(0, 31), c.main, 2e-6);
            EXPECT_NEAR(b.Out(1, 31), c.side, 2e-6);
            EXPECT_EQ(m->GetBlockMode(), static_cast<uint32_t>(c.mode));
        }
        // The ends of the range, every curve: main input only, side chain only.
        for (int32_t mode = 0; mode < 8; ++mode) {
            for (double x : {0.0, 1.0}) {
                auto m = Settled(2, x, mode, path);
                ModuleBlockBuffers b = GainProbe(8);
                RunBlock(*m, path, b);
                EXPECT_NEAR(b.Out(0, 7), 1.0 - x, 1e-6) << mode;
                EXPECT_NEAR(b.Out(1, 7), x, 1e-6) << mode;
            }
        }
    }
}

// A resting ratio keeps its crossfade gains only while its mode and
// position stay: after each change, once a moving ratio has come to rest,
// the block mixes with the gains of the new setting exactly.
TEST(KRatio, RestingRatioFollowsEachModeAndPosition) {
    struct Step {
        int32_t mode;
        double ratio;
    };
    const Step steps[] = {{2, 0.5}, {0, 0.5}, {0, 0.3}, {6, 0.3}, {6, 0.3}, {1, 0.8}, {2, 0.8}};
    auto m = Settled(2, 0.5, 2, Path::StandAlone);
    for (const Step& step : steps) {
        m->Mode().Value().Set(step.mode);
        SetParameterValue(m->Ratio(), step.ratio);
        // The first block may glide to a new position; the second rests.
        for (int32_t block = 0; block < 2; ++block) {
            ModuleBlockBuffers b = GainProbe(16);
            RunBlock(*m, Path::StandAlone, b);
            if (block == 0) continue;
            const auto [first, last] = Gains(static_cast<uint32_t>(step.mode), step.ratio);
            EXPECT_EQ(b.Out(0, 15), last) << step.mode << " " << step.ratio;
            EXPECT_EQ(b.Out(1, 15), first) << step.mode << " " << step.ratio;
        }
    }
}

TEST(KRatio, MainInputPassesVolumePanoramaAndGainButTheSideChainDoesNot) {
    for (Path path : {Path::StandAlone, Path::Modular}) {
        auto m = Settled(2, 0.5, 1, path);
        SetParameterValue(m->Volume(), 0.5);
        SetParameterValue(m->InputGain(), 6.0);
        SetParameterValue(m->Panorama(), 1.0);
        ModuleBlockBuffers warm(2, kRatioStride, 8);
        RunBlock(*m, path, warm);
        ModuleBlockBuffers b(2, kRatioStride, 16);
        b.Constant(0, 0.4f);
        b.Constant(1, 0.2f);
        b.Constant(kRatioStride, 0.1f);
        b.Constant(kRatioStride + 1, 0.3f);
        RunBlock(*m, path, b);
        const double g = 0.25 * std::pow(10.0, 6.0 / 20.0);
        EXPECT_NEAR(b.Out(0, 15), 0.5 * 0.1, 2e-6);
        EXPECT_NEAR(b.Out(1, 15), 0.5 * g * 0.6 + 0.5 * 0.3, 2e-6);
    }
}

// With the panorama resting at the centre the volume goes on by its resting
// answer: block after block, moving and resting, the main input comes out
// as the gain-and-panorama helper gives it, bit for bit (a ratio of 0 mixes
// the main input alone).
TEST(KRatio, CentredPanoramaAppliesTheVolumeAsTheHelperDoes) {
    auto m = Settled(2, 0.0, 2, Path::StandAlone);
    auto reference = Settled(2, 0.0, 2, Path::StandAlone);
    const auto input = [](ModuleBlockBuffers& b) {
        b.Constant(0, 0.4f);
        b.Constant(1, -0.7f);
        b.Constant(kRatioStride, 0.9f);
    };
    for (double volume : {1.0, 0.5, 0.5, 0.25, 0.25, 1.0, 1.0}) {
        SetParameterValue(m->Volume(), volume);
        SetParameterValue(reference->Volume(), volume);
        ModuleBlockBuffers b(2, kRatioStride, 24), expected(2, kRatioStride, 24);
        input(b);
        input(expected);
        RunBlock(*m, Path::StandAlone, b);
        KBlockBuffers::ApplyGainAndPanorama(reference->Volume(), reference->Panorama(), 2, expected.Inputs(),
                                            expected.Outputs(), 24, 1.0, 0.0, false);
        for (int32_t c = 0; c < 2; ++c)
            for (int32_t t = 0; t < 24; ++t)
                ASSERT_EQ(b.Out(c, t), expected.Out(c, t)) << volume << " " << c << " " << t;
    }
}

TEST(KRatio, WithoutASeparateSideChainTheMainInputPassesAtFullLevel) {
    for (Path path : {Path::StandAlone, Path::Modular}) {
        for (int32_t mode : {0, 2, 7}) {
            auto m = Settled(2, 1.0, mode, path);
            SetParameterValue(m->InputGain(), -6.0);
            ModuleBlockBuffers b(2, kRatioStride, 16);
            b.ShareSideChain(kRatioStride, 2);
            b.Constant(0, 0.5f);
            b.Constant(1, -0.25f);
            RunBlock(*m, path, b);  // the stand-alone gain ramps over this one
            RunBlock(*m, path, b);
            EXPECT_NEAR(b.Out(0, 15), 0.5 * std::pow(10.0, -0.3), 2e-6);
            EXPECT_NEAR(b.Out(1, 15), -0.25 * std::pow(10.0, -0.3), 2e-6);
        }
    }
}

TEST(KRatio, MissingSideChainChannelsAreNotRead) {
    for (Path path : {Path::StandAlone, Path::Modular}) {
        auto m = Settled(2, 0.5, 1, path);
        ModuleBlockBuffers b(2, kRatioStride, 16);
        b.Inputs()[kRatioStride + 1] = nullptr;
        b.Constant(0, 0.5f);
        RunBlock(*m, path, b);
        EXPECT_EQ(b.Out(0, 15), 0.5f);
    }
}

TEST(KRatio, MonoMixesChannelZeroOfTheSideChain) {
    for (Path path : {Path::StandAlone, Path::Modular}) {
        auto m = Settled(1, 0.5, 1, path);
        SetParameterValue(m->Panorama(), -1.0);
        SetParameterValue(m->Volume(), 0.5);
        ModuleBlockBuffers b(2, kRatioStride, 16);
        b.Constant(0, 1.0f);
        b.Constant(kRatioStride, 0.5f);
        RunBlock(*m, path, b);
        RunBlock(*m, path, b);
        EXPECT_NEAR(b.Out(0, 15), 0.5 * 0.25 + 0.5 * 0.5, 2e-6);
    }
}

// A stand-alone ratio change follows the curve sample by sample from the old
// ratio to one step short of the new one, whatever the block length.
TEST(KRatio, StandAloneRatioChangeFollowsTheCurveOverOneBlock) {
    for (int32_t n : {256, 1024, 2048, 8192}) {
        for (int32_t mode : {0, 2, 5}) {
            SCOPED_TRACE(testing::Message() << n << " frames, mode " << mode);
            auto m = Settled(2, 0.1, mode, Path::StandAlone);
            SetParameterValue(m->Ratio(), 0.9);
            ModuleBlockBuffers b = GainProbe(n);
            RunBlock(*m, Path::StandAlone, b);
            const double step = 0.8 / n;
            for (int32_t t = 0; t < n; t += n / 16 + 1) {
                const auto [first, last] = Gains(static_cast<uint32_t>(mode), 0.1 + t * step);
                ASSERT_NEAR(b.Out(0, t), last, 1e-5) << t;
                ASSERT_NEAR(b.Out(1, t), first, 1e-5) << t;
            }
            const auto [first, last] = Gains(static_cast<uint32_t>(mode), 0.9 - step);
            EXPECT_NEAR(b.Out(1, n - 1), first, 1e-5);
            EXPECT_NEAR(b.Out(0, n - 1), last, 1e-5);
            // The next block holds the new ratio.
            ModuleBlockBuffers next = GainProbe(8);
            RunBlock(*m, Path::StandAlone, next);
            EXPECT_NEAR(next.Out(1, 0), Gains(static_cast<uint32_t>(mode), 0.9).first, 1e-6);
        }
    }
}

TEST(KRatio, ModularRatioWithoutModulationStepsAtTheBlockStart) {
    auto m = Settled(2, 0.0, 1, Path::Modular);
    SetParameterValue(m->Ratio(), 0.75);
    ModuleBlockBuffers b = GainProbe(32);
    RunBlock(*m, Path::Modular, b);
    EXPECT_NEAR(b.Out(0, 0), 0.25, 1e-6);
    EXPECT_NEAR(b.Out(1, 0), 0.75, 1e-6);
}

// A modulated ratio: position x + offset + slope x t per sample; the gain
// buffers come from the stack up to 1024 frames and from the pools beyond,
// and go back to the pools afterwards.
TEST(KRatio, ModularModulatedRatioFollowsItsRendering) {
    for (int32_t n : {1024, 2048}) {
        SCOPED_TRACE(n);
        auto m = Settled(2, 0.2, 2, Path::Modular);
        const double slope = 0.5 / n;
        testsupport::AttachModulation(m->Ratio(), 0.1, slope);
        ModuleBlockBuffers b = GainProbe(n);
        RunBlock(*m, Path::Modular, b);  // the pools hold a block of this size from now on
        const int32_t waiting =
            GetPooledBufferCount(KPooledBuffer::kLargeClass) + GetPooledBufferCount(4) + GetPooledBufferCount(3);
        RunBlock(*m, Path::Modular, b);
        EXPECT_EQ(GetPooledBufferCount(KPooledBuffer::kLargeClass) + GetPooledBufferCount(4) + GetPooledBufferCount(3),
                  waiting);
        for (int32_t t = 0; t < n; t += 97) {
            const auto [first, last] = Gains(2, static_cast<float>(0.3 + slope * t));
            ASSERT_NEAR(b.Out(0, t), last, 2e-6) << t;
            ASSERT_NEAR(b.Out(1, t), first, 2e-6) << t;
        }
    }
}

TEST(KRatio, OnlyAModeChangeAsksForAnEditorRefresh) {
    KRatio m;
    testsupport::SetUpModule(m, 2);
    m.PrepareBlock();
    m.ProcessUpdate();
    for (KParameterDouble* p :
         {static_cast<KParameterDouble*>(&m.Ratio()), static_cast<KParameterDouble*>(&m.InputGain()),
          static_cast<KParameterDouble*>(&m.Volume()), static_cast<KParameterDouble*>(&m.Panorama())}) {
        SetParameterValue(*p, p->DoubleValue().GetMax());
        m.PrepareBlock();
        EXPECT_FALSE(m.IsEditorRefreshPending()) << p->GetIdentifier().ToUtf8();
    }
    m.Mode().SetNormalizedValue(0.0);
    m.Mode().NotifyChanged(0.0);
    m.PrepareBlock();
    EXPECT_TRUE(m.IsEditorRefreshPending());
    m.ProcessUpdate();
    EXPECT_FALSE(m.IsEditorRefreshPending());
}

// As a plug-in of its own behind a host adapter: the frame hands it the
// side-chain bus and runs the stand-alone path.
TEST(KRatio, MixesTheSideChainBusAsAPlugInOfItsOwn) {
    auto owned = std::make_unique<KRatio>();
    KRatio* m = owned.get();
    testsupport::TestHostAdapter host(std::move(owned));
    host.Configure(48000.0, 2, 2);
    ASSERT_EQ(m->GetChannelStride(), 2);
    const int32_t n = 64;
    std::vector<float> mainL(n, 0.5f), mainR(n, -0.5f), sideL(n, 0.25f), sideR(n, 0.125f), outL(n), outR(n);
    for (int block = 0; block < 3; ++block) {
        host.Process({mainL.data(), mainR.data(), sideL.data(), sideR.data()}, {outL.data(), outR.data()}, n);
    }
    const double h = std::sqrt(0.5);
    EXPECT_NEAR(outL[n - 1], h * (0.5 + 0.25), 2e-6);
    EXPECT_NEAR(outR[n - 1], h * (-0.5 + 0.125), 2e-6);
}

TEST(KRatio, NoHeapCallPerBlockUpToLongBlocks) {
    for (Path path : {Path::StandAlone, Path::Modular}) {
        for (int32_t n : {64, 1024, 8192}) {
            SCOPED_TRACE(testing::Message() << n << " frames, path " << static_cast<int>(path));
            auto m = Settled(2, 0.3, 2, path);
            for (KParameterDouble* p :
                 {static_cast<KParameterDouble*>(&m->Ratio()), static_cast<KParameterDouble*>(&m->InputGain()),
                  static_cast<KParameterDouble*>(&m->Volume()), static_cast<KParameterDouble*>(&m->Panorama())})
                testsupport::AttachModulation(*p, 0.01, 1e-6);
            ModuleBlockBuffers b = GainProbe(n);
            RunBlock(*m, path, b);
            SetParameterValue(m->Ratio(), 0.6);
            SetParameterValue(m->Panorama(), 0.3);
            SetParameterValue(m->Volume(), 0.9);
            testsupport::AllocationCounter counter;
            RunBlock(*m, path, b);
            EXPECT_EQ(counter.Allocations(), 0u);
            EXPECT_EQ(counter.Frees(), 0u);
        }
    }
}

}  // namespace

// The stand-alone road's block plan (the rests the last block found, kept
// while the parameters stay) gives the blocks of the same module with plans
// off, bit for bit, when the volume, the panorama or the input gain leaves
// its rest or comes back to it.
TEST(KRatio, BlockPlanGivesTheFullRoadsBlocks) {
    struct Case {
        const char* name;
        std::function<KParameterDouble&(KRatio&)> parameter;
        double from, to;
    };
    const Case cases[] = {
        {"volume leaves", [](KRatio& m) -> KParameterDouble& { return m.Volume(); }, 1.0, 0.5},
        {"volume returns", [](KRatio& m) -> KParameterDouble& { return m.Volume(); }, 0.5, 1.0},
        {"pan leaves", [](KRatio& m) -> KParameterDouble& { return m.Panorama(); }, 0.0, 0.4},
        {"pan returns", [](KRatio& m) -> KParameterDouble& { return m.Panorama(); }, -0.3, 0.0},
        {"input gain leaves", [](KRatio& m) -> KParameterDouble& { return m.InputGain(); }, 0.0, -4.0},
        {"input gain returns", [](KRatio& m) -> KParameterDouble& { return m.InputGain(); }, 3.0, 0.0},
    };
    for (const Case& c : cases) {
        std::unique_ptr<KRatio> modules[2] = {Settled(2, 0.3, 0, Path::StandAlone),
                                              Settled(2, 0.3, 0, Path::StandAlone)};
        modules[1]->SetBlockPlans(false);
        for (auto& m : modules) SetParameterValue(c.parameter(*m), c.from);
        for (int32_t block = 0; block < 8; ++block) {
            ModuleBlockBuffers buffers[2] = {{2, kRatioStride, 41}, {2, kRatioStride, 41}};
            for (int32_t m = 0; m < 2; ++m) {
                if (block == 4) SetParameterValue(c.parameter(*modules[m]), c.to);
                for (int32_t slot = 0; slot < 2 * kRatioStride; ++slot)
                    buffers[m].Fill(slot, [block, slot](int32_t t) {
                        return std::sin(0.02f * static_cast<float>((slot + 1) * (t + 41 * block)));
                    });
                RunBlock(*modules[m], Path::StandAlone, buffers[m]);
            }
            for (int32_t ch = 0; ch < 2; ++ch)
                for (int32_t t = 0; t < 41; ++t)
                    ASSERT_EQ(buffers[0].Out(ch, t), buffers[1].Out(ch, t)) << c.name << " block " << block;
        }
    }
}

// A main input that only passes is scaled for a resting ratio on its way
// over, in one pass: the blocks are those of the same module with plans off
// (the copy, then the mix), bit for bit, for main gains with a rule of
// their own (1 keeps every bit, 0 writes +0) and without, over NaNs,
// infinities, -0 and subnormals, out of place, in place on the main input or
// on the side chain, with a channel's output on the other channel's side
// chain (which must take the full road), and while the volume, the
// panorama, the input gain or the ratio leaves its rest and comes back.
TEST(KRatio, OnePassMixGivesTheFullRoadsBits) {
    enum class Layout { Apart, OnMain, OnSide, Crossed };
    struct Case {
        const char* name;
        int32_t channels, mode;
        double ratio;
        Layout layout;
    };
    const Case cases[] = {
        {"main gain 1", 2, 1, 0.0, Layout::Apart},
        {"main gain 0", 2, 1, 1.0, Layout::Apart},
        {"constant power at 1", 2, 2, 1.0, Layout::Apart},
        {"squared on the main input", 2, 0, 0.3, Layout::OnMain},
        {"main gain 1 on the side chain", 2, 1, 0.0, Layout::OnSide},
        {"main gain 0 on the side chain", 2, 1, 1.0, Layout::OnSide},
        {"crossed", 2, 2, 0.6, Layout::Crossed},
        {"mono", 1, 2, 0.7, Layout::Apart},
    };
    // The repeated steps run on the last block's plan: a mode changed after
    // them must reach the very next block.
    struct Step {
        double volume, pan, gain;
        bool ratioAway, otherMode;
    };
    const Step steps[] = {{1.0, 0.0, 0.0, false, false}, {1.0, 0.0, 0.0, false, false},  {0.5, 0.0, 0.0, false, false},
                          {1.0, 0.0, 0.0, false, false}, {1.0, 0.0, 0.0, false, false},  {1.0, 0.3, 0.0, false, false},
                          {1.0, 0.0, 0.0, false, false}, {1.0, 0.0, -3.0, false, false}, {1.0, 0.0, 0.0, false, false},
                          {1.0, 0.0, 0.0, true, false},  {1.0, 0.0, 0.0, true, false},   {1.0, 0.0, 0.0, false, false},
                          {1.0, 0.0, 0.0, false, false}, {1.0, 0.0, 0.0, false, true},   {1.0, 0.0, 0.0, false, true},
                          {1.0, 0.0, 0.0, false, false}};
    const float specials[] = {std::numeric_limits<float>::signaling_NaN(),
                              std::numeric_limits<float>::quiet_NaN(),
                              std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity(),
                              -0.0f,
                              0.0f,
                              1e-40f,
                              -1e-40f};
    const int32_t n = 29;
    for (const Case& c : cases) {
        std::unique_ptr<KRatio> modules[2] = {Settled(c.channels, c.ratio, c.mode, Path::StandAlone),
                                              Settled(c.channels, c.ratio, c.mode, Path::StandAlone)};
        modules[1]->SetBlockPlans(false);
        int32_t block = 0;
        for (const Step& s : steps) {
            std::vector<float> result[2][2];
            for (int32_t m = 0; m < 2; ++m) {
                KRatio& r = *modules[m];
                // Only what moved is written, as a host writes it: a block
                // after an unchanged step finds its parameters where the
                // last one did.
                const auto set = [&](KParameterDouble& p, double value) {
                    if (block == 0 || value != p.GetProcessingValue()) SetParameterValue(p, value);
                };
                set(r.Volume(), s.volume);
                set(r.Panorama(), s.pan);
                set(r.InputGain(), s.gain);
                set(r.Ratio(), s.ratioAway ? 1.0 - 0.8 * c.ratio : c.ratio);
                const int32_t mode = s.otherMode ? (c.mode + 3) % KRatio::kModes : c.mode;
                if (mode != r.Mode().Value().Get()) {
                    r.Mode().Value().Set(mode);
                    r.Mode().NotifyChanged(0.0);
                }
                // Main 0, main 1, side 0, side 1; then the two outputs.
                std::vector<float> data[6];
                for (int32_t k = 0; k < 6; ++k) {
                    data[k].resize(n);
                    for (int32_t t = 0; t < n; ++t)
                        data[k][t] = 0.7f * std::sin(0.3f * static_cast<float>((k + 1) * (t + n * block)));
                    if (k < 4)
                        for (int32_t j = 0; j < 8; ++j) data[k][static_cast<size_t>(3 * j + k)] = specials[j];
                }
                float* inputs[4] = {data[0].data(), data[1].data(), data[2].data(), data[3].data()};
                float* outputs[2] = {data[4].data(), data[5].data()};
                if (c.layout == Layout::OnMain || c.layout == Layout::OnSide) {
                    const int32_t from = c.layout == Layout::OnMain ? 0 : kRatioStride;
                    outputs[0] = inputs[from];
                    outputs[1] = inputs[from + 1];
                } else if (c.layout == Layout::Crossed) {
                    outputs[1] = inputs[kRatioStride];
                }
                r.PrepareBlock();
                r.ProcessBasicPlugin(inputs, outputs, n);
                for (int32_t ch = 0; ch < c.channels; ++ch) result[m][ch].assign(outputs[ch], outputs[ch] + n);
            }
            for (int32_t ch = 0; ch < c.channels; ++ch)
                for (int32_t t = 0; t < n; ++t)
                    ASSERT_EQ(std::bit_cast<uint32_t>(result[0][ch][static_cast<size_t>(t)]),
                              std::bit_cast<uint32_t>(result[1][ch][static_cast<size_t>(t)]))
                        << c.name << " block " << block << " channel " << ch << " frame " << t;
            ++block;
        }
    }
}

// A resting ratio's mix is the main input scaled as in place (a gain of 1
// keeps every bit, 0 writes +0), then the side chain times its gain added
// on, channel by channel, on both roads: bit for bit over NaNs, infinities,
// -0 and subnormals, for main gains 1, 0 and others, out of place, in place
// on the main input and on the side chain (whose scale overwrites the side
// chain before the add reads it), and crossed.
TEST(KRatio, RestingMixIsTheScaleThenTheAdd) {
    enum class Layout { Apart, OnMain, OnSide, Crossed };
    struct Case {
        int32_t mode;
        double ratio;
        Layout layout;
    };
    const Case cases[] = {
        {1, 0.0, Layout::Apart},  {1, 1.0, Layout::Apart},  {2, 1.0, Layout::Apart},   {0, 0.3, Layout::OnMain},
        {2, 0.4, Layout::OnSide}, {1, 1.0, Layout::OnSide}, {2, 0.6, Layout::Crossed}, {5, 0.45, Layout::Apart},
    };
    const int32_t n = 37;
    // Main 0, main 1, side 0, side 1, the two outputs; tables laid out as
    // the case says.
    struct Buffers {
        std::vector<float> data[6];
        float* inputs[4];
        float* outputs[2];
        Buffers(Layout layout, int32_t count) {
            const float specials[] = {std::numeric_limits<float>::signaling_NaN(),
                                      std::numeric_limits<float>::quiet_NaN(),
                                      std::numeric_limits<float>::infinity(),
                                      -std::numeric_limits<float>::infinity(),
                                      -0.0f,
                                      0.0f,
                                      1e-40f,
                                      -1e-40f};
            for (int32_t k = 0; k < 6; ++k) {
                data[k].resize(static_cast<size_t>(count));
                for (int32_t t = 0; t < count; ++t)
                    data[k][static_cast<size_t>(t)] = 0.7f * std::sin(0.3f * static_cast<float>((k + 1) * (t + 2)));
                if (k < 4)
                    for (int32_t j = 0; j < 8; ++j) data[k][static_cast<size_t>(3 * j + k)] = specials[j];
            }
            for (int32_t k = 0; k < 4; ++k) inputs[k] = data[k].data();
            outputs[0] = data[4].data();
            outputs[1] = data[5].data();
            if (layout == Layout::OnMain || layout == Layout::OnSide) {
                const int32_t from = layout == Layout::OnMain ? 0 : kRatioStride;
                outputs[0] = inputs[from];
                outputs[1] = inputs[from + 1];
            } else if (layout == Layout::Crossed) {
                outputs[1] = inputs[kRatioStride];
            }
        }
    };
    for (const Case& c : cases) {
        const auto [first, last] = Gains(static_cast<uint32_t>(c.mode), c.ratio);
        Buffers expected(c.layout, n);
        // The main input comes over first, every channel before any is mixed.
        for (int32_t ch = 0; ch < 2; ++ch) KVec::Move(expected.inputs[ch], expected.outputs[ch], n);
        for (int32_t ch = 0; ch < 2; ++ch) {
            float* out = expected.outputs[ch];
            SimdKernels::ScaleKeepingRules(out, out, n, last);
            SimdKernels::MultiplyAddConstant(out, expected.inputs[kRatioStride + ch], n, first);
        }
        for (const bool plans : {true, false}) {
            std::unique_ptr<KRatio> r = Settled(2, c.ratio, c.mode, Path::StandAlone);
            r->SetBlockPlans(plans);
            Buffers got(c.layout, n);
            r->PrepareBlock();
            r->ProcessBasicPlugin(got.inputs, got.outputs, n);
            for (int32_t ch = 0; ch < 2; ++ch)
                for (int32_t t = 0; t < n; ++t)
                    ASSERT_EQ(std::bit_cast<uint32_t>(got.outputs[ch][t]),
                              std::bit_cast<uint32_t>(expected.outputs[ch][t]))
                        << "mode " << c.mode << " at " << c.ratio << " layout " << static_cast<int>(c.layout)
                        << " plans " << plans << " channel " << ch << " frame " << t;
        }
    }
}

// The kept preparation of parameters without modulation sees a modulation
// object come and go: on the modular road the blocks are those of the same
// module with plans off (which prepares every parameter in every block),
// bit for bit, when an object is attached to any one parameter between two
// blocks and dropped again.
TEST(KRatio, KeptPreparationSeesAnAttachmentComeAndGo) {
    using Pick = KParameterDouble& (*)(KRatio&);
    const Pick picks[] = {
        [](KRatio& m) -> KParameterDouble& { return m.Ratio(); },
        [](KRatio& m) -> KParameterDouble& { return m.InputGain(); },
        [](KRatio& m) -> KParameterDouble& { return m.Volume(); },
        [](KRatio& m) -> KParameterDouble& { return m.Panorama(); },
    };
    for (int32_t p = 0; p < 4; ++p) {
        std::unique_ptr<KRatio> modules[2] = {Settled(2, 0.4, 2, Path::Modular), Settled(2, 0.4, 2, Path::Modular)};
        modules[1]->SetBlockPlans(false);
        for (int32_t block = 0; block < 8; ++block) {
            ModuleBlockBuffers buffers[2] = {{2, kRatioStride, 40}, {2, kRatioStride, 40}};
            for (int32_t m = 0; m < 2; ++m) {
                KParameterDouble& target = picks[p](*modules[m]);
                if (block == 3) testsupport::AttachModulation(target, 0.05, 1e-3);
                if (block == 6) target.SetAttachment(nullptr);
                for (int32_t slot = 0; slot < 2 * kRatioStride; ++slot)
                    buffers[m].Fill(slot, [block, slot](int32_t t) {
                        return std::sin(0.02f * static_cast<float>((slot + 1) * (t + 40 * block)));
                    });
                RunBlock(*modules[m], Path::Modular, buffers[m]);
            }
            for (int32_t ch = 0; ch < 2; ++ch)
                for (int32_t t = 0; t < 40; ++t)
                    ASSERT_EQ(buffers[0].Out(ch, t), buffers[1].Out(ch, t))
                        << "parameter " << p << " block " << block << " frame " << t;
        }
    }
}
