#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "io/codecs/KVariant.h"
#include "io/xml/KXmlName.h"
#include "io/xml/KXmlNode.h"
#include "modulation/multiparameters/KPluginMultiParameters.h"
#include "plugin/options/KPluginConfigurationOptions.h"
#include "support/AllocationCounter.h"
#include "support/AttachedMultiParameterPlugin.h"
#include "support/HostParameterPlugin.h"
#include "support/TestHostAdapter.h"

using testsupport::HostParameterPlugin;
using testsupport::TestHostAdapter;

namespace {

struct GlideHost {
    GlideHost() {
        auto p = std::make_unique<HostParameterPlugin>();
        p->AddValue("Gain");
        p->applyGain = true;
        plugin = p.get();
        host = std::make_unique<TestHostAdapter>(std::move(p));
        host->Configure(48000.0, 2, 2);
        Run(512);
        multi = std::make_unique<KPluginMultiParameters>(*plugin, 2);
        plugin->SetBlockSectionHook(multi.get());
    }
    ~GlideHost() { plugin->SetBlockSectionHook(nullptr); }
    void Run(int32_t n) {
        std::vector<float> inL(n, 1.0f), inR(n, 1.0f), outL(n, 0.0f), outR(n, 0.0f);
        host->Process({inL.data(), inR.data()}, {outL.data(), outR.data()}, n);
    }

    HostParameterPlugin* plugin;
    std::unique_ptr<TestHostAdapter> host;
    std::unique_ptr<KPluginMultiParameters> multi;
};

}  // namespace

TEST(PluginMultiParameters, BlockProcessingRunsTheGlide) {
    GlideHost h;
    KMultiParameter& mp = *h.multi->GetMultiParameter(0);
    MultiParameterLink& link = mp.AddMultiLink(KString("Gain"));
    ASSERT_NE(link.GetTarget(), nullptr);
    link.SetValue(0.0);
    link.SetMaxValue(1.0);
    mp.Value().SetNormalizedValue(0.0);
    mp.Value().NotifyChanged(0.0);
    mp.Speed().DoubleValue().Set(1.0);
    h.multi->UpdateMultiParameterRampFlag();
    EXPECT_TRUE(h.multi->MayRamp());
    mp.Value().SetNormalizedValue(1.0);
    mp.Value().NotifyChanged(1.0);
    auto& gain = h.plugin->ValueAt(0);
    EXPECT_DOUBLE_EQ(gain.GetProcessingValue(), 0.0);
    h.plugin->pieces = 0;
    h.Run(512);
    // The block is cut into slices of at most the modulation block size.
    const int32_t slice = h.plugin->Frame().GetModulationBlockSize();
    EXPECT_EQ(h.plugin->pieces, (512 + slice - 1) / slice);
    EXPECT_LE(h.plugin->lastPieceLength, h.plugin->Frame().GetModulationBlockSize());
    EXPECT_NEAR(gain.GetProcessingValue(), 512.0 / 48000.0, 1e-9);
    for (int i = 1; i < 94; ++i) h.Run(512);  // 48128 samples in all
    EXPECT_DOUBLE_EQ(gain.GetProcessingValue(), 1.0);
    EXPECT_FALSE(mp.NeedsBlockUpdate());
}

TEST(PluginMultiParameters, DependentsAndRefreshAfterLoad) {
    GlideHost h;
    KMultiParameter& first = *h.multi->GetMultiParameter(0);
    KMultiParameter& second = *h.multi->GetMultiParameter(1);
    MultiParameterLink& link = second.AddMultiLink(KString("Gain"));
    link.SetValue(0.0);
    link.SetMaxValue(1.0);
    link.SetExpressionText(KString("x*0+mp1"));
    link.SetExpressionEnabled(true);
    link.CompileExpression(false);
    h.multi->RebuildDependents();
    EXPECT_EQ(first.GetDependentCount(), 1);
    EXPECT_EQ(second.GetDependentCount(), 0);
    // A restored value without its notification, as a state load leaves it.
    first.Value().DoubleValue().Set(0.75);
    first.Value().SyncProcessingValue();
    h.multi->RefreshAfterLoad();
    EXPECT_DOUBLE_EQ(h.plugin->ValueAt(0).DoubleValue().Get(), 0.75);
}

