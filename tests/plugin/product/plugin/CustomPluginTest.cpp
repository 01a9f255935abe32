// The product instance as a host drives it: what it publishes, the chain its
// settings definition builds, its multiparameter links, its own state and
// its sound at the defaults.
#include "core/events/KEventReceiver.h"
#include "modules/dynamics/KVandrel.h"
#include "plugin/lists/KAudioPluginListBase.h"
#include "plugin/product/plugin/CustomPlugin.h"
#include "support/ProductHost.h"
#include "support/SignalTestSupport.h"
#include "support/SlotMeterReaders.h"
#include "support/XmlTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

using xmltest::AttributeText;

namespace {

struct Product : ::testing::Test, testsupport::ProductHost {
    KAudioPluginListBase& Order() { return static_cast<KAudioPluginListBase&>(plugin->GetEntry(1)->Module()); }
};

// A drum-like test signal: decaying noise bursts at 0 dBFS, four per second.
std::vector<float> Drums(size_t n) {
    std::vector<float> x(n);
    uint32_t seed = 12345;
    for (size_t i = 0; i < n; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const double noise = (static_cast<double>(seed >> 8) / 8388608.0) - 1.0;
        const double t = static_cast<double>(i % 12000) / 48000.0;
        x[i] = static_cast<float>(noise * std::exp(-t * 30.0));
    }
    return x;
}

}  // namespace

TEST_F(Product, HostSeesTheSeventeenPublicMultiparameters) {
    const char* const names[] = {"X",         "Y",           "Input gain", "Dry/wet",       "Output gain",
                                 "Turbo",     "Saturator",   "Order",      "Link",          "Attack",
                                 "Release",   "HP",          "LP",         "Bypass Stress", "Bypass VariMu",
                                 "Bypass 76", "Bypass DB160"};
    ASSERT_EQ(plugin->GetHostParameterCount(), 17);
    for (int32_t i = 0; i < 17; ++i) {
        KMultiParameter& mp = *plugin->MultiParameters().GetMultiParameter(i);
        EXPECT_EQ(mp.GetName().ToUtf8(), names[i]) << i;
        EXPECT_EQ(&plugin->GetHostRow(i)->GetParameter(), &mp.Value()) << i;
        // Hosts show the name; states keep the numbered key.
        EXPECT_EQ(plugin->GetHostParameterName(i, false).ToUtf8(), names[i]) << i;
        EXPECT_EQ(plugin->GetParameterID(i).ToUtf8(), "Param " + std::to_string(i + 1)) << i;
    }
    EXPECT_EQ(plugin->MultiParameters().GetMultiParameterCount(), 23);
    EXPECT_EQ(plugin->MultiParameters().GetMultiParameter(22)->GetName().ToUtf8(), "DB160");
    EXPECT_EQ(plugin->TopContext().modulationBlockSize, 256);
    EXPECT_EQ(plugin->TopContext().modulationBlockSizeOffline, 256);
    EXPECT_EQ(plugin->Definition().Oversampling().GetMax(), 3);
}

TEST_F(Product, TheSettingsDefinitionBuildsTheChain) {
    const char* const chain[] = {"Volume & Panorama 2", "Order 1", "Ratio 1", "Volume & Panorama 1"};
    ASSERT_EQ(plugin->GetSlotCount(), 4);
    for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(plugin->GetEntry(i)->GetName().ToUtf8(), chain[i]);
    const char* const models[] = {"Stress", "VariMu", "76", "DB160"};
    ASSERT_EQ(Order().GetSlotCount(), 4);
    for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(Order().GetSlot(i)->GetName().ToUtf8(), models[i]);
    EXPECT_EQ(Order().Order().GetCode(), 5);
}

TEST_F(Product, LinksReachTheirModuleParameters) {
    // Every link finds its target: a module parameter, or for X and Turbo
    // one of Y's link value rows.
    int32_t resolved = 0;
    for (int32_t m = 0; m < 17; ++m) {
        KMultiParameter& mp = *plugin->MultiParameters().GetMultiParameter(m);
        for (int32_t k = 0; k < mp.GetLinkCount(); ++k) {
            EXPECT_NE(mp.GetMultiLink(k).GetTarget(), nullptr)
                << mp.GetName().ToUtf8() << " -> " << mp.GetMultiLink(k).GetParameterName().ToUtf8();
            ++resolved;
        }
    }
    EXPECT_EQ(resolved, 4 + 4 + 1 + 1 + 1 + 4 + 4 + 1 + 4 * 5 + 4);
}

