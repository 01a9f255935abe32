// The multiband ratio module measured on audio: an impulse through its three
// default bands comes back through an all-pass (IIR) or as a pure delay at the
// reported latency (linear-phase, hybrid) at 44.1, 48 and 96 kHz; a lone
// band crosses at its split at -6 dB; no heap call per block; its
// construction, registry row and host rows; the bypass all-pass per channel.
#include "modules/ratio/KRatioMB.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/events/KEventReceiver.h"
#include "modulation/modulators/KPluginModulators.h"
#include "modulation/modulators/lfo/KLFO.h"
#include "modulation/multiparameters/KPluginMultiParameters.h"
#include "modules/ratio/KRatio.h"
#include "modules/registry/ProductModuleTypes.h"
#include "plugin/base/editor/KPluginEditorRoot.h"
#include "support/AllocationCounter.h"
#include "support/FrequencyResponse.h"
#include "support/ModuleBlockBuffers.h"
#include "support/TestBlockModulation.h"

using testsupport::MagnitudeDb;

namespace {

constexpr int32_t kStride = 2;
constexpr int32_t kBlock = 512;

std::unique_ptr<KRatioMB> Made(double rate, int32_t type, int32_t bands = 3) {
    auto mb = std::make_unique<KRatioMB>();
    mb->Initialize();
    mb->SetHostChannelCount(2);
    mb->SetHostSampleRate(rate);
    mb->Setup();
    mb->SetBandCount(bands);
    // Every band passes its main input alone.
    for (int32_t b = 0; b < mb->GetBandPluginCount(); ++b)
        testsupport::SetParameterValue(static_cast<KRatio&>(mb->BandPlugin(b)).Ratio(), 0.0);
    mb->CrossoverType().Value().Set(type);
    mb->ReInitializeCrossover(true);
    return mb;
}

// The left output for x on both main channels, block by block.
std::vector<float> RunThrough(KRatioMB& mb, const std::vector<float>& x) {
    std::vector<float> y(x.size());
    testsupport::ModuleBlockBuffers b(2, kStride, kBlock);
    for (std::size_t at = 0; at < x.size(); at += kBlock) {
        const auto n = static_cast<int32_t>(std::min<std::size_t>(kBlock, x.size() - at));
        b.Fill(0, [&](int32_t t) { return t < n ? x[at + static_cast<std::size_t>(t)] : 0.0f; });
        b.Fill(1, [&](int32_t t) { return t < n ? x[at + static_cast<std::size_t>(t)] : 0.0f; });
        mb.PrepareBlock();
        mb.ProcessBasicPlugin(b.Inputs(), b.Outputs(), n);
        for (int32_t t = 0; t < n; ++t) y[at + static_cast<std::size_t>(t)] = b.Out(0, t);
    }
    return y;
}

// An open editor's root as far as the plug-in asks it: a native window and
// the modifier keys a test holds.
class HeldKeysRoot final : public KPluginEditorRoot {
public:
    KControl& RootControl() override { std::abort(); }
    bool HasEditorWindow() const override { return true; }
    uint8_t GetEditorModifierKeys() const override { return keys; }
    bool CreateEditorWindow(bool) override { return true; }
    void PrepareEmbeddedEditor(bool) override {}
    void CloseEditorWindow() override {}
    void RefreshEditorLayout(bool) override {}
    void InvalidateEditorRoot() override {}
    bool SetEditorVisibleFlag(bool) override { return true; }
    void ApplyStoredEditorSize(int32_t, int32_t, bool) override {}
    void ShowMissingResources(const KString&) override {}
    uint8_t keys = 0;
};

// Shows an editor root on a plug-in for the scope (or none).
struct ShownEditor {
    ShownEditor(KAudioPlugin& p, KPluginEditorRoot* root) : plugin(p) {
        plugin.SetSecondEditorRoot(root);
        plugin.SetEditorOpenFlag(root != nullptr);
    }
    ~ShownEditor() {
        plugin.SetEditorOpenFlag(false);
        plugin.SetSecondEditorRoot(nullptr);
    }
    KAudioPlugin& plugin;
};

std::vector<float> Impulse(int32_t n) {
    std::vector<float> x(static_cast<std::size_t>(n), 0.0f);
    x[0] = 1.0f;
    return x;
}

}  // namespace

