// The compressor EQ's band and module-level parameters: names, host names,
// versions and flags, binding to the bands, value texts and their changes.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/events/KEventQueue.h"
#include "core/text/comparison/KStringCompare.h"
#include "dsp/eq/KEqShapeProcessor.h"
#include "plugin/parameters/eq/KEqModuleParameters.h"
#include "plugin/parameters/eq/KEqShapeParameters.h"
#include "support/ParameterTestSupport.h"

namespace {

class HostTable : public KEqHostParameterSink {
public:
    void AddHostParameter(KParameter& parameter, const KString& group) override {
        entries.push_back(&parameter);
        names.push_back(JoinWithDash(group, parameter.GetNameText()).ToUtf8());
    }
    std::vector<KParameter*> entries;
    std::vector<std::string> names;
};

class ChangeCounter : public KEventReceiver {
public:
    void On(const KEventPayload&) { ++calls; }
    int calls = 0;
};

struct CompressorEq : ::testing::Test {
    CompressorEq() {
        parameters.SetGroupPrefix(KString("Eq"));
        parameters.DefineParameters(eq, 5);
    }
    KEqShapeProcessor eq{KEqVariant::Compressor};
    KEqShapeParameters parameters;
};

}  // namespace

TEST_F(CompressorEq, EightyFiveHostParametersWithTheirNames) {
    HostTable table;
    parameters.AddHostParameters(table);
    ASSERT_EQ(table.entries.size(), 85u);
    EXPECT_EQ(table.names[0], "Eq - EQ 1 - Enable 1");
    EXPECT_EQ(table.names[16], "Eq - EQ 1 - Transient 1");
    EXPECT_EQ(table.names[2 * 17 + 1], "Eq - EQ 3 - Frequency 3");
    KEqBandParameterSet& band3 = parameters.Band(2);
    EXPECT_EQ(band3.frequency.GetShortName().ToUtf8(), "Frequency");
    EXPECT_DOUBLE_EQ(band3.frequency.Value().GetDefault(), 2.8010299956639813);
    EXPECT_EQ(parameters.Band(1).harmonicsSemitones.GetNameText().ToUtf8(), "Harmonics semitones 2");
    EXPECT_EQ(parameters.Band(1).harmonicsSemitones.GetShortName().ToUtf8(), "Semitones");
    for (KParameter* p : table.entries) EXPECT_FALSE(p->HasFlagB(KParameter::kPersistent));

    KEqShapeParameters plain;
    KEqShapeProcessor other(KEqVariant::Compressor);
    plain.DefineParameters(other, 1);
    HostTable alone;
    plain.AddHostParameters(alone);
    EXPECT_EQ(alone.names[0], "EQ 1 - Enable 1");
}

TEST_F(CompressorEq, VersionsAndHostChangeFlags) {
    KEqShapeParameters set;
    set.SetBaseVersion(130000);
    KEqShapeProcessor other(KEqVariant::Compressor);
    set.DefineParameters(other, 2);
    KParameter* members[17];
    KEqShapeParameters::Members(set.Band(0), members);
    for (int i = 0; i < 17; ++i) EXPECT_EQ(members[i]->GetStamp(), i == 16 ? 150000u : 130000u) << i;
    KEqShapeParameters::Members(parameters.Band(0), members);
    const int interpolated[] = {1, 2, 3, 7};
    for (int i : interpolated) EXPECT_EQ(members[i]->GetFlagsA() & 3, 1) << i;
    for (int i : {0, 4, 5, 6, 8, 9, 10, 16}) EXPECT_EQ(members[i]->GetFlagsA() & 3, 2) << i;
    EXPECT_EQ(members[10]->GetStamp(), 120000u);
    EXPECT_EQ(members[16]->GetStamp(), 150000u);
}

TEST_F(CompressorEq, MembersStartAtTheirDefaultsAndTexts) {
    KEqBandParameterSet& b = parameters.Band(0);
    EXPECT_EQ(b.rmsLength.Value().Get(), 0.002);
    EXPECT_EQ(b.peakHold.Value().Get(), 0.002);
    EXPECT_EQ(b.linkChannels.Value().Get(), 1.0);
    EXPECT_EQ(b.attack.GetText().ToUtf8(), "Auto");
    EXPECT_EQ(b.release.GetText().ToUtf8(), "Auto");
    EXPECT_EQ(b.type.Value().GetCount(), 15);
}