TEST_F(Product, AFreshInstanceSavesItsDefaults) {
    KXmlNode node(KString("Vexholtsettings"));
    plugin->Store(node, KStoreContext{1});
    for (const char* absent : {"Bypass", "Oversampling", "AB", "PresetFolderA", "PresetFolderB"})
        EXPECT_EQ(AttributeText(node, absent), "<missing>") << absent;
    EXPECT_EQ(AttributeText(node, "EditorSize2"), "0,0");
    EXPECT_EQ(AttributeText(node, "PresetNameA"), "INIT");
    EXPECT_EQ(AttributeText(node, "PresetNameB"), "INIT");
    std::vector<uint8_t> a(200), b(200);
    ASSERT_EQ(node.FindSubItem(KString("a"))->GetValueData(a.data(), 200, false, 1), 136);
    ASSERT_EQ(node.FindSubItem(KString("b"))->GetValueData(b.data(), 200, false, 1), 136);
    EXPECT_EQ(a, b);
}

TEST_F(Product, ItsStateCarriesTheSwitchedOffControllersAndTheArpeggiator) {
    // No controller records ("midi" 0), the controllers switched off and a
    // fresh arpeggiator, as the settings document holds them: the whole
    // plug-in's store writes them back so.
    EXPECT_EQ(plugin->MultiParameters().GetControllers()->ControllerCount(), 0);
    KXmlNode node(KString("Vexholtsettings"));
    plugin->KAudioPluginModular::Store(node, KStoreContext{1});
    EXPECT_EQ(AttributeText(node, "ControllersEnabled"), "0");
    for (const char* absent : {"Controllers", "NoteControllers", "ParamLock"})
        EXPECT_EQ(node.FindSubItem(KString::FromLatin1(absent)), nullptr) << absent;
    KXmlNode* arp = node.FindSubItem(KString("Arp"));
    ASSERT_NE(arp, nullptr);
    EXPECT_EQ(AttributeText(*arp, "Rate"), "2");
    EXPECT_EQ(arp->Attributes().Count(), 1);
}

TEST_F(Product, DrumsAtFullScaleAreCompressed) {
    // Quiet drums (-30 dB) for a second, then the same at 0 dBFS: the loud
    // ones are reduced against the quiet ones.
    auto x = Drums(48000 * 2);
    for (size_t i = 0; i < 48000; ++i) x[i] *= 0.0316f;
    const auto y = Render(x);
    for (float v : y) ASSERT_TRUE(std::isfinite(v));
    const auto gainDb = [&](size_t from, size_t to) {
        double in = 0.0, out = 0.0;
        for (size_t i = from; i < to; ++i) in += double(x[i]) * x[i], out += double(y[i]) * y[i];
        return 10.0 * std::log10(out / in);
    };
    EXPECT_LT(gainDb(72000, 96000), gainDb(24000, 48000) - 3.0);
}

namespace {

double TargetOf(CustomPlugin& plugin, int32_t index, int32_t link) {
    return plugin.MultiParameters().GetMultiParameter(index)->GetMultiLink(link).GetTarget()->GetNormalizedValue();
}

constexpr int32_t kX = 0, kY = 1, kCustomPluginDryWet = 3, kTurbo = 5, kOrder = 7, kCustomPluginBypassStress = 13;

}  // namespace

TEST_F(Product, DryWetAtZeroGivesTheInputBack) {
    SetMulti(kCustomPluginDryWet, 0.0);
    const auto x = Drums(48000);
    const auto y = Render(x);
    ASSERT_EQ(plugin->GetLatency(), 0);
    // After the multiparameter's glide the dry signal comes back unchanged.
    for (size_t i = x.size() / 2; i < x.size(); ++i) ASSERT_NEAR(y[i], x[i], 1e-5f) << i;
}

