// A plug-in's modulators in its whole state and its blocks: what is written
// ("LFOs" only for modulators with an enabled link, its switch only when
// off), an exact host chunk round trip with links and value backups, a
// missing element resetting its modulator, restoring targets when a
// modulator is switched off, and linked targets moving on rendered blocks
// with the modulation block size that follows the modulators.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "io/xml/KXmlNode.h"
#include "support/AllocationCounter.h"
#include "support/AttachedMultiParameterPlugin.h"
#include "support/XmlTestSupport.h"

using testsupport::MultiParameterPlugin;

namespace {

using Bytes = testsupport::AttachedMultiParameterPlugin::Bytes;

struct Instance : testsupport::AttachedMultiParameterPlugin {
    Instance() : AttachedMultiParameterPlugin(1, [](MultiParameterPlugin& p) { p.Multi().Modulators(2); }) {
        in.assign(2, std::vector<float>(4096, 1.0f));
        out.assign(2, std::vector<float>(4096, 0.0f));
        ins = {in[0].data(), in[1].data()};
        outs = {out[0].data(), out[1].data()};
    }
    KPluginModulators& Modulators() { return *plugin->Multi().GetModulators(); }
    KLFO& Lfo(int32_t i) { return Modulators().At(i); }
    ParameterLink& Link(int32_t lfo, const char* target) {
        ParameterLink& link = Lfo(lfo).AddLink(&plugin->Multi());
        link.SetParameterName(KString::FromLatin1(target));
        link.SetTargetIndex(RowOf(target));
        link.SetRangeMode(4);
        link.SetValue(0.0);
        link.SetMaxValue(1.0);
        return link;
    }
    void Write(KXmlNode& tree) { ASSERT_TRUE(plugin->StoreLock(tree, KStoreContext{1})); }
    void Read(KXmlNode& tree) { ASSERT_TRUE(plugin->StoreLock(tree, KStoreContext{0})); }
    void Run(int32_t n) { host->Process(ins, outs, n); }

