// The EQ band parameter sets: construction values, the side-chain EQ's
// definition and binding, and what a change tells the EQ.
#include <gtest/gtest.h>

#include <string>

#include "dsp/dynamics/sidechain/KSideChainFilter.h"
#include "plugin/parameters/eq/KEqBandBinding.h"
#include "plugin/parameters/eq/KSideChainEqParameters.h"
#include "support/ParameterTestSupport.h"
#include "support/ReceiverTeardown.h"

namespace {

class EqReceiver : public KEventReceiver {
public:
    void On(const KEventPayload&) { ++calls; }
    int calls = 0;
};

struct SideChainBands : ::testing::Test {
    SideChainBands() {
        filter.Initialize(nullptr);
        parameters.Define(&owner, filter.Eq(), KString());
    }
    RecordingOwner owner;
    KSideChainFilter filter;
    KSideChainEqParameters parameters;
};

TEST_F(SideChainBands, DefinitionNamesAndFlags) {
    ASSERT_EQ(parameters.BandCount(), 6);
    EXPECT_EQ(owner.parameters.size(), 6u * 7u);
    KEqBandCommonParameters& b = parameters.Band(1);
    KParameter* all[7] = {&b.enable, &b.frequency, &b.gain, &b.q, &b.type, &b.harmonics, &b.harmonicsSemitones};
    const char* names[7] = {"Enable 2",    "Frequency 2",          "Gain 2", "Q 2", "Type 2",
                            "Harmonics 2", "Harmonics semitones 2"};
    const char* shorts[7] = {"Enable", "Frequency", "Gain", "Q", "Type", "Harmonics", "Semitones"};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(all[i]->GetNameText().ToUtf8(), names[i]);
        EXPECT_EQ(all[i]->GetShortName().ToUtf8(), shorts[i]);
        EXPECT_FALSE(all[i]->HasFlagB(KParameter::kPersistent));
    }
    EXPECT_EQ(b.gain.GetEqOwner(), &filter.Eq());
    EXPECT_DOUBLE_EQ(b.frequency.Value().GetDefault(), 1.3010299956639813 + 2 * 3.0 / 7.0);
    EXPECT_EQ(b.frequency.GetFlagsA() & 3, 1);
    EXPECT_EQ(b.harmonicsSemitones.GetFlagsA() & 3, 2);
    EXPECT_EQ(b.type.Value().GetCount(), 10);
}

TEST_F(SideChainBands, ParametersDriveTheirBands) {
    KEqBandCommonParameters& b = parameters.Band(1);
    KEqBand& band = filter.Eq().Band(1);
    b.gain.SetNormalizedValue(0.625);
    EXPECT_EQ(band.y, 6.0);
    b.gain.NotifyChanged(0.625);
    EXPECT_EQ(band.smoothedGain, 6.0);
    b.gain.SetNormalizedValue(2.0);
    EXPECT_EQ(band.y, 24.0);
    b.type.SetNormalizedValue(0.5);  // 10 items: 4.5 rounds to 4
    EXPECT_EQ(band.type, 4);
    b.enable.SetNormalizedValue(0.0);
    EXPECT_EQ(band.on, 0);
    band.x = 3.0;
    EXPECT_EQ(b.frequency.GetText().ToUtf8(), "1000 Hz");
    EXPECT_EQ(b.q.GetBand(), &band);
}

TEST_F(SideChainBands, RebindingAfterANewLayoutKeepsTheBinding) {
    KEqBandCommonParameters& b = parameters.Band(0);
    ResetEqBands(filter.Eq(), true);
    EXPECT_EQ(b.gain.DoubleValue().ValuePointer(), &filter.Eq().Band(0).y);
    b.gain.DoubleValue().ClearChanged();
    parameters.BindBandParameters();
    parameters.BindBandParameters();
    EXPECT_FALSE(b.gain.DoubleValue().IsChanged());
    EXPECT_EQ(b.gain.DoubleValue().ValuePointer(), &filter.Eq().Band(0).y);
}