TEST_F(Product, XYAndTurboSetTheModelsMixAsTheirLinksSay) {
    // Y swings each mix around Turbo's common value by half the Range that X
    // gives it (1 - X for Stress and 76); 76 and DB160 move against Y.
    struct Case {
        double x, y, turbo;
        double mix[4];  // Stress, VariMu, 76, DB160
    };
    const Case cases[] = {
        {0.5, 0.5, 0.0, {0.75, 0.75, 0.75, 0.75}}, {0.5, 1.0, 0.0, {1.0, 1.0, 0.5, 0.5}},
        {0.5, 0.0, 0.0, {0.5, 0.5, 1.0, 1.0}},     {1.0, 1.0, 0.0, {0.75, 1.0, 0.75, 0.5}},
        {0.0, 1.0, 0.0, {1.0, 0.75, 0.5, 0.75}},   {0.5, 1.0, 0.5, {1.0, 1.0, 0.75, 0.75}},
        {0.5, 1.0, 1.0, {1.0, 1.0, 1.0, 1.0}},     {0.0, 0.0, 1.0, {1.0, 1.0, 1.0, 1.0}},
    };
    for (const Case& c : cases) {
        SetMulti(kX, c.x);
        SetMulti(kTurbo, c.turbo);
        SetMulti(kY, c.y);
        Render(Drums(48000));  // past the multiparameters' glides; silence would let the plug-in sleep
        for (int32_t m = 0; m < 4; ++m)
            EXPECT_NEAR(TargetOf(*plugin, kY, m), c.mix[m], 1e-9) << c.x << " " << c.y << " " << c.turbo << " " << m;
    }
}

TEST_F(Product, EachBypassReachesOnlyItsModel) {
    for (int32_t m = 0; m < 4; ++m) {
        SetMulti(kCustomPluginBypassStress + m, 1.0);
        Render(Drums(48000));  // past the multiparameter's glide; silence would let the plug-in sleep
        for (int32_t other = 0; other < 4; ++other)
            EXPECT_EQ(TargetOf(*plugin, kCustomPluginBypassStress + other, 0), other == m ? 1.0 : 0.0) << m << other;
        SetMulti(kCustomPluginBypassStress + m, 0.0);
    }
}

TEST_F(Product, EveryModelOffersItsFollowerEqBandsAndTheyMoveItsFilter) {
    // The product's definition sets "VandrelAutomateFollowerEq": each model's
    // follower side-chain EQs are rows of the plug-in under the follower's
    // name, and a row set as a host does changes that model's sound.
    const char* const models[] = {"Stress", "VariMu", "76", "DB160"};
    const char* const names[] = {"Follower 1 - EQ 1 - Enable 1", "Follower 1 - EQ 5 - Gain 5",
                                 "Follower 1 - EQ 6 - Frequency 6", "Follower 4 - EQ 1 - Q 1"};
    auto row = [&](const std::string& model, const char* name) {
        return plugin->FindHostParameterByName(KString::FromLatin1(("Order 1 - " + model + " - " + name).c_str()));
    };
    for (const char* m : models)
        for (const char* n : names) ASSERT_GE(row(m, n), 0) << m << " " << n;
    // The model's own band EQ under its group, as the module-level EQ rows.
    for (const char* m : models) {
        EXPECT_GE(row(m, "Eq - EQ 3 - Frequency 3"), 0) << m;
        EXPECT_LT(row(m, "EQ 3 - Frequency 3"), 0) << m;
    }

    for (int32_t m = 1; m < 4; ++m) SetMulti(kCustomPluginBypassStress + m, 1.0);
    KVandrel& stress = static_cast<KVandrel&>(Order().GetSlot(0)->Module());
    stress.EditFollowerSideChain(0, [](KSideChainFilter& f) { f.eqEnabled = true; });
    const auto x = Drums(48000);
    Render(x);  // past the multiparameters' glide
    const auto before = Render(x);
    // As a multiparameter link sets its target (hosts reach only public rows).
    for (const char* name : {"Follower 1 - EQ 5 - Gain 5", "Follower 1 - EQ 5 - Enable 5"}) {
        KParameter& p = plugin->GetHostRow(row("Stress", name))->GetParameter();
        if (p.SetNormalizedValue(1.0)) p.NotifyChanged(1.0);  // +24 dB, on
    }
    const KEqBand& band = stress.FollowerSideChain(0).Eq().Band(4);
    EXPECT_EQ(band.on, 1);
    EXPECT_EQ(band.y, 24.0);
    Render(x);
    const auto after = Render(x);
    double eBefore = 0.0, eAfter = 0.0;
    for (size_t i = 0; i < x.size(); ++i)
        eBefore += double(before[i]) * before[i], eAfter += double(after[i]) * after[i];
    // A louder key, more reduction.
    EXPECT_LT(10.0 * std::log10(eAfter / eBefore), -1.0);

    // A multiparameter link naming a row finds that row's parameter.
    KMultiParameter& mp = *plugin->MultiParameters().GetMultiParameter(0);
    for (const char* n : names) {
        const std::string full = std::string("Order 1 - DB160 - ") + n;
        const MultiParameterLink& link = mp.AddMultiLink(KString::FromLatin1(full.c_str()));
        EXPECT_EQ(link.GetTarget(), &plugin->GetHostRow(row("DB160", n))->GetParameter()) << full;
    }
}

