// Parameter stores: the common frame (persistence, presets, old names), each
// kind's value part, round trips through text XML and KBX, and the stores
// under a caller's key.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "io/streams/KMemoryStream.h"
#include "support/ParameterSetFixture.h"
#include "support/ParameterTestSupport.h"

namespace {

KVariant Double(double x) {
    KVariant v;
    v.SetDouble(x);
    return v;
}

KVariant Text(const char* t) {
    KVariant v;
    v.SetText(KString::FromLatin1(t));
    return v;
}

// The tree written, saved in one stored form, loaded back.
void SaveAndLoad(const KXmlNode& tree, KXmlNode& loaded, bool kbx) {
    KMemoryStream stream;
    if (kbx)
        tree.SaveKBX(stream, true);
    else
        tree.WriteXML(stream, false, false);
    stream.Seek(0, 0);
    loaded.Load(stream);
}

TEST(ParameterStore, EveryKindSurvivesARoundTrip) {
    for (bool kbx : {false, true}) {
        ParameterSetFixture first;
        first.Change();
        KXmlNode written(KString("P"));
        first.Store(written, WritingContext());
        EXPECT_EQ(written.Attributes().Count(), 12) << kbx;
        ASSERT_EQ(written.GetChildCount(), 1) << kbx;
        EXPECT_EQ(written.GetFirstChild()->GetName().ToUtf8(), "MOD#Gain");
        KXmlNode loaded(KString("P"));
        SaveAndLoad(written, loaded, kbx);
        ParameterSetFixture second;
        second.Store(loaded, ReadingContext(true));
        KXmlNode again(KString("P"));
        second.Store(again, WritingContext());
        EXPECT_EQ(written.Compare(again), 0) << kbx;
        EXPECT_EQ(second.depth->depth, 0.5);
    }
}

TEST(ParameterStore, DefaultsAreOmittedAndEmptyModulationRemoved) {
    ParameterSetFixture set;
    KXmlNode node(KString("P"));
    set.Store(node, WritingContext());
    EXPECT_EQ(node.Attributes().Count(), 0);
    EXPECT_EQ(node.GetChildCount(), 0);
    set.Store(node, WritingContext(), true);
    EXPECT_EQ(node.Attributes().Count(), 12);
}

TEST(ParameterStore, MissingAttributesLoadDefaults) {
    ParameterSetFixture set;
    set.Change();
    KXmlNode empty(KString("P"));
    set.Store(empty, ReadingContext(true));
    ParameterSetFixture fresh;
    for (size_t i = 0; i < set.All().size(); ++i)
        EXPECT_EQ(set.All()[i]->GetNormalizedValue(), fresh.All()[i]->GetNormalizedValue()) << i;
}

TEST(ParameterStore, OlderDocumentsUseTheLongNames) {
    ParameterSetFixture set;
    KXmlNode node(KString("P"));
    node.SetAttribute("parameterTypeEnum", Text("Notch"));
    node.SetAttribute("parameterSlope", Double(2.0));
    node.SetAttribute("parameterGain", Double(6.0));
    node.SetAttribute("#Count", Double(50.0));  // not read without the mark
    set.Store(node, ReadingContext(false));
    EXPECT_EQ(set.byName.Value().Get(), 3);
    EXPECT_EQ(set.byIndex.Value().Get(), 2);
    EXPECT_EQ(set.gain.Value().Get(), 6.0);
    EXPECT_EQ(set.integer.Value().Get(), 5);
}

TEST(ParameterStore, ListNamesThatNoLongerExistLoadItemZero) {
    ParameterSetFixture set;
    set.byName.SetNormalizedValue(1.0);
    KXmlNode node(KString("P"));
    node.SetAttribute("#Type", Text("Bell"));
    set.Store(node, ReadingContext(true));
    EXPECT_EQ(set.byName.Value().Get(), 0);
}

TEST(ParameterStore, OutsideInputIsClampedNeverNaN) {
    struct Case {
        double stored, expected;
    } cases[] = {{1e300, 24.0},
                 {-1e300, -24.0},
                 {std::numeric_limits<double>::infinity(), 24.0},
                 {std::numeric_limits<double>::quiet_NaN(), 0.0},
                 {3.0, 3.0}};
    for (const Case& c : cases) {
        ParameterSetFixture set;
        KXmlNode node(KString("P"));
        node.SetAttribute("#Gain", Double(c.stored));
        set.Store(node, ReadingContext(true));
        EXPECT_EQ(set.gain.Value().Get(), c.expected) << c.stored;
        EXPECT_EQ(set.gain.GetProcessingValue(), c.expected) << c.stored;
    }
    ParameterSetFixture set;
    KXmlNode node(KString("P"));
    node.SetAttribute("#Count", Text("999999"));
    node.SetAttribute("#Slope", Double(-4.0));
    node.SetAttribute("#Freq", Double(std::numeric_limits<double>::quiet_NaN()));
    set.Store(node, ReadingContext(true));
    EXPECT_EQ(set.integer.Value().Get(), 100);
    EXPECT_EQ(set.byIndex.Value().Get(), 0);
    EXPECT_EQ(set.frequency.Value().Get(), 440.0);
}

TEST(ParameterStore, LogStoredFrequencyReadsBackExactly) {
    ParameterSetFixture set;
    set.frequency.SetNormalizedValue(0.0);
    KXmlNode node(KString("P"));
    set.Store(node, WritingContext());
    ASSERT_TRUE(node.HasAttribute("#Freq"));
    EXPECT_NEAR(node.GetAttribute().GetDouble(), 1.3010299956639813, 1e-15);
    ParameterSetFixture back;
    back.Store(node, ReadingContext(true));
    EXPECT_EQ(back.frequency.Value().Get(), 20.0);
}

TEST(ParameterStore, PersistenceAndPresetRules) {
    KParameterDoubleOf<KValueDouble> hidden(0.0, 0.0, 1.0);
    hidden.Define(nullptr, "Hidden", "~", "");
    hidden.SetNormalizedValue(0.5);
    KParameterDoubleOf<KValueDouble> stateOnly(0.0, 0.0, 1.0);
    stateOnly.Define(nullptr, "State", "State", "");
    stateOnly.SetFlagC(KParameter::kInPresets, false);
    stateOnly.SetNormalizedValue(0.5);
    KXmlNode state(KString("P"));
    hidden.Store(state, WritingContext(), true);
    stateOnly.Store(state, WritingContext(), false);
    EXPECT_EQ(state.Attributes().Count(), 1);
    KXmlNode preset(KString("P"));
    preset.SetFlags(KXmlNode::kFlagPreset);
    stateOnly.Store(preset, WritingContext(), false);
    EXPECT_EQ(preset.Attributes().Count(), 0);
    stateOnly.SetNormalizedValue(0.25);
    stateOnly.Store(state, ReadingContext(true), false);
    EXPECT_EQ(stateOnly.Value().Get(), 0.5);
    stateOnly.Store(preset, ReadingContext(true), false);
    EXPECT_EQ(stateOnly.Value().Get(), 0.5);
}

TEST(ParameterStore, OnOffNeverWritesAModulationChild) {
    KParameterBool p;
    p.Define(nullptr, "On", "On", "", false, 0, false);
    p.SetOwnedObject(std::make_unique<DepthAttachment>());
    p.SetNormalizedValue(1.0);
    KXmlNode node(KString("P"));
    p.Store(node, WritingContext(), true);
    EXPECT_EQ(node.GetChildCount(), 0);
    ASSERT_TRUE(node.HasAttribute("#On"));
    EXPECT_EQ(node.GetAttribute().GetType(), KVariant::TypeInt8);
}

TEST(StoreAs, OnOffIntegerAndContinuous) {
    KParameterBool flag;
    flag.Define(nullptr, "F", "F", "", true, 0, false);
    KXmlNode node(KString("S"));
    *const_cast<uint8_t*>(flag.ValuePointer()) = 2;
    flag.StoreAs(node, WritingContext(), "Flag", true);
    EXPECT_FALSE(node.HasAttribute("Flag"));
    flag.Set(false);
    flag.StoreAs(node, WritingContext(), "Flag", true);
    ASSERT_TRUE(node.HasAttribute("Flag"));
    EXPECT_EQ(node.GetAttribute().GetInteger(), 0);
    KXmlNode empty(KString("S"));
    flag.StoreAs(empty, ReadingContext(), "Flag", true);
    EXPECT_TRUE(flag.Get());

    KParameterDoubleOf<KValueDouble> value(0.2000000001, 0.0, 1.0);
    KXmlNode doubles(KString("S"));
    value.StoreAs(doubles, WritingContext(), "Value", 0.2);
    EXPECT_EQ(doubles.Attributes().Count(), 0);
    struct Case {
        bool present;
        double stored, defaultValue, expected;
    } cases[] = {{true, 1.5, 0.0, 1.0},
                 {true, -3.0, 0.0, 0.0},
                 {false, 0.0, 2.0, 1.0},
                 {true, std::numeric_limits<double>::quiet_NaN(), 0.5, 0.5}};
    for (const Case& c : cases) {
        KXmlNode in(KString("S"));
        if (c.present) in.SetAttribute("Value", Double(c.stored));
        value.StoreAs(in, ReadingContext(), "Value", c.defaultValue);
        EXPECT_EQ(value.Value().Get(), c.expected) << c.stored;
        EXPECT_EQ(value.GetProcessingValue(), c.expected) << c.stored;
    }

    KParameterInt steps(1, 1, 1000);
    KXmlNode ints(KString("S"));
    ints.SetAttribute("StepCount", Double(5000.0));
    steps.StoreAs(ints, ReadingContext(), "StepCount", 1);
    EXPECT_EQ(steps.Value().Get(), 1000);
    steps.StoreAs(ints, WritingContext(), "StepCount", 1);
    EXPECT_EQ(ints.GetAttribute().GetInteger(), 1000);
}

}  // namespace