TEST_F(SideChainBands, ChangesMarkTheEqAndPostOnce) {
    EqReceiver receiver;
    filter.Eq().changedEvent.AddHandler(&receiver, &EqReceiver::On);
    KEqBandCommonParameters& b = parameters.Band(2);
    filter.Eq().TakeSettingsChanged();
    b.gain.SetNormalizedValue(0.75);
    EXPECT_TRUE(filter.Eq().IsSettingsChanged());
    filter.Eq().TakeSettingsChanged();
    EXPECT_FALSE(b.gain.SetNormalizedValue(0.75));
    EXPECT_TRUE(filter.Eq().IsSettingsChanged());
    EXPECT_EQ(filter.Eq().changedEvent.PendingCount(), 1);
    RunMainQueue();
    EXPECT_EQ(receiver.calls, 1);
}

TEST_F(SideChainBands, SyncSnapsEveryBand) {
    for (int32_t i = 0; i < filter.Eq().BandPointCount(); ++i) {
        filter.Eq().Band(i).smoothedX = 0.0;
        filter.Eq().Band(i).smoothedQ = 0.0;
    }
    parameters.Band(3).harmonics.SyncProcessingValue();
    for (int32_t i = 0; i < filter.Eq().BandPointCount(); ++i) {
        EXPECT_EQ(filter.Eq().Band(i).smoothedX, filter.Eq().Band(i).x) << i;
        EXPECT_EQ(filter.Eq().Band(i).smoothedQ, filter.Eq().Band(i).q) << i;
    }
}

TEST_F(SideChainBands, DestroyingTheHolderUnhooksTheEq) {
    {
        KSideChainEqParameters other;
        other.Define(nullptr, filter.Eq(), "Side");
        EXPECT_EQ(filter.Eq().binder, &other);
    }
    EXPECT_EQ(filter.Eq().binder, nullptr);
    ResetEqBands(filter.Eq(), true);
}

TEST(EqBandParameterSet, ConstructionValues) {
    KEqBandParameterSet set;
    EXPECT_FALSE(set.enable.Get());
    EXPECT_EQ(set.frequency.GetText().ToUtf8(), "440.0 Hz");
    EXPECT_EQ(set.q.GetText().ToUtf8(), "0.71");
    EXPECT_EQ(set.q.FormatValue(1.0).ToUtf8(), "0.05");
    EXPECT_EQ(set.q.FormatValue(0.0).ToUtf8(), "20.00");
    EXPECT_EQ(set.attack.GetText().ToUtf8(), "Auto");
    set.attack.Value().Set(0.01);
    EXPECT_EQ(set.attack.GetText().ToUtf8(), "10 ms");
    EXPECT_EQ(set.threshold.GetText().ToUtf8(), "0.00 dB");
    EXPECT_EQ(set.detectorDelay.GetText().ToUtf8(), "1000 ms");
    EXPECT_EQ(set.gain.Value().GetCenterNormalized(), 0.5);
    EXPECT_EQ(set.harmonicsSemitones.GetText().ToUtf8(), "0.00");
    EXPECT_EQ(set.gain.GetEqOwner(), nullptr);
    set.gain.SetNormalizedValue(1.0);  // no owner: nothing to tell
    EXPECT_EQ(set.gain.Value().Get(), 24.0);
}

}  // namespace

TEST(EqBandParameterSet, ASetThatGoesLeavesTheEventsItHandles) {
    testsupport::ExpectReceiverLeavesItsEvents<KEqBandParameterSet>();
}

// A member name is written into a fixed buffer unless it is too long for it;
// both roads give the name, a space and the band number.
TEST(EqBandMemberName, ShortAndLongNamesBothRoads) {
    const std::string longName(70, 'x');
    struct Case {
        const char* name;
        int32_t n;
        std::string expected;
    };
    const Case cases[] = {
        {"Enable", 1, "Enable 1"},
        {"Frequency", 12, "Frequency 12"},
        {"", 3, " 3"},
        {"Gain", -2, "Gain -2"},
        {"Q", 2147483647, "Q 2147483647"},
        {"Dynamic range threshold of the band xxxxxxxxxx", -2147483647 - 1,
         "Dynamic range threshold of the band xxxxxxxxxx -2147483648"},
        {longName.c_str(), 7, longName + " 7"},
    };
    for (const Case& c : cases) {
        const KString name = keqbinding::BandMemberName(c.name, c.n);
        EXPECT_EQ(name.ToLatin1(), c.expected);
    }
}