TEST_F(Product, EveryOrderValueRunsItsOrder) {
    for (int32_t code = 0; code < 24; ++code) {
        SetMulti(kOrder, (code + 0.5) / 24.0);
        const auto y = Render(Drums(48000));  // past the multiparameter's glide
        EXPECT_EQ(Order().Order().GetCode(), code);
        for (float v : y) ASSERT_TRUE(std::isfinite(v)) << code;
    }
}

TEST_F(Product, AStateRestoresTheSlotValues) {
    SetMulti(kY, 0.25);
    SetMulti(kCustomPluginBypassStress, 1.0);
    KXmlNode saved(KString("Vexholtsettings"));
    plugin->Store(saved, KStoreContext{1});
    SetMulti(kY, 0.9);
    SetMulti(kCustomPluginBypassStress, 0.0);
    plugin->Store(saved, KStoreContext{0});
    EXPECT_NEAR(plugin->MultiParameters().GetMultiParameter(kY)->Value().GetNormalizedValue(), 0.25, 1e-12);
    EXPECT_EQ(plugin->MultiParameters().GetMultiParameter(kCustomPluginBypassStress)->Value().GetNormalizedValue(),
              1.0);
}

TEST_F(Product, EachModelAloneHoldsASteadyToneWithoutDcOrPumping) {
    double levels[4];
    for (int32_t model = 0; model < 4; ++model) {
        for (int32_t m = 0; m < 4; ++m) SetMulti(kCustomPluginBypassStress + m, m == model ? 0.0 : 1.0);
        SetMulti(kY, model < 2 ? 1.0 : 0.0);  // the model alone at full wet
        std::vector<float> x(48000 * 2);
        for (size_t i = 0; i < x.size(); ++i)
            x[i] = static_cast<float>(0.5 * std::sin(2.0 * 3.141592653589793 * 1000.0 * double(i) / 48000.0));
        const auto y = Render(x);
        double sum = 0.0, lo = 1e9, hi = 0.0;
        for (size_t w = 72000; w < 96000; w += 480) {  // 10 ms windows of the last half second
            double peak = 0.0;
            for (size_t i = w; i < w + 480; ++i) peak = std::max(peak, double(std::fabs(y[i]))), sum += y[i];
            lo = std::min(lo, peak), hi = std::max(hi, peak);
        }
        EXPECT_LT(std::fabs(sum / 24000.0), 1e-4) << model;   // no DC
        EXPECT_LT(20.0 * std::log10(hi / lo), 0.1) << model;  // no pumping
        levels[model] = 20.0 * std::log10(hi);
    }
    // The four reach four different levels from the same tone.
    for (int32_t a = 0; a < 4; ++a)
        for (int32_t b = a + 1; b < 4; ++b) EXPECT_GT(std::fabs(levels[a] - levels[b]), 0.3) << a << b;
}

// At quiet levels every model passes 1 kHz at unity; 76 alone is bright
// (its highs lifted by a few dB), the others flat up to 10 kHz.
TEST_F(Product, AtQuietLevelsOnly76LiftsTheHighs) {
    struct Case {
        int32_t model;
        double lowest10k, highest10k;
    };
    const Case cases[] = {{0, -0.1, 0.1}, {1, -0.1, 0.1}, {2, 2.0, 4.0}, {3, -0.1, 0.1}};
    for (const Case& c : cases) {
        for (int32_t m = 0; m < 4; ++m) SetMulti(kCustomPluginBypassStress + m, m == c.model ? 0.0 : 1.0);
        SetMulti(kY, c.model < 2 ? 1.0 : 0.0);
        Render(std::vector<float>(48000, 0.001f));  // past the glides
        for (const double hz : {1000.0, 10000.0}) {
            const auto x = testsupport::SineWave(hz, 48000.0, 9600, 0.0316);  // -30 dB
            const auto y = Render(x);
            double peakIn = 0.0, peakOut = 0.0;
            for (size_t i = 4800; i < x.size(); ++i) {
                peakIn = std::max(peakIn, double(std::fabs(x[i])));
                peakOut = std::max(peakOut, double(std::fabs(y[i])));
            }
            const double gain = 20.0 * std::log10(peakOut / peakIn);
            if (hz == 1000.0) {
                EXPECT_NEAR(gain, 0.0, 0.1) << c.model;
            } else {
                EXPECT_TRUE(gain >= c.lowest10k && gain <= c.highest10k) << c.model << " " << gain;
            }
        }
    }
}