TEST(KRatioMB, HasSixRatioBandsThreeActive) {
    KRatioMB mb;
    mb.Initialize();
    EXPECT_EQ(mb.GetBandPluginCount(), 6);
    EXPECT_EQ(mb.GetActiveBandCount(), 3);
    EXPECT_EQ(mb.GetName().ToUtf8(), "KRatioMB");
    EXPECT_EQ(mb.GetCategory().ToUtf8(), "Tools");
    EXPECT_EQ(mb.GetInputBusCount(), 2);
    EXPECT_NEAR(std::pow(10.0, mb.CrossoverPoint(0).DoubleValue().Get()), 200.0, 1e-9);
    EXPECT_NEAR(std::pow(10.0, mb.CrossoverPoint(1).DoubleValue().Get()), 2000.0, 1e-9);
    EXPECT_EQ(mb.Analyzer().Settings().source, 3);
    bool band6 = false;
    for (int32_t row = 0; row < mb.GetHostRowCount(); ++row) {
        const std::string name = mb.GetHostParameterName(row, true).ToUtf8();
        if (name.rfind("Band 6 ", 0) == 0) band6 = true;
        // A band's rows are joined to its prefix as every child's are.
        EXPECT_EQ(name.find("  "), std::string::npos) << name;
        if (name.rfind("Oversampling", 0) == 0 || name == "HQ oversampling") {
            EXPECT_FALSE(mb.GetHostRow(row)->GetParameter().HasFlagA(KParameterBase::kPublic)) << name;
        }
    }
    EXPECT_TRUE(band6);
    EXPECT_GE(mb.GetParameterIndex(KString("Band 1 - Ratio")), 0);

    KModuleTypeRegistry registry;
    RegisterProductModuleTypes(registry);
    const KModuleType* type = registry.FindByName(KString("RatioMB"));
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->category.ToUtf8(), "Building blocks");
    std::unique_ptr<KAudioPlugin> made = type->factory();
    EXPECT_NE(dynamic_cast<KRatioMB*>(made.get()), nullptr);
}