TEST_F(CompressorEq, WidthReadsAsQOrPercentByType) {
    KEqBandParameterSet& b = parameters.Band(2);
    KEqBand& band = eq.Band(2);
    band.type = 0;
    EXPECT_EQ(b.q.GetText().ToUtf8(), "0.71");
    band.type = 4;  // LowShelfHO
    EXPECT_EQ(b.q.GetText().ToUtf8(), "87.5%");
    band.type = 5;
    EXPECT_NEAR(b.q.ParseText(KString("50")), 0.5, 1e-12);
    EXPECT_EQ(b.q.ParseText(KString("150")), 1.0);
    band.type = 0;
    EXPECT_EQ(b.q.ParseText(KString("20")), 0.0);
    EXPECT_NEAR(b.q.ParseText(KString("0.05")), 1.0, 1e-12);
    EXPECT_NEAR(b.q.ParseText(KString("0.7071")), 0.8746168546108438, 1e-4);
}

TEST_F(CompressorEq, GainChangeWritesTheBandAndPostsOnce) {
    ChangeCounter counter;
    eq.changedEvent.AddHandler(&counter, &ChangeCounter::On);
    eq.TakeSettingsChanged();
    KEqBandParameterSet& b = parameters.Band(1);
    b.gain.SetNormalizedValue(0.625);
    EXPECT_EQ(eq.Band(1).y, 6.0);
    EXPECT_TRUE(eq.TakeSettingsChanged());
    b.gain.NotifyChanged(0.625);
    EXPECT_EQ(eq.Band(1).smoothedGain, 6.0);
    b.gain.SetNormalizedValue(0.75);
    EXPECT_EQ(eq.changedEvent.PendingCount(), 1);
    RunMainQueue();
    EXPECT_EQ(counter.calls, 1);

    b.dynamics.SetNormalizedValue(0.25);
    EXPECT_EQ(eq.Band(1).dynamics->depth, -12.0);
    b.transient.SetNormalizedValue(0.5);
    EXPECT_EQ(eq.Band(1).dynamics->transient, 0.5);
}

TEST_F(CompressorEq, BindingFollowsAReload) {
    KXmlNode node(KString("Eq"));
    eq.Band(3).dynamics->depth = 9.0;
    eq.Store(node, WritingContext());
    eq.Band(3).dynamics->depth = 0.0;
    eq.Store(node, ReadingContext());
    EXPECT_EQ(parameters.Band(3).dynamics.Value().Get(), 9.0);
    EXPECT_EQ(eq.Band(3).appliedDynamicsDepth, 9.0);
}

TEST(EqModuleParameters, DefaultsTextsAndIdentifiers) {
    RecordingOwner owner;
    KEqShapeProcessor eq(KEqVariant::Compressor);
    KEqModuleParameters m(eq);
    const KString suffix("Eq");
    m.DefineDryWet(&owner, suffix);
    m.DefineShift(&owner, suffix);
    m.DefineHighPass(&owner, suffix);
    m.DefineLowPass(&owner, suffix);
    ASSERT_EQ(owner.parameters.size(), 6u);
    EXPECT_EQ(m.HighPass()->GetText().ToUtf8(), "Off");
    EXPECT_EQ(m.LowPass()->GetText().ToUtf8(), "Off");
    EXPECT_EQ(eq.lowPassFrequency, 4.301029995663981);
    EXPECT_EQ(m.HighPassType()->GetText().ToUtf8(), "HP 12");
    EXPECT_EQ(m.LowPassType()->GetText().ToUtf8(), "LP 12");
    EXPECT_EQ(m.DryWet().GetText().ToUtf8(), "100.0%");
    // The formatting engine writes no sign before 0.
    EXPECT_EQ(m.Shift().GetText().ToUtf8(), "0.00");
    m.Shift().Value().Set(1.5);
    EXPECT_EQ(m.Shift().GetText().ToUtf8(), "+1.50");
    EXPECT_EQ(m.Shift().Value().GetMin(), -24.0);
    EXPECT_FALSE(m.HighPassType()->HasFlagB(KParameter::kPersistent));
    EXPECT_FALSE(m.LowPassType()->HasFlagB(KParameter::kPersistent));
    EXPECT_TRUE(m.HighPass()->HasFlagB(KParameter::kPersistent));
    EXPECT_TRUE(m.Shift().HasFlagB(KParameter::kPersistent));
    EXPECT_EQ(m.Shift().GetStamp(), 150200u);
    EXPECT_EQ(m.LowPassType()->GetStamp(), 140200u);
    EXPECT_EQ(m.HighPass()->GetIdentifier().ToUtf8(), "High-passEq");
    EXPECT_EQ(m.LowPassType()->GetIdentifier().ToUtf8(), "LPTypeEq");
    EXPECT_EQ(m.DryWet().GetIdentifier().ToUtf8(), "DepthEq");
}