TEST_F(Product, ABSwitchingRestoresEachSlotExactly) {
    using Slot = KPluginDefinition::Slot;
    const auto values = [&] {
        std::vector<double> v;
        for (int32_t i = 0; i < 17; ++i)
            v.push_back(plugin->MultiParameters().GetMultiParameter(i)->Value().GetNormalizedValue());
        return v;
    };
    // Values that no glide or step would reach on its own: a fault shows as
    // a near miss. Bypass and Order are stepped, so they get step values.
    SetMulti(kY, 0.123456789);
    SetMulti(kTurbo, 0.3);
    SetMulti(kCustomPluginBypassStress, 1.0);
    const auto a = values();
    plugin->SelectSlot(Slot::B);
    EXPECT_EQ(values(), a);  // B starts as a copy of A
    SetMulti(kY, 0.987654321);
    SetMulti(kX, 0.2);
    SetMulti(kCustomPluginBypassStress, 0.0);
    SetMulti(kOrder, 17.5 / 24.0);
    const auto b = values();
    for (int round = 0; round < 2; ++round) {
        plugin->SelectSlot(Slot::A);
        EXPECT_EQ(values(), a) << round;
        EXPECT_TRUE(plugin->Definition().SwitchA().Get());
        plugin->SelectSlot(Slot::B);
        EXPECT_EQ(values(), b) << round;
        EXPECT_TRUE(plugin->Definition().SwitchB().Get());
    }
    // The copy button makes both slots the current values.
    plugin->CopySlot();
    plugin->SelectSlot(Slot::A);
    EXPECT_EQ(values(), b);
}

// The A and B buttons both toggle, so clicking the lit one still compares;
// the copy button also gives the other slot the current preset names.
TEST_F(Product, EitherSlotButtonTogglesAndTheCopyTakesThePresetNames) {
    using Slot = KPluginDefinition::Slot;
    KMultiParameterValue& y = plugin->MultiParameters().GetMultiParameter(kY)->Value();
    SetMulti(kY, 0.25);
    plugin->ToggleSlot();
    EXPECT_EQ(plugin->Definition().GetActiveSlot(), Slot::B);
    EXPECT_EQ(y.GetNormalizedValue(), 0.25);
    SetMulti(kY, 0.75);
    plugin->ToggleSlot();
    EXPECT_EQ(plugin->Definition().GetActiveSlot(), Slot::A);
    EXPECT_EQ(y.GetNormalizedValue(), 0.25);
    EXPECT_EQ(plugin->Definition().SwitchA().Get(), 1);
    EXPECT_EQ(plugin->Definition().SwitchB().Get(), 0);

    KPluginDefinition::PresetGroup& group = plugin->Definition().PresetGroups()[0];
    group.folderA = KString("Pads");
    group.presetA = KString("Soft");
    plugin->CopySlot();
    EXPECT_EQ(group.folderB.ToUtf8(), "Pads");
    EXPECT_EQ(group.presetB.ToUtf8(), "Soft");
    plugin->ToggleSlot();
    EXPECT_EQ(y.GetNormalizedValue(), 0.25);
}

// A slot gives every storable multiparameter its value back; one that
// drives other multiparameters and a randomizing trigger take it without
// passing it on (their targets stay where they were), while a plain one and
// a trigger that only fires move their targets.
TEST_F(Product, SlotsRestoreDriversAndTriggersWithoutPassingThemOn) {
    using Slot = KPluginDefinition::Slot;
    constexpr int32_t kSaturator = 6, kLink = 8;
    KPluginMultiParameters& mps = plugin->MultiParameters();
    mps.GetMultiParameter(kTurbo)->SetControllingMultiParameters(true);
    mps.GetMultiParameter(kSaturator)->SetMode(KMultiParameterMode::Trigger);
    mps.GetMultiParameter(kSaturator)->SetRandomizer(true);
    mps.GetMultiParameter(kLink)->SetMode(KMultiParameterMode::Trigger);
    const auto value = [&](int32_t i) { return mps.GetMultiParameter(i)->Value().GetNormalizedValue(); };
    const int32_t all[] = {kY, kTurbo, kSaturator, kLink};
    for (int32_t i : all) SetMulti(i, 0.25);
    plugin->SelectSlot(Slot::B);
    for (int32_t i : all) SetMulti(i, 0.75);
    Render(Drums(4800));
    const double turboTarget = TargetOf(*plugin, kTurbo, 0), saturatorTarget = TargetOf(*plugin, kSaturator, 0);
    const double linkTarget = TargetOf(*plugin, kLink, 0);
    plugin->SelectSlot(Slot::A);
    Render(Drums(4800));
    for (int32_t i : all) EXPECT_EQ(value(i), 0.25) << i;
    EXPECT_EQ(TargetOf(*plugin, kTurbo, 0), turboTarget);
    EXPECT_EQ(TargetOf(*plugin, kSaturator, 0), saturatorTarget);
    EXPECT_NE(TargetOf(*plugin, kLink, 0), linkTarget);
}