    std::vector<std::vector<float>> in, out;
    std::vector<float*> ins, outs;
};

TEST(PluginModulatorState, OnlyModulatorsWithAnEnabledLinkAreWritten) {
    Instance a;
    KXmlNode tree(KString("Plugin"));
    a.Write(tree);
    EXPECT_EQ(tree.FindSubItem(KString("LFOs")), nullptr);

    a.Link(1, "Drive").SetEnabled(false);
    KXmlNode again(KString("Plugin"));
    a.Write(again);
    EXPECT_EQ(again.FindSubItem(KString("LFOs")), nullptr);

    a.Link(1, "Mix");
    KXmlNode third(KString("Plugin"));
    a.Write(third);
    KXmlNode* lfos = third.FindSubItem(KString("LFOs"));
    ASSERT_NE(lfos, nullptr);
    EXPECT_EQ(lfos->FindSubItem(KString("LFO0")), nullptr);
    KXmlNode* lfo1 = lfos->FindSubItem(KString("LFO1"));
    ASSERT_NE(lfo1, nullptr);
    EXPECT_EQ(lfos->Attributes().Count(), 0);  // on: the switch is not written
    KXmlNode* list = lfo1->FindSubItem(KString("ParameterListPreset"));
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(list->HasAttribute(KXmlName("Enabled")));  // off: not written
    EXPECT_EQ(list->GetChildCount(), 2);
}

TEST(PluginModulatorState, TheSwitchOnLFOs) {
    struct Case {
        const char* xml;
        bool on;
    };
    const Case cases[] = {
        {"<Plugin/>", true},
        {"<Plugin><LFOs/></Plugin>", true},
        {"<Plugin><LFOs Enabled=\"0\"/></Plugin>", false},
        {"<Plugin><LFOs Enabled=\"1\"/></Plugin>", true},
    };
    for (const Case& c : cases) {
        Instance a;
        a.Modulators().SetOn(!c.on);
        KXmlNode tree;
        xmltest::ParseText(tree, c.xml);
        a.Read(tree);
        EXPECT_EQ(a.Modulators().IsOn(), c.on) << c.xml;
        KXmlNode written(KString("Plugin"));
        a.Write(written);
        KXmlNode* lfos = written.FindSubItem(KString("LFOs"));
        EXPECT_EQ(lfos != nullptr, !c.on) << c.xml;
        if (lfos != nullptr) { EXPECT_EQ(xmltest::AttributeText(*lfos, "Enabled"), "0"); }
    }
}

TEST(PluginModulatorState, TwoModulatorsSurviveAChunkExactly) {
    Instance a;
    KLFO& shape = a.Lfo(0);
    shape.SetFrequency(3.0);
    shape.SetPhaseSyncGroup(2);
    ParameterLink& gain = a.Link(0, "Gain");
    gain.SetValueBackup(0.25);
    a.Modulators().SetModulatorOn(0, true);
    KLFO& random = a.Lfo(1);
    random.SetMode(KLFOMode::Randomizer);
    random.SetRandomSpeed(2.0);
    random.SetRestoreWhenDisabled(true);
    a.Link(1, "Drive");
    a.Link(1, "Width").SetInvert(true);
    const Bytes saved = a.Save();

    Instance b;
    ASSERT_TRUE(b.Load(saved));
    EXPECT_EQ(b.Save(), saved);
    KLFO& shapeBack = b.Lfo(0);
    EXPECT_TRUE(shapeBack.IsOn());
    EXPECT_EQ(shapeBack.GetFrequency(), 3.0);
    EXPECT_EQ(shapeBack.GetPhaseSyncGroup(), 2);
    ASSERT_EQ(shapeBack.GetLinkCount(), 1);
    EXPECT_EQ(shapeBack.LinkAt(0).GetTargetIndex(), b.RowOf("Gain"));
    EXPECT_EQ(shapeBack.LinkAt(0).GetValueBackup(), 0.25);
    KLFO& randomBack = b.Lfo(1);
    EXPECT_FALSE(randomBack.IsOn());
    EXPECT_EQ(randomBack.GetMode(), KLFOMode::Randomizer);
    EXPECT_EQ(randomBack.GetRandomSpeed(), 2.0);
    EXPECT_TRUE(randomBack.GetRestoreWhenDisabled());
    ASSERT_EQ(randomBack.GetLinkCount(), 2);
    EXPECT_EQ(randomBack.LinkAt(1).GetTargetIndex(), b.RowOf("Width"));
    EXPECT_TRUE(randomBack.LinkAt(1).GetInvert());
    EXPECT_EQ(randomBack.LinkAt(1).GetValueBackup(), -1.0);
    EXPECT_TRUE(b.Modulators().IsActive());
}

TEST(PluginModulatorState, AModulatorMissingFromTheStateIsReset) {
    Instance a;
    a.Link(0, "Gain");
    const Bytes saved = a.Save();

    Instance b;
    KLFO& second = b.Lfo(1);
    second.SetMode(KLFOMode::Randomizer);
    second.SetFrequency(7.0);
    second.SetRestoreWhenDisabled(true);
    b.Link(1, "Drive");
    b.Modulators().SetModulatorOn(1, true);
    ASSERT_TRUE(b.Load(saved));
    EXPECT_EQ(second.GetLinkCount(), 0);
    EXPECT_EQ(second.GetMode(), KLFOMode::Shape);
    EXPECT_EQ(second.GetFrequency(), 1.0);
    EXPECT_FALSE(second.GetRestoreWhenDisabled());
    EXPECT_FALSE(second.IsOn());
    EXPECT_EQ(b.Lfo(0).GetLinkCount(), 1);
    EXPECT_FALSE(b.Modulators().IsActive());
}

TEST(PluginModulatorState, SwitchingOffRestoresTheTargetsOnce) {
    Instance a;
    KLFO& lfo = a.Lfo(0);
    lfo.SetRestoreWhenDisabled(true);
    a.Link(0, "Gain");
    a.Link(0, "Drive").SetEnabled(false);
    KParameter& gain = *a.plugin->Multi().GetHostParameter(a.RowOf("Gain"));
    KParameter& drive = *a.plugin->Multi().GetHostParameter(a.RowOf("Drive"));
    gain.SetNormalizedValue(0.3);
    drive.SetNormalizedValue(0.4);
    lfo.SetOn(true);
    EXPECT_EQ(lfo.LinkAt(0).GetValueBackup(), 0.3);
    gain.SetNormalizedValue(0.9);
    drive.SetNormalizedValue(0.8);
    lfo.SetOn(false);
    EXPECT_EQ(gain.GetNormalizedValue(), 0.3);
    EXPECT_EQ(drive.GetNormalizedValue(), 0.8);  // a disabled link is left alone
    gain.SetNormalizedValue(0.6);
    lfo.SetOn(false);
    EXPECT_EQ(gain.GetNormalizedValue(), 0.6);

    // Without the flag nothing is noted or restored.
    KLFO& plain = a.Lfo(1);
    a.Link(1, "Mix");
    plain.SetOn(true);
    EXPECT_EQ(plain.LinkAt(0).GetValueBackup(), -1.0);
}

TEST(PluginModulatorState, LinkedTargetsMoveOnRenderedBlocks) {
    Instance a;
    const int32_t processing = a.plugin->GetProcessingBlockSize();
    a.Run(512);
    EXPECT_EQ(a.plugin->Frame().GetModulationBlockSize(), processing);  // nothing to modulate

    a.Lfo(0).SetFrequency(5.0);
    a.Link(0, "Gain");
    a.Modulators().SetModulatorOn(0, true);
    KParameter& gain = *a.plugin->Multi().GetHostParameter(a.RowOf("Gain"));
    std::set<double> seen;
    for (int block = 0; block < 8; ++block) {
        a.Run(512);
        EXPECT_EQ(a.plugin->Frame().GetModulationBlockSize(), a.plugin->Frame().GetMinModulationBlockSize());
        EXPECT_NEAR(gain.GetNormalizedValue(), 0.5 * a.Lfo(0).GetValue() + 0.5, 1e-12) << block;
        seen.insert(gain.GetNormalizedValue());
    }
    EXPECT_GT(seen.size(), 6u);
    EXPECT_LT(a.plugin->Frame().GetMinModulationBlockSize(), processing);

    testsupport::AllocationCounter counter;
    for (int block = 0; block < 8; ++block) a.Run(512);
    EXPECT_EQ(counter.Allocations(), 0u);

    a.Modulators().SetOn(false);
    const double still = gain.GetNormalizedValue();
    a.Run(512);
    EXPECT_EQ(gain.GetNormalizedValue(), still);
    EXPECT_EQ(a.plugin->Frame().GetModulationBlockSize(), processing);
}

TEST(PluginModulatorState, TheEnabledParameterDecidesTheModulationBlockSize) {
    Instance a;
    const int32_t processing = a.plugin->GetProcessingBlockSize();
    KLFOEnabledParameter& enabled = a.Lfo(1).Parameters().enabled;
    struct Step {
        const char* what;
        bool on;
        bool link;
        bool active;
    };
    const Step steps[] = {
        {"on without a link", true, false, false},
        {"a link", true, true, true},
        {"off again", false, true, false},
        {"on again", true, true, true},
    };
    for (const Step& s : steps) {
        if (s.link && a.Lfo(1).GetLinkCount() == 0) a.Link(1, "Tone");
        enabled.SetNormalizedValue(s.on ? 1.0 : 0.0);
        a.Run(512);
        EXPECT_EQ(a.Modulators().IsActive(), s.active) << s.what;
        EXPECT_EQ(a.plugin->Frame().GetModulationBlockSize(),
                  s.active ? a.plugin->Frame().GetMinModulationBlockSize() : processing)
            << s.what;
    }
    a.Modulators().SetOn(false);
    EXPECT_FALSE(a.Modulators().IsActive());
}

TEST(PluginModulatorState, AFollowerHearsThePlugInsInput) {
    Instance a;
    KLFO& follower = a.Lfo(0);
    follower.SetMode(KLFOMode::Follower);
    follower.SetFollowerMode(KFollowerMode::Linear);
    follower.SetLevelRange(-60.0, 0.0);
    // Immediate attack and release: after a full averaging window of a
    // steady input the level is that input's amplitude.
    follower.Parameters().follower.attack.DoubleValue().Set(0.0);
    follower.Parameters().follower.release.DoubleValue().Set(0.0);
    a.Link(0, "Gain");
    a.Modulators().SetModulatorOn(0, true);
    KParameter& gain = *a.plugin->Multi().GetHostParameter(a.RowOf("Gain"));
    struct Case {
        float level;
        double follower;
    };
    // Linear over 0.001 .. 1: the level mapped, one block late.
    for (const Case c : {Case{0.5f, (0.5 - 0.001) / 0.999}, Case{0.1f, (0.1 - 0.001) / 0.999}, Case{0.0f, 0.0}}) {
        for (auto& channel : a.in) std::fill(channel.begin(), channel.end(), c.level);
        a.Run(512);
        a.Run(512);
        EXPECT_NEAR(follower.GetFollowerLevel(), c.follower, 1e-6) << c.level;
        EXPECT_NEAR(gain.GetNormalizedValue(), 0.5 * follower.GetValue() + 0.5, 1e-12) << c.level;
    }
}

TEST(PluginModulatorState, AFollowerHearsTheSideChainBusWhenAskedTo) {
    testsupport::AttachedMultiParameterPlugin a(1, [](MultiParameterPlugin& p) {
        p.SetBusCounts(2, 1);
        p.Multi().Modulators(1);
    });
    KLFO& follower = a.plugin->Multi().GetModulators()->At(0);
    follower.SetMode(KLFOMode::Follower);
    follower.SetFollowerMode(KFollowerMode::Linear);
    follower.SetLevelRange(-120.0, 0.0);
    follower.Parameters().follower.attack.DoubleValue().Set(0.0);
    follower.Parameters().follower.release.DoubleValue().Set(0.0);
    ParameterLink& link = follower.AddLink(&a.plugin->Multi());
    link.SetParameterName(KString("Gain"));
    link.SetTargetIndex(a.RowOf("Gain"));
    a.plugin->Multi().GetModulators()->SetModulatorOn(0, true);
    const int32_t stride = a.plugin->GetChannelStride();
    std::vector<float> main(512, 0.5f), side(512, 0.25f), left(512), right(512);
    std::vector<float*> ins(static_cast<size_t>(2 * stride), nullptr);
    std::vector<float*> outs(static_cast<size_t>(stride), nullptr);
    ins[0] = ins[1] = main.data();
    ins[static_cast<size_t>(stride)] = ins[static_cast<size_t>(stride) + 1] = side.data();
    outs[0] = left.data();
    outs[1] = right.data();
    for (bool sideChain : {true, false, true}) {
        follower.Parameters().sideChain.SetNormalizedValue(sideChain ? 1.0 : 0.0);
        // Two blocks fill the 10 ms averaging window with the new source.
        a.host->Process(ins, outs, 512);
        a.host->Process(ins, outs, 512);
        const double level = sideChain ? 0.25 : 0.5;
        EXPECT_NEAR(follower.GetFollowerLevel(), (level - 1e-6) / (1.0 - 1e-6), 1e-5) << sideChain;
    }
}

TEST(PluginModulatorState, AnalysingModulatorsMakeNoHeapCallPerBlock) {
    Instance a;
    // A follower with its band-pass, transient and pitch modulation, and an
    // envelope on the audio trigger, on a tone that opens and closes it.
    KLFO& follower = a.Lfo(0);
    follower.SetMode(KLFOMode::Follower);
    follower.SetLevelRange(-120.0, 0.0);
    KLFOParameters::Follower& f = follower.Parameters().follower;
    f.band.min.DoubleValue().Set(200.0);
    f.transientModulation.DoubleValue().Set(0.5);
    f.pitchModulation.DoubleValue().Set(0.5);
    KLFO& envelope = a.Lfo(1);
    envelope.SetMode(KLFOMode::Envelope);
    envelope.SetTriggerSource(KEnvelopeTrigger::Audio);
    a.Link(0, "Gain");
    a.Link(1, "Drive");
    a.Modulators().SetModulatorOn(0, true);
    a.Modulators().SetModulatorOn(1, true);
    int64_t at = 0;
    auto run = [&](float amplitude) {
        for (auto& channel : a.in)
            for (size_t i = 0; i < 512; ++i)
                channel[i] = amplitude * static_cast<float>(std::sin(0.05 * static_cast<double>(at + int64_t(i))));
        at += 512;
        a.Run(512);
    };
    for (int i = 0; i < 40; ++i) run(i % 20 < 10 ? 0.5f : 0.0f);
    testsupport::AllocationCounter counter;
    bool opened = false;
    double loudest = 0.0;
    for (int i = 0; i < 40; ++i) {
        run(i % 20 < 10 ? 0.5f : 0.0f);
        opened = opened || envelope.IsGateOpen();
        loudest = std::max(loudest, follower.GetFollowerLevel());
    }
    EXPECT_EQ(counter.Allocations(), 0u);
    EXPECT_EQ(counter.Frees(), 0u);
    EXPECT_TRUE(opened);
    EXPECT_FALSE(envelope.IsGateOpen());
    EXPECT_GT(loudest, 0.1);
}

TEST(PluginModulatorState, ANoteThroughThePlugInsMIDIRestartsATriggeredModulator) {
    Instance a;
    KLFO& lfo = a.Lfo(0);
    KRetriggerSettings& trigger = lfo.MIDITrigger().Settings();
    trigger.enabled = true;
    trigger.phase = 0.25;
    lfo.SetFrequency(0.01);  // the phase hardly moves on its own
    a.Link(0, "Gain");
    a.Modulators().SetModulatorOn(0, true);
    a.Run(512);
    EXPECT_GT(std::fabs(lfo.GetPhase() - 0.25), 0.1);
    const uint8_t noteOn[4] = {0x90, 60, 100, 0};
    a.plugin->MIDIProcessor().ProcessMIDIEvent(0, noteOn);
    a.Run(512);
    EXPECT_NEAR(lfo.GetPhase(), 0.25, 0.001);
}

}  // namespace

// The sections tell the plug-in that a modulator listens to the side-chain
// only while the modulators' switch, that modulator's "Enabled" and its
// "SideChain" are all on.
TEST(PluginModulatorState, AModulatorUsesTheSideChainWhileItAndItsSwitchesAreOn) {
    struct Case {
        bool section, modulator, sideChain, uses;
    };
    for (const Case c : {Case{true, true, true, true}, Case{false, true, true, false}, Case{true, false, true, false},
                         Case{true, true, false, false}}) {
        Instance a;
        a.Modulators().SetOn(c.section);
        a.Modulators().SetModulatorOn(1, c.modulator);
        a.Lfo(1).Parameters().sideChain.SetNormalizedValue(c.sideChain ? 1.0 : 0.0);
        EXPECT_EQ(a.plugin->GetSections()->ModulatorsUseSideChain(), c.uses) << c.section << c.modulator << c.sideChain;
    }
}