TEST(EqModuleParameters, EndTextsAndTypedFrequencies) {
    RecordingOwner owner;
    KEqShapeProcessor eq(KEqVariant::Compressor);
    KEqModuleParameters m(eq);
    m.DefineHighPass(&owner, KString("Eq"));
    m.DefineLowPass(&owner, KString("Eq"));
    KEqPassFrequencyParameter& hp = *m.HighPass();
    KEqPassFrequencyParameter& lp = *m.LowPass();
    EXPECT_EQ(hp.FormatValue(0.0).ToUtf8(), "Off");
    EXPECT_NE(hp.FormatValue(1e-6).ToUtf8(), "Off");
    EXPECT_EQ(lp.FormatValue(1.0).ToUtf8(), "Off");
    eq.highPassFrequency = std::log10(20.0001);
    EXPECT_NE(hp.GetText().ToUtf8(), "Off");
    EXPECT_NEAR(hp.ParseText(KString("1.5 kHz")), lp.Value().ValueToNormalized(std::log10(1500.0)), 1e-12);
    EXPECT_EQ(hp.ParseText(KString("nothing")), 0.0);
    EXPECT_EQ(lp.ParseText(KString("off")), 1.0);
    EXPECT_EQ(lp.ParseText(KString(" OFF ")), 1.0);
    EXPECT_EQ(hp.ParseText(KString("Off")), 0.0);
}

TEST(EqModuleParameters, ChangesMarkTheEqAndARedefinitionUnlinksTheOldPair) {
    RecordingOwner owner;
    KEqShapeProcessor eq(KEqVariant::Compressor);
    KEqModuleParameters m(eq);
    m.DefineHighPass(&owner, KString("Eq"));
    m.DefineHighPass(&owner, KString("Eq"));
    ASSERT_EQ(owner.parameters.size(), 2u);
    EXPECT_EQ(owner.parameters[0], m.HighPass());
    EXPECT_EQ(owner.parameters[1], m.HighPassType());

    eq.TakeSettingsChanged();
    m.HighPassType()->SetNormalizedValue(0.3);
    m.HighPassType()->NotifyChanged(0.3);
    EXPECT_TRUE(eq.TakeSettingsChanged());
    m.HighPass()->SetNormalizedValue(0.5);
    m.HighPass()->NotifyChanged(0.5);
    EXPECT_TRUE(eq.TakeSettingsChanged());
    EXPECT_NEAR(eq.highPassFrequency, (1.3010299956639813 + 4.301029995663981) / 2.0, 1e-12);
}

TEST(EqShapeParameters, OutliveTheirEqOnTheirOwnStorage) {
    KEqShapeParameters parameters;
    {
        KEqShapeProcessor eq(KEqVariant::Compressor);
        parameters.DefineParameters(eq, 2);
        eq.Band(1).y = 6.0;
        eq.Band(1).type = 4;
    }
    KEqBandParameterSet& b = parameters.Band(1);
    EXPECT_EQ(b.gain.Value().Get(), 6.0);
    EXPECT_EQ(b.type.Value().Get(), 4);
    EXPECT_EQ(b.gain.GetEqOwner(), nullptr);
    b.gain.SetNormalizedValue(0.25);
    b.gain.NotifyChanged(0.25);
    EXPECT_EQ(b.gain.Value().Get(), -12.0);
    EXPECT_EQ(b.q.GetText().ToUtf8(), "0.71");
}

TEST(EqModuleParameters, TheEqElementReadsStraightIntoThePassParameters) {
    RecordingOwner owner;
    KEqShapeProcessor eq(KEqVariant::Compressor);
    eq.SetBandCount(5);
    ResetEqBands(eq, false);
    KEqModuleParameters m(eq);
    m.DefineHighPass(&owner, KString("Eq"));
    m.DefineLowPass(&owner, KString("Eq"));
    EventCounter changes;
    m.HighPass()->OnChange().AddHandler(&changes, &EventCounter::On);
    KXmlNode node(KString("Eq"));
    KVariant v;
    v.SetDouble(3.0);
    node.SetAttribute("HighPassF", v);
    v.SetText(KString("LP 96"));
    node.SetAttribute("LowPassType", v);
    eq.Store(node, ReadingContext());
    EXPECT_EQ(m.HighPass()->Value().Get(), 3.0);
    EXPECT_EQ(m.HighPass()->GetText().ToUtf8(), "1000 Hz");
    EXPECT_EQ(m.LowPassType()->GetText().ToUtf8(), "LP 96");
    EXPECT_EQ(changes.calls, 0);  // no change is announced
}