// The slices step the multiparameters that are meters at the block start:
// one made a meter later follows from its next block, one made a glide stops.
TEST(PluginMultiParameters, MeterStepsFollowTheKindAtEachBlockStart) {
    GlideHost h;
    KMultiParameter& meter = *h.multi->GetMultiParameter(1);
    meter.AddMultiLink(KString("Gain"));
    meter.SetMode(KMultiParameterMode::Meter);
    h.multi->UpdateMultiParameterRampFlag();
    const struct {
        KMultiParameterMode mode;
        double target;
        double shown;
    } steps[] = {
        {KMultiParameterMode::Meter, 0.25, 0.25},
        {KMultiParameterMode::Meter, 0.5, 0.5},
        {KMultiParameterMode::Normal, 0.75, 0.5},
        {KMultiParameterMode::Meter, 0.625, 0.625},
    };
    for (const auto& step : steps) {
        meter.SetMode(step.mode);
        h.plugin->ValueAt(0).SetNormalizedValue(step.target);
        h.Run(64);
        EXPECT_DOUBLE_EQ(meter.Value().DoubleValue().Get(), step.shown) << step.target;
    }
}

TEST(PluginMultiParameters, SlicesAllocateNothing) {
    GlideHost h;
    KMultiParameter& glide = *h.multi->GetMultiParameter(0);
    MultiParameterLink& link = glide.AddMultiLink(KString("Gain"));
    link.SetExpressionText(KString("fromdb(-20*(1-x))+mp2*0"));
    link.SetExpressionEnabled(true);
    link.CompileExpression(false);
    glide.Speed().DoubleValue().Set(0.5);
    KMultiParameter& meter = *h.multi->GetMultiParameter(1);
    meter.AddMultiLink(KString("Gain"));
    meter.SetMode(KMultiParameterMode::Meter);
    h.multi->UpdateMultiParameterRampFlag();
    std::vector<float> inL(512, 1.0f), inR(512, 1.0f), outL(512), outR(512);
    std::vector<float*> ins{inL.data(), inR.data()}, outs{outL.data(), outR.data()};
    h.host->Process(ins, outs, 512);
    testsupport::AllocationCounter counter;
    for (int32_t b = 0; b < 16; ++b) {
        if (b % 4 == 0) {
            const double x = (b / 4) % 2 == 0 ? 1.0 : 0.0;
            if (glide.Value().SetNormalizedValue(x)) glide.Value().NotifyChanged(x);
        }
        h.host->ProcessAudio(ins.data(), outs.data(), 512);
    }
    EXPECT_EQ(counter.Allocations(), 0u);
    EXPECT_TRUE(glide.NeedsBlockUpdate());  // still gliding: the slices did run ramps
}

namespace {

// Sets the process's configuration options from a root with these
// attributes for as long as it lives, then puts the defaults back.
struct ConfigurationScope {
    explicit ConfigurationScope(const char* acm) {
        KXmlNode root(KString("Configuration"));
        KVariant v;
        v.SetText(KString::FromLatin1(acm));
        root.SetAttribute(KXmlName{KString("ACM")}, v);
        ResetPluginConfigurationOptions();
        EnsurePluginConfigurationOptions(&root);
    }
    ~ConfigurationScope() {
        ResetPluginConfigurationOptions();
        EnsurePluginConfigurationOptions(nullptr);
    }
};

}  // namespace

TEST(PluginMultiParameters, TheACMSwitchGivesEverySectionItsLinkValuesFromTheStart) {
    for (const char* acm : {"0", "1"}) {
        const bool on = acm[0] == '1';
        ConfigurationScope scope(acm);
        HostParameterPlugin plugin;
        KPluginMultiParameters multi(plugin, 3);
        for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(multi.GetMultiParameter(i)->GetLinkValues() != nullptr, on) << acm;
        // The ranges flag turned on and off again: with the switch the block stays.
        KMultiParameter& mp = *multi.GetMultiParameter(1);
        mp.Settings().parameterRangesEnabled = true;
        EXPECT_EQ(multi.UpdateLinkValues(), !on) << acm;
        mp.Settings().parameterRangesEnabled = false;
        EXPECT_EQ(multi.UpdateLinkValues(), !on) << acm;
        EXPECT_EQ(mp.GetLinkValues() != nullptr, on) << acm;
    }
}

TEST(PluginMultiParameters, TheSameRowDefaultIsThePlugInsOption) {
    for (bool sameRow : {false, true}) {
        HostParameterPlugin plugin;
        plugin.Options().multiParameterSameRow = sameRow;
        KPluginMultiParameters multi(plugin, 2);
        EXPECT_EQ(multi.GetMultiParameter(0)->Settings().sameRow, sameRow);
        EXPECT_EQ(multi.GetMultiParameter(1)->Settings().sameRow, sameRow);
    }
}