TEST_F(Product, AtItsDefaultsQuietMaterialPassesAtUnityAndLoudIsReduced) {
    // A steady 1 kHz tone below every model's threshold comes out at its own
    // level; above, the four models in series compress audibly but
    // moderately: a few dB at -10 dB in, a little more at full scale.
    struct Case {
        double inDb, lowestDb, highestDb;
    };
    const Case cases[] = {
        {-60.0, -1.0, 1.0}, {-40.0, -1.0, 1.0}, {-30.0, -1.0, 1.0}, {-10.0, -5.0, -2.0}, {0.0, -11.0, -6.0}};
    Render(std::vector<float>(48000, 0.001f));  // past the multiparameters' glides
    for (const auto& [inDb, lowestDb, highestDb] : cases) {
        std::vector<float> x(24000);
        const double a = std::pow(10.0, inDb / 20.0);
        for (size_t i = 0; i < x.size(); ++i)
            x[i] = static_cast<float>(a * std::sin(2.0 * std::numbers::pi * 1000.0 * double(i) / 48000.0));
        const auto y = Render(x);
        double peak = 0.0;
        for (size_t i = 19200; i < y.size(); ++i) peak = std::max(peak, double(std::fabs(y[i])));
        const double gainDb = 20.0 * std::log10(peak / a);
        EXPECT_GE(gainDb, lowestDb) << inDb;
        EXPECT_LE(gainDb, highestDb) << inDb;
    }
}

TEST_F(Product, WithEveryModelBypassedTheInputComesBack) {
    // The chain around the models is unity at its defaults, so what the four
    // "Bypass" switches leave is the input itself; with one model back in,
    // the loud drums change again.
    for (int32_t m = 0; m < 4; ++m) SetMulti(kCustomPluginBypassStress + m, 1.0);
    const auto x = Drums(48000);
    Render(x);  // past the switches' glides
    const auto y = Render(x);
    for (size_t i = 0; i < x.size(); ++i) ASSERT_NEAR(y[i], x[i], 1e-6f) << i;
    for (int32_t m = 0; m < 4; ++m) {
        SetMulti(kCustomPluginBypassStress + m, 0.0);
        Render(x);
        const auto z = Render(x);
        double diff = 0.0;
        for (size_t i = 0; i < x.size(); ++i) diff = std::max(diff, double(std::fabs(z[i] - x[i])));
        EXPECT_GT(diff, 0.01) << m;
        SetMulti(kCustomPluginBypassStress + m, 1.0);
    }
}

namespace {

constexpr int32_t kStressMeter = 19;

// The lowest each model's reduction meter showed over the blocks of x: its
// slot's "Meters - Gain reduction" (dB) and the product's meter
// multiparameter that links to it (normalised; 1 shows no reduction).
struct MeterLows {
    std::array<double, 4> slotDb{0.0, 0.0, 0.0, 0.0};
    std::array<double, 4> shown{1.0, 1.0, 1.0, 1.0};
};

MeterLows RenderWatchingMeters(testsupport::ProductHost& product, KAudioPluginListBase& order,
                               const std::vector<float>& x) {
    // A reader of the meter multiparameters, as the editor's meter views are
    // (a meter nothing reads takes no step); it outlives every product.
    static testsupport::MeterReader reader;
    for (int32_t m = 0; m < 4; ++m) {
        KMultiParameter& meter = *product.plugin->MultiParameters().GetMultiParameter(kStressMeter + m);
        if (meter.Value().OnChangeDeferred().HandlerCountHint() == 0)
            meter.Value().OnChangeDeferred().AddHandler(&reader, &testsupport::MeterReader::OnMeter);
    }
    MeterLows lows;
    for (size_t i = 0; i < x.size(); i += 512) {
        product.Render(std::vector<float>(x.begin() + static_cast<std::ptrdiff_t>(i),
                                          x.begin() + static_cast<std::ptrdiff_t>(std::min(i + 512, x.size()))));
        for (int32_t m = 0; m < 4; ++m) {
            const size_t at = static_cast<size_t>(m);
            lows.slotDb[at] = std::min(lows.slotDb[at], order.GetSlot(m)->GetMeterValue(KModuleMeter::GainReduction));
            const KMultiParameter& meter = *product.plugin->MultiParameters().GetMultiParameter(kStressMeter + m);
            lows.shown[at] = std::min(lows.shown[at], meter.Value().GetNormalizedValue());
        }
    }
    return lows;
}

KAudioPluginListBase& OrderOf(testsupport::ProductHost& product) {
    return static_cast<KAudioPluginListBase&>(product.plugin->GetEntry(1)->Module());
}

}  // namespace