TEST(KRatioMB, BandRowsAreInUseWhileTheirBandIs) {
    KRatioMB mb;
    mb.Initialize();
    int32_t checked = 0;
    for (int32_t row = 0; row < mb.GetHostRowCount(); ++row) {
        const std::string id = mb.GetParameterID(row).ToUtf8();
        if (id.size() < 6 || id.rfind("Band ", 0) != 0 || id[5] < '1' || id[5] > '9') continue;
        EXPECT_EQ(mb.IsParameterActive(row), id[5] - '0' <= 3) << id;
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

TEST(KRatioMB, IirBandsSumToAnAllPass) {
    for (double rate : {44100.0, 48000.0, 96000.0}) {
        auto mb = Made(rate, KAudioPluginMB::kAnalog);
        EXPECT_EQ(mb->GetLatency(), 0);
        const std::vector<float> y = RunThrough(*mb, Impulse(static_cast<int32_t>(rate)));
        double worst = 0.0;
        for (double f : testsupport::LogFrequencies(20.0, 20000.0, 120))
            worst = std::max(worst, std::fabs(MagnitudeDb(y, f, rate)));
        EXPECT_LT(worst, 0.01) << rate;
    }
}

// In series every band after the first reads the band before it from the
// outputs, which hold no side chain: the side chain still comes from the
// block's inputs (a table of only the outputs' size is all a host hands in).
TEST(KRatioMB, SerialBandsTakeTheSideChainFromTheInputs) {
    auto mb = Made(48000.0, KAudioPluginMB::kSerial);
    ASSERT_GE(mb->GetActiveBandCount(), 2);
    testsupport::ModuleBlockBuffers b(2, kStride, kBlock);
    for (int32_t slot = 0; slot < 2 * kStride; ++slot) b.Constant(slot, 0.25f);
    mb->PrepareBlock();
    mb->ProcessBasicPlugin(b.Inputs(), b.Outputs(), kBlock);
    for (int32_t c = 0; c < kStride; ++c) EXPECT_NEAR(b.Out(c, kBlock - 1), 0.25f, 1e-5) << c;
}

TEST(KRatioMB, LinearPhaseBandsSumToTheInputDelayedByTheReportedLatency) {
    for (double rate : {44100.0, 48000.0, 96000.0}) {
        for (int32_t type : {KAudioPluginMB::kLinearPhase, KAudioPluginMB::kHybrid}) {
            auto mb = Made(rate, type);
            const int32_t latency = mb->GetLatency();
            ASSERT_GT(latency, 0);
            const std::vector<float> y = RunThrough(*mb, Impulse(3 * latency));
            std::size_t peak = 0;
            double error = 0.0;
            for (std::size_t i = 0; i < y.size(); ++i) {
                if (std::fabs(y[i]) > std::fabs(y[peak])) peak = i;
                error = std::max(error, std::fabs(y[i] - (static_cast<int32_t>(i) == latency ? 1.0 : 0.0)));
            }
            EXPECT_EQ(static_cast<int32_t>(peak), latency) << rate << " " << type;
            EXPECT_LT(20.0 * std::log10(error), -90.0) << rate << " " << type;
        }
    }
}

TEST(KRatioMB, ALoneBandCrossesAtItsSplitAtMinusSixDecibels) {
    for (int32_t type : {KAudioPluginMB::kAnalog, KAudioPluginMB::kLinearPhase}) {
        auto mb = Made(48000.0, type, 2);
        mb->CrossoverPoint(0).SetPoint(3.0);
        mb->ReInitializeCrossover(true);
        for (int32_t muted : {0, 1}) {
            mb->BandMute(muted).Set(true);
            mb->BandMute(1 - muted).Set(false);
            mb->ReInitializeCrossover(true);
            const std::vector<float> y = RunThrough(*mb, Impulse(16384));
            EXPECT_NEAR(MagnitudeDb(y, 1000.0, 48000.0), -6.0206, 0.02) << type << " muted " << muted;
        }
    }
}

TEST(KRatioMB, NoHeapCallPerBlock) {
    for (int32_t type : {KAudioPluginMB::kAnalog, KAudioPluginMB::kLinearPhase, KAudioPluginMB::kHybrid}) {
        auto mb = Made(48000.0, type);
        testsupport::ModuleBlockBuffers b(2, kStride, kBlock);
        b.Fill(0, [](int32_t t) { return std::sin(0.01f * t); });
        for (int32_t i = 0; i < 20; ++i) mb->ProcessBasicPlugin(b.Inputs(), b.Outputs(), kBlock);
        testsupport::AllocationCounter counter;
        for (int32_t i = 0; i < 20; ++i) mb->ProcessBasicPlugin(b.Inputs(), b.Outputs(), kBlock);
        EXPECT_EQ(counter.Allocations(), 0u) << type;
        // A moving split redesigns the crossover at the start of each block.
        testsupport::AllocationCounter moving;
        for (int32_t i = 0; i < 6; ++i) {
            testsupport::SetParameterValue(mb->CrossoverPoint(0), i % 2 == 0 ? 2.5 : 2.4);
            ASSERT_TRUE(mb->IsRebuildRequested());
            mb->ProcessBasicPlugin(b.Inputs(), b.Outputs(), kBlock);
        }
        EXPECT_EQ(moving.Allocations(), 0u) << type;
    }
}

TEST(KRatioMB, BypassAllPassKeepsEachChannelsOwnState) {
    auto mb = Made(48000.0, KAudioPluginMB::kAnalog);
    auto fresh = Made(48000.0, KAudioPluginMB::kAnalog);
    std::vector<float> a(256), c(256);
    for (int32_t i = 0; i < 256; ++i) {
        a[static_cast<std::size_t>(i)] = i == 0 ? 1.0f : 0.0f;
        c[static_cast<std::size_t>(i)] = std::sin(0.1f * i);
    }
    std::vector<float> reference = c;
    fresh->ProcessBypassed(reference.data(), 256, 1);
    // Channel 0 runs first with another signal; channel 1 must not hear it.
    mb->ProcessBypassed(a.data(), 256, 0);
    mb->ProcessBypassed(c.data(), 256, 1);
    for (int32_t i = 0; i < 256; ++i)
        ASSERT_EQ(c[static_cast<std::size_t>(i)], reference[static_cast<std::size_t>(i)]) << i;
    // And the path is an all-pass, not a copy.
    std::vector<float> copy(256);
    for (int32_t i = 0; i < 256; ++i) copy[static_cast<std::size_t>(i)] = std::sin(0.1f * i);
    EXPECT_NE(c, copy);
}

TEST(KRatioMB, LinkedBandsFollowAChangeOnce) {
    KRatioMB mb;
    mb.Initialize();
    auto row = [&](int32_t band) {
        for (int32_t r = 0; r < mb.GetHostRowCount(); ++r) {
            const std::string name = mb.GetHostParameterName(r, true).ToUtf8();
            if (name.rfind("Band " + std::to_string(band) + " ", 0) == 0 && name.find("Ratio") != std::string::npos)
                return r;
        }
        return -1;
    };
    ASSERT_GE(row(2), 0);
    const double before = mb.GetHostRow(row(4))->GetParameter().GetNormalizedValue();
    // The editor sets the value, then reports it.
    auto edit = [&](double x) {
        mb.GetHostRow(row(2))->GetParameter().SetNormalizedValue(x);
        mb.SetParameterValue(row(2), x);
    };
    edit(0.25);
    EXPECT_NE(mb.GetHostRow(row(1))->GetParameter().GetNormalizedValue(), 0.25);  // "Link" off
    mb.Link() = true;
    edit(0.3);
    for (int32_t band : {1, 2, 3})
        EXPECT_DOUBLE_EQ(mb.GetHostRow(row(band))->GetParameter().GetNormalizedValue(), 0.3) << band;
    // Band 4 is not active.
    EXPECT_DOUBLE_EQ(mb.GetHostRow(row(4))->GetParameter().GetNormalizedValue(), before);
}

TEST(KRatioMB, AltInAnOpenEditorLinksTheBands) {
    KRatioMB mb;
    mb.Initialize();
    auto row = [&](int32_t band) {
        return mb.GetParameterIndex(KString::FromUtf8("Band " + std::to_string(band) + " - Ratio"));
    };
    ASSERT_GE(row(1), 0);
    auto value = [&](int32_t band) { return mb.GetHostRow(row(band))->GetParameter().GetNormalizedValue(); };
    auto edit = [&](double x) {
        mb.GetHostRow(row(2))->GetParameter().SetNormalizedValue(x);
        mb.SetParameterValue(row(2), x);
    };
    HeldKeysRoot root;
    root.keys = 0x20;
    {
        // Alt without an open editor does not link.
        edit(0.2);
        EXPECT_NE(value(1), 0.2);
    }
    {
        ShownEditor shown(mb, &root);
        root.keys = 0x10;  // Ctrl
        edit(0.4);
        EXPECT_NE(value(1), 0.4);
        root.keys = 0x20 | 0x01;  // Alt, during a drag
        edit(0.6);
        for (int32_t band : {1, 3}) EXPECT_DOUBLE_EQ(value(band), 0.6) << band;
        EXPECT_NE(value(4), 0.6);
    }
}

namespace {
struct UpdateListener : KEventReceiver {
    int OnUpdated(const KEventPayload&) { return 0; }
};
}  // namespace

// The modulators' displays are brought up to date only while the editor shows.
TEST(KRatioMB, IdleUpdatesWaitForTheEditor) {
    const bool shownBefore = KSignalGenerator::GetShowHighlightPosition();
    KSignalGenerator::SetShowHighlightPosition(true);
    // The sections a product container gives the module.
    auto mb = std::make_unique<KRatioMB>();
    KPluginMultiParameters sections(*mb, 1);
    sections.Attach();
    KLFO& lfo = sections.Modulators(1).At(0);
    mb->Initialize();
    mb->SetHostChannelCount(2);
    mb->SetHostSampleRate(48000.0);
    mb->Setup();
    UpdateListener listener;
    lfo.Generator().OnUpdated.AddHandler(&listener, &UpdateListener::OnUpdated);
    mb->ProcessUpdate();
    EXPECT_EQ(lfo.Generator().OnUpdated.PendingCount(), 0);
    HeldKeysRoot root;
    {
        ShownEditor shown(*mb, &root);
        mb->ProcessUpdate();
        EXPECT_EQ(lfo.Generator().OnUpdated.PendingCount(), 1);
    }
    lfo.Generator().OnUpdated.CancelPending();
    KSignalGenerator::SetShowHighlightPosition(shownBefore);
}