TEST(PluginMultiParameters, ALinkOfAnyMultiparameterMarksItsTargetLinked) {
    testsupport::AttachedMultiParameterPlugin attached(3, [](testsupport::MultiParameterPlugin&) {});
    testsupport::MultiParameterPlugin& plugin = *attached.plugin;
    KParameter& gain = plugin.ValueAt(0);
    KParameter& drive = plugin.ValueAt(1);
    EXPECT_FALSE(plugin.IsParameterLinked(gain));
    KMultiParameter& mp = plugin.Mp(2);
    ParameterLink& link = mp.AddLink(mp.CreateLink());
    link.SetParameterName(KString("Gain"));
    link.Resolve();
    EXPECT_TRUE(plugin.IsParameterLinked(gain));
    EXPECT_FALSE(plugin.IsParameterLinked(drive));
    // The parameter lock's list holds links too, but they drive nothing.
    KParamLock& lock = plugin.Multi().ParameterLock();
    ParameterLink& held = lock.AddLink(lock.CreateLink());
    held.SetParameterName(KString("Drive"));
    held.Resolve();
    EXPECT_FALSE(plugin.IsParameterLinked(drive));
    plugin.SetSections(nullptr);
    EXPECT_FALSE(plugin.IsParameterLinked(gain));
}

TEST(PluginMultiParameters, MayRampFollowsTheTimesTheSwitchAndLoads) {
    GlideHost h;
    KMultiParameter& mp = *h.multi->GetMultiParameter(0);
    MultiParameterLink& link = mp.AddMultiLink(KString("Gain"));
    link.SetValue(0.0);
    link.SetMaxValue(1.0);
    auto change = [](KParameter& p, double value) {
        static_cast<KParameterDoubleOf<KValueDouble>&>(p).DoubleValue().Set(value);
        p.NotifyChanged(p.GetNormalizedValue());
    };
    EXPECT_FALSE(h.multi->MayRamp());
    change(mp.Speed(), 1.0);
    EXPECT_TRUE(h.multi->MayRamp());
    change(mp.Speed(), 0.0);
    EXPECT_FALSE(h.multi->MayRamp());
    mp.SetMode(KMultiParameterMode::Switch);
    change(mp.SwitchTime(), 0.5);
    EXPECT_TRUE(h.multi->MayRamp());
    // Times set without their notification count from the next "Enabled" change.
    mp.SetMode(KMultiParameterMode::Normal);
    mp.Speed().DoubleValue().Set(2.0);
    mp.Enabled().NotifyChanged(1.0);
    EXPECT_TRUE(h.multi->MayRamp());

    // A state load brings the flag with it.
    KXmlNode node(KString("State"));
    KStoreContext writing;
    writing.flags = 1u;
    h.multi->StoreSettingsPass(node, writing);
    h.multi->StoreLinksPass(node, writing);
    GlideHost b;
    EXPECT_FALSE(b.multi->MayRamp());
    const KStoreContext reading;
    b.multi->StoreSettingsPass(node, reading);
    b.multi->StoreLinksPass(node, reading);
    EXPECT_DOUBLE_EQ(b.multi->GetMultiParameter(0)->Speed().DoubleValue().Get(), 2.0);
    EXPECT_TRUE(b.multi->MayRamp());
}