TEST_F(Product, EachModelsMeterShowsItsGainReductionOnFullScaleDrums) {
    // At the defaults the four run in series: each, DB160 last and detecting
    // RMS included, takes something off full-scale drums.
    const MeterLows lows = RenderWatchingMeters(*this, Order(), Drums(48000 * 2));
    const char* const names[] = {"Stress", "VariMu", "76", "DB160"};
    for (int32_t m = 0; m < 4; ++m) {
        const size_t at = static_cast<size_t>(m);
        EXPECT_EQ(Order().GetSlot(m)->GetName().ToUtf8(), names[m]);
        EXPECT_LT(lows.slotDb[at], -0.25) << names[m];
        EXPECT_LT(lows.shown[at], 0.99) << names[m];
    }
}

TEST_F(Product, AModelAloneShowsItsReductionAndTheBypassedOnesStayAtZero) {
    const auto x = Drums(48000 * 2);
    for (int32_t solo = 0; solo < 4; ++solo) {
        testsupport::ProductHost product;
        for (int32_t m = 0; m < 4; ++m) product.SetMulti(kCustomPluginBypassStress + m, m == solo ? 0.0 : 1.0);
        // Past the switches' glides and the bypass fades, on a level no model compresses.
        product.Render(std::vector<float>(48000, 0.001f));
        const MeterLows lows = RenderWatchingMeters(product, OrderOf(product), x);
        for (int32_t m = 0; m < 4; ++m) {
            const size_t at = static_cast<size_t>(m);
            if (m == solo) {
                EXPECT_LT(lows.slotDb[at], -0.2) << solo;
                EXPECT_LT(lows.shown[at], 0.995) << solo;
            } else {
                EXPECT_GT(lows.slotDb[at], -1e-3) << solo << " " << m;
                EXPECT_GT(lows.shown[at], 0.9999) << solo << " " << m;
            }
        }
    }
}

TEST_F(Product, AModelBypassedWhileItCompressesReleasesItsMeterToZero) {
    const auto x = Drums(48000 * 2);
    RenderWatchingMeters(*this, Order(), x);
    const double before = Order().GetSlot(0)->GetMeterValue(KModuleMeter::GainReduction);
    SetMulti(kCustomPluginBypassStress, 1.0);
    RenderWatchingMeters(*this, Order(), Drums(48000 * 4));
    EXPECT_LT(before, -0.5);
    EXPECT_GT(Order().GetSlot(0)->GetMeterValue(KModuleMeter::GainReduction), -0.1);
    // The others go on showing theirs.
    EXPECT_LT(Order().GetSlot(2)->GetMeterValue(KModuleMeter::GainReduction), -0.1);
}

TEST_F(Product, HostTextsAreTheValueTextsOfWhatEachParameterDrives) {
    // Switches, the order of the models, times and gains, as hosts show them.
    struct Case {
        int32_t row;
        double value;
        const char* text;
    };
    const Case cases[] = {
        {15, 0.5, "On"},
        {15, 0.0, "Off"},
        {13, 1.0, "On"},
        {7, 0.0, "Stress,VariMu,76,DB160"},
        // Order code 5 of four: 1, 2, 0, 3.
        {7, 5.0 / 24.0 + 1e-6, "VariMu,76,Stress,DB160"},
        {4, 0.5, "0.00 dB"},
    };
    for (const Case& c : cases) {
        const KString text = plugin->GetHostRow(c.row)->GetParameter().FormatValue(c.value);
        EXPECT_EQ(text.ToUtf8(), c.text) << c.row << " at " << c.value;
    }
    EXPECT_EQ(plugin->GetHostRow(7)->GetParameter().GetText().ToUtf8(), "VariMu,76,Stress,DB160");
    for (int32_t row : {9, 10}) {
        const std::string text = plugin->GetHostRow(row)->GetParameter().GetText().ToUtf8();
        EXPECT_EQ(text.substr(text.size() - 3), " ms") << row << ": " << text;
    }
    // Typed texts read back.
    KParameter& order = plugin->GetHostRow(7)->GetParameter();
    EXPECT_EQ(order.FormatValue(order.ParseText(KString("DB160, 76, VariMu, Stress"))).ToUtf8(),
              "DB160,76,VariMu,Stress");
    KParameter& bypass = plugin->GetHostRow(15)->GetParameter();
    EXPECT_GE(bypass.ParseText(KString("On")), 0.5);
}