TEST(PluginMultiParameters, GlidesAndMetersGoOnWhileThePluginSleeps) {
    GlideHost h;
    auto automate = [](KMultiParameter& mp, double x) {
        if (mp.Value().SetNormalizedValue(x)) mp.Value().NotifyChanged(x);
    };
    KMultiParameter& glide = *h.multi->GetMultiParameter(0);
    MultiParameterLink& link = glide.AddMultiLink(KString("Gain"));
    link.SetValue(0.0);
    link.SetMaxValue(1.0);
    automate(glide, 0.0);
    KMultiParameter& meter = *h.multi->GetMultiParameter(1);
    meter.AddMultiLink(KString("Gain"));
    meter.SetMode(KMultiParameterMode::Meter);
    glide.Speed().DoubleValue().Set(1.0);
    h.multi->UpdateMultiParameterRampFlag();
    auto silent = [&h](int32_t n) {
        std::vector<float> inL(n, 0.0f), inR(n, 0.0f), outL(n), outR(n);
        h.host->Process({inL.data(), inR.data()}, {outL.data(), outR.data()}, n);
    };
    h.plugin->Options().sleepSetting = true;
    h.plugin->ResetSleepState();
    // Two seconds of silence and the plug-in sleeps.
    for (int32_t i = 0; i < 200 && !h.plugin->Frame().IsAsleep(); ++i) silent(512);
    ASSERT_TRUE(h.plugin->Frame().IsAsleep());
    const int32_t pieces = h.plugin->pieces;
    automate(glide, 1.0);
    auto& gain = h.plugin->ValueAt(0);
    const double before = gain.GetProcessingValue();
    for (int32_t i = 0; i < 10; ++i) silent(480);
    EXPECT_TRUE(h.plugin->Frame().IsAsleep());
    EXPECT_EQ(h.plugin->pieces, pieces);  // no DSP ran
    // A tenth of the one-second glide; the meter reads the target before
    // each step, so it is one block's step behind.
    EXPECT_NEAR(gain.GetProcessingValue() - before, 0.1, 1e-9);
    EXPECT_NEAR(meter.Value().DoubleValue().Get(), gain.GetNormalizedValue() - 0.01, 1e-6);
}

// A block start that finds nothing changed since one without a ramp keeps
// that one's answer; each change below needs a ramp in the next block, and
// the block start must see it.
TEST(PluginMultiParameters, ABlockStartAtRestSeesEachChangeThatStartsARamp) {
    auto automate = [](KMultiParameter& mp, double x) {
        if (mp.Value().SetNormalizedValue(x)) mp.Value().NotifyChanged(x);
    };
    const struct {
        const char* name;
        KMultiParameterMode mode;
        void (*change)(KMultiParameter&);
    } cases[] = {
        {"glide to a new value", KMultiParameterMode::Normal,
         [](KMultiParameter& mp) {
             mp.Value().SetNormalizedValue(1.0);
             mp.Value().NotifyChanged(1.0);
         }},
        {"restored value synced", KMultiParameterMode::Normal,
         [](KMultiParameter& mp) {
             mp.Value().DoubleValue().Set(0.25);
             mp.Value().SyncProcessingValue();
         }},
        {"switch turned on", KMultiParameterMode::Switch,
         [](KMultiParameter& mp) {
             mp.Value().SetNormalizedValue(1.0);
             mp.Value().NotifyChanged(1.0);
         }},
        {"value set without propagation", KMultiParameterMode::Switch,
         [](KMultiParameter& mp) { mp.Value().SetValueAndProcessing(1.0); }},
        // A meter's own moves start nothing; the kind change does.
        {"meter turned into a switch that stands off its value", KMultiParameterMode::Meter,
         [](KMultiParameter& mp) {
             mp.Value().SetValueAndProcessing(1.0);
             mp.SetMode(KMultiParameterMode::Switch);
         }},
    };
    for (const auto& c : cases) {
        GlideHost h;
        KMultiParameter& mp = *h.multi->GetMultiParameter(0);
        MultiParameterLink& link = mp.AddMultiLink(KString("Gain"));
        link.SetValue(0.0);
        link.SetMaxValue(1.0);
        mp.SetMode(c.mode);
        automate(mp, 0.0);
        mp.Speed().DoubleValue().Set(0.5);
        mp.SwitchTime().DoubleValue().Set(0.5);
        h.multi->UpdateMultiParameterRampFlag();
        ASSERT_TRUE(h.multi->MayRamp()) << c.name;
        for (int32_t i = 0; i < 4; ++i) h.Run(512);
        // At rest only a meter has work in a block.
        EXPECT_EQ(h.multi->BeginBlock(), c.mode == KMultiParameterMode::Meter) << c.name;
        c.change(mp);
        // The ramp moves the target in the very next block (asking a
        // multiparameter here would start a switch itself and hide a miss).
        const double before = h.plugin->ValueAt(0).GetProcessingValue();
        h.Run(512);
        EXPECT_NE(h.plugin->ValueAt(0).GetProcessingValue(), before) << c.name;
        EXPECT_TRUE(h.multi->NeedsBlockModulation()) << c.name;  // half a second: still under way
        for (int32_t i = 0; i < 100; ++i) h.Run(512);
        EXPECT_FALSE(h.multi->NeedsBlockModulation()) << c.name;
        EXPECT_FALSE(h.multi->BeginBlock()) << c.name;
    }
}