TEST_F(Product, MultiparametersWithoutAnEditorModeReadNormal) {
    int32_t big = 0, normal = 0;
    for (int32_t i = 0; i < plugin->MultiParameters().GetMultiParameterCount(); ++i) {
        const int32_t mode = plugin->MultiParameters().GetMultiParameter(i)->GetEditorMode();
        big += mode == 1 ? 1 : 0;
        normal += mode == 0 ? 1 : 0;
    }
    EXPECT_EQ(big, 0);
    EXPECT_EQ(normal, 15);
}

TEST_F(Product, ItsCreationContextNamesItsDataFolder) {
    ASSERT_NE(plugin->GetCreationContext(), nullptr);
    EXPECT_EQ(plugin->GetCreationContext()->name.ToUtf8(), "Vexholt");
    EXPECT_TRUE(plugin->Options().onlyMultiParametersPublic);
    EXPECT_TRUE(plugin->Options().multiParameterSameRow);
    EXPECT_EQ(plugin->Options().midiControllerCount, 128);
}

TEST_F(Product, TheBuildingBlocksStoreNoStateOfSectionsTheyDoNotHave) {
    KXmlNode node(KString("KXXXsettings"));
    plugin->StorePreset(node, KStoreContext{1});
    KXmlNode* plugins = node.FindSubItem(KString("Plugins"));
    ASSERT_NE(plugins, nullptr);
    int32_t checked = 0;
    for (KXmlNode* item = plugins->GetFirstChild(); item != nullptr; item = item->GetNextSibling()) {
        const std::string name = AttributeText(*item, "Name");
        if (name != "Order" && name != "Ratio") continue;
        KXmlNode* settings = item->FindSubItem(KString("PluginSettings"));
        ASSERT_NE(settings, nullptr) << name;
        EXPECT_EQ(AttributeText(*settings, "Version"), "<missing>") << name;
        ++checked;
    }
    EXPECT_EQ(checked, 2);
}

TEST_F(Product, AsleepItsMetersFallAsTheyDoOnSilence) {
    // Two instances, one allowed to sleep: after a loud tone and six seconds
    // of silence (the sleeper asleep for the last four) every meter
    // multiparameter and every model's slot meter shows what the one that
    // went on processing silence shows.
    testsupport::ProductHost awake;
    awake.plugin->Options().sleepSetting = false;
    awake.plugin->ResetSleepState();
    plugin->Options().sleepSetting = true;
    plugin->ResetSleepState();
    const auto x = testsupport::SineWave(997.0, 48000.0, 48000, 0.9);
    Render(x);
    awake.Render(x);
    bool slept = false;
    for (int32_t i = 0; i < 6 * 48000 / 512; ++i) {
        const std::vector<float> silence(512, 0.0f);
        Render(silence);
        awake.Render(silence);
        slept = slept || plugin->Frame().IsAsleep();
    }
    ASSERT_TRUE(slept);
    EXPECT_TRUE(plugin->Frame().IsAsleep());
    EXPECT_FALSE(awake.plugin->Frame().IsAsleep());
    for (int32_t index = 17; index < 23; ++index) {
        const KMultiParameter& meter = *plugin->MultiParameters().GetMultiParameter(index);
        const KMultiParameter& reference = *awake.plugin->MultiParameters().GetMultiParameter(index);
        EXPECT_NEAR(meter.Value().GetNormalizedValue(), reference.Value().GetNormalizedValue(), 1e-4)
            << meter.GetName().ToUtf8();
    }
    for (int32_t m = 0; m < 4; ++m) {
        for (const KModuleMeter which : {KModuleMeter::GainReduction, KModuleMeter::InDb, KModuleMeter::OutDb})
            EXPECT_NEAR(Order().GetSlot(m)->GetMeterValue(which), OrderOf(awake).GetSlot(m)->GetMeterValue(which), 0.01)
                << m << " " << static_cast<int32_t>(which);
    }
}
