// The dynamics engine's state: a randomised engine comes back identical
// through every stored form, and the engine's own keys follow their rules.
#include "io/codecs/KVariant.h"
#include "io/streams/KMemoryStream.h"
#include "io/xml/KXmlNode.h"
#include "modules/dynamics/KVandrel.h"
#include "plugin/state/KStoreFlags.h"
#include "support/TestHostAdapter.h"
#include "support/XmlRoundTrip.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>

using testsupport::TestHostAdapter;

namespace {

struct EngineHost {
    EngineHost() {
        auto e = std::make_unique<KVandrel>();
        engine = e.get();
        host = std::make_unique<TestHostAdapter>(std::move(e));
        host->Configure(48000.0, 2, 2);
    }
    void Randomize(uint32_t seed) {
        std::mt19937 random(seed);
        std::uniform_real_distribution<double> position(0.0, 1.0);
        for (int32_t i = 0; i < engine->GetParameterCount(); ++i) {
            KParameter* p = engine->GetParameter(i);
            if (p->SetNormalizedValue(position(random))) p->NotifyChanged(p->GetNormalizedValue());
        }
        engine->SetShapeCollapsed(static_cast<uint8_t>(random() % 2));
        for (int32_t u = 0; u < KVandrel::kUnits; ++u) {
            engine->SetTransformationEnabled(u, random() % 2 == 0, true);
            engine->FollowerSettings(u).attackMode = static_cast<KDetectorStepMode>(random() % 8);
            const double minimum = 20.0 + 100.0 * position(random);
            engine->EditFollowerSideChain(u, [minimum](KSideChainFilter& f) { f.minimumFrequency = minimum; });
        }
    }
    void Write(KXmlNode& node) {
        KStoreContext writing;
        writing.flags = kStoreFlagWriting;
        engine->Store(node, writing);
    }
    void Read(KXmlNode& node) {
        KStoreContext reading;
        reading.flags = 2u;
        engine->Store(node, reading);
    }
    KVandrel* engine;
    std::unique_ptr<TestHostAdapter> host;
};

bool Has(KXmlNode& node, const char* key) { return node.HasAttribute(KXmlName(KString::FromLatin1(key))); }

}  // namespace

TEST(KVandrelStoreTest, RandomEngineRoundTripsThroughEveryForm) {
    for (uint32_t seed : {1u, 2u, 3u}) {
        EngineHost a;
        a.Randomize(seed);
        // The analyzer (fed one input only) writes its "Source" as it stands
        // and holds 0 from then on, as every load gives it: the state is
        // compared from the second save on.
        KXmlNode settle(KString("Vandrel"));
        a.Write(settle);
        KXmlNode first(KString("Vandrel"));
        a.Write(first);
        for (const bool binary : {true, false}) {
            SCOPED_TRACE(binary ? "KBX" : "text");
            KMemoryStream saved;
            if (binary) {
                first.SaveKBX(saved, true);
            } else {
                first.WriteXML(saved, false, false);
            }
            saved.Seek(0, 0);
            KXmlNode loaded;
            loaded.Load(saved);
            EngineHost b;
            b.Read(loaded);
            KXmlNode second(KString("Vandrel"));
            b.Write(second);
            EXPECT_EQ(xmlroundtrip::Difference(first, second, true), "") << seed;
        }
    }
}

TEST(KVandrelStoreTest, ShapeCollapsedIsKeptByPresets) {
    EngineHost h;
    KXmlNode node(KString("Vandrel"));
    h.Write(node);
    EXPECT_FALSE(Has(node, "ShapeCollapsed"));
    h.engine->SetShapeCollapsed(1);
    KXmlNode written(KString("Vandrel"));
    h.Write(written);
    EXPECT_TRUE(Has(written, "ShapeCollapsed"));
    h.Read(node);
    EXPECT_EQ(h.engine->GetShapeCollapsed(), 0);
    h.engine->SetShapeCollapsed(1);
    KXmlNode preset(KString("Vandrel"));
    preset.SetFlags(KXmlNode::kFlagPreset);
    h.Read(preset);
    EXPECT_EQ(h.engine->GetShapeCollapsed(), 1);
}

// The meter display's settings have no editor to show them here, but a
// state that carries them keeps them, unparsed, through a load and a save;
// a display that turns active takes them.
TEST(KVandrelStoreTest, MeterDisplaySettingsSurviveALoadAndASave) {
    EngineHost h;
    KXmlNode node(KString("Vandrel"));
    h.Write(node);
    KXmlNode* meters = node.FindSubItem(KString("KDynamicsMeters2"));
    ASSERT_NE(meters, nullptr);
    KVariant v;
    v.SetDouble(0.02);
    meters->SetAttribute(KXmlName("SecondsPerPixel"), v);
    v.SetDouble(0.5);
    meters->SetAttribute(KXmlName("Guide2"), v);
    h.Read(node);
    EXPECT_DOUBLE_EQ(h.engine->MeterDisplaySettings().secondsPerPixel, KTimeGraphSettings::kDefaultSecondsPerPixel);
    KXmlNode again(KString("Vandrel"));
    h.Write(again);
    KXmlNode* written = again.FindSubItem(KString("KDynamicsMeters2"));
    ASSERT_NE(written, nullptr);
    EXPECT_DOUBLE_EQ(written->GetRequiredAttribute(KXmlName("SecondsPerPixel")).GetDouble(), 0.02);
    EXPECT_DOUBLE_EQ(written->GetRequiredAttribute(KXmlName("Guide2")).GetDouble(), 0.5);
    h.engine->TimeGraph().SetActive(true);
    EXPECT_DOUBLE_EQ(h.engine->MeterDisplaySettings().secondsPerPixel, 0.02);
    EXPECT_DOUBLE_EQ(h.engine->MeterDisplaySettings().guides[2], 0.5);
}

TEST(KVandrelStoreTest, TransformationFlagsAndEmptyCurves) {
    EngineHost h;
    KXmlNode node(KString("Vandrel"));
    h.Write(node);
    KXmlNode* t = node.GetOrAddSubItem(KString("Transformation1"));
    EXPECT_FALSE(Has(*t, "Enabled"));
    h.engine->SetTransformationEnabled(0, false, true);
    h.Read(node);
    EXPECT_FALSE(h.engine->IsTransformationEnabled(0, false));
    // A curve read empty becomes the identity line.
    EXPECT_GT(h.engine->Transformation(0, false).GetPointCount(), 0);
    EXPECT_DOUBLE_EQ(h.engine->Transformation(2, true).GetValueAt(0.5), 0.5);
}

TEST(KVandrelStoreTest, CompactStateLeavesDisabledFollowersOut) {
    EngineHost h;
    h.engine->SetCompactState(true);
    KXmlNode node(KString("Vandrel"));
    h.Write(node);
    bool second = false;
    bool first = false;
    for (const KXmlNode* c = node.GetFirstChild(); c != nullptr; c = c->GetNextSibling()) {
        const std::string name = c->GetName().ToUtf8();
        second = second || name == "Follower2" || name == "Preprocessor2" || name == "Transformation2";
        first = first || name == "Follower1";
    }
    EXPECT_TRUE(first);
    EXPECT_FALSE(second);
}

TEST(KVandrelStoreTest, CustomShapesOnlyForCustomModes) {
    EngineHost h;
    h.engine->FollowerSettings(0).attackMode = KDetectorStepMode::Extreme;
    h.engine->FollowerSettings(1).releaseMode = KDetectorStepMode::Custom;
    KXmlNode node(KString("Vandrel"));
    h.Write(node);
    auto hasChild = [](KXmlNode& parent, const char* name) {
        for (const KXmlNode* c = parent.GetFirstChild(); c != nullptr; c = c->GetNextSibling())
            if (c->GetName().ToUtf8() == name) return true;
        return false;
    };
    EXPECT_FALSE(hasChild(*node.GetOrAddSubItem(KString("Follower1")), "CustomAttackShape"));
    EXPECT_TRUE(hasChild(*node.GetOrAddSubItem(KString("Follower2")), "CustomReleaseShape"));
}

TEST(KVandrelStoreTest, FollowerSectionHoldsItsDetector) {
    EngineHost h;
    h.engine->FollowerSettings(2).attack = 0.25;
    KStoreContext writing;
    writing.flags = kStoreFlagWriting;
    KXmlNode section(KString("Section"));
    EXPECT_TRUE(h.engine->StoreSection(h.engine->Follower(2).group, section, writing));
    EngineHost b;
    KStoreContext reading;
    reading.flags = 2u;
    b.engine->StoreSection(b.engine->Follower(2).group, section, reading);
    EXPECT_DOUBLE_EQ(b.engine->FollowerSettings(2).attack, 0.25);
    EXPECT_DOUBLE_EQ(b.engine->FollowerSettings(1).attack, h.engine->FollowerSettings(1).attack);
}

namespace {

double Value(KParameter& p) { return dynamic_cast<KParameterDouble&>(p).DoubleValue().Get(); }

}  // namespace

TEST(KVandrelStoreTest, TheBandEqsOwnValuesHaveKeysAndRowsOfTheirOwn) {
    EngineHost a;
    KEqModuleParameters& eq = a.engine->BandEq().ModuleParameters();
    KParameter* const own[] = {&eq.DryWet(),      &eq.Shift(),  eq.HighPass(),
                               eq.HighPassType(), eq.LowPass(), eq.LowPassType()};
    const char* const keys[] = {"DepthEq", "ShiftEq", "High-passEq", "HPTypeEq", "Low-passEq", "LPTypeEq"};
    const char* const rows[] = {"Eq - Dry/Wet",        "Eq - Shift",    "Eq - High-pass",
                                "Eq - High-pass type", "Eq - Low-pass", "Eq - Low-pass type"};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(own[i]->GetIdentifier().ToUtf8(), keys[i]);
        const int32_t row = a.engine->FindHostParameterByName(KString::FromLatin1(rows[i]));
        ASSERT_GE(row, 0) << rows[i];
        EXPECT_EQ(&a.engine->GetHostRow(row)->GetParameter(), own[i]) << rows[i];
    }
    // The engine's Dry/Wet and the EQ's come back each as it was.
    KParameter& general = a.engine->General().depth;
    general.SetNormalizedValue(0.3);
    eq.DryWet().SetNormalizedValue(0.8);
    KXmlNode node(KString("Vandrel"));
    a.Write(node);
    EXPECT_TRUE(Has(node, "#Depth"));
    EXPECT_TRUE(Has(node, "#DepthEq"));
    EngineHost b;
    b.Read(node);
    EXPECT_DOUBLE_EQ(Value(b.engine->General().depth), 0.3);
    EXPECT_DOUBLE_EQ(Value(b.engine->BandEq().ModuleParameters().DryWet()), 0.8);
}

TEST(KVandrelStoreTest, EarlierBuildsUnsuffixedEqKeysAreRead) {
    // Earlier builds wrote the EQ's values under "Shift", "High-pass",
    // "Low-pass" and, shared with the engine's Dry/Wet, "Depth".
    auto earlier = [](KXmlNode& node, double depth) {
        KVariant one, d, shift, high, low;
        one.SetInt8(1);
        d.SetDouble(depth);
        shift.SetDouble(3.0);
        high.SetDouble(2.0);
        low.SetDouble(4.0);
        node.SetAttribute(KXmlName(KString("#")), one);
        node.SetAttribute(KXmlName(KString("#Depth")), d);
        node.SetAttribute(KXmlName(KString("#Shift")), shift);
        node.SetAttribute(KXmlName(KString("#High-pass")), high);
        node.SetAttribute(KXmlName(KString("#Low-pass")), low);
    };
    {
        // A whole state: "Depth" is the engine's, the others the EQ's.
        KXmlNode node(KString("Vandrel"));
        earlier(node, 0.3);
        EngineHost b;
        b.Read(node);
        KEqModuleParameters& eq = b.engine->BandEq().ModuleParameters();
        EXPECT_DOUBLE_EQ(Value(b.engine->General().depth), 0.3);
        EXPECT_DOUBLE_EQ(Value(eq.DryWet()), 1.0);
        EXPECT_DOUBLE_EQ(Value(eq.Shift()), 3.0);
        // (A whole state's pass frequencies come from the EQ's own element.)
    }
    {
        // A section of the Eq group alone holds no engine Dry/Wet.
        KXmlNode node(KString("Section"));
        earlier(node, 0.6);
        EngineHost b;
        KStoreContext reading;
        reading.flags = 2u;
        b.engine->StoreSection(b.engine->EqGroup(), node, reading);
        KEqModuleParameters& eq = b.engine->BandEq().ModuleParameters();
        EXPECT_DOUBLE_EQ(Value(eq.DryWet()), 0.6);
        EXPECT_DOUBLE_EQ(Value(b.engine->General().depth), 1.0);
        EXPECT_DOUBLE_EQ(Value(*eq.HighPass()), 2.0);
        EXPECT_DOUBLE_EQ(Value(*eq.LowPass()), 4.0);
    }
    {
        // A suffixed key wins over an unsuffixed one.
        KXmlNode node(KString("Vandrel"));
        earlier(node, 0.3);
        KVariant s;
        s.SetDouble(-5.0);
        node.SetAttribute(KXmlName(KString("#ShiftEq")), s);
        EngineHost b;
        b.Read(node);
        EXPECT_DOUBLE_EQ(Value(b.engine->BandEq().ModuleParameters().Shift()), -5.0);
    }
}

TEST(KVandrelStoreTest, OneFollowersSectionLoadsIntoAnother) {
    // A group preset carries every value of its section under the names
    // without the group's number, defaults included.
    EngineHost h;
    h.engine->Follower(0).attack.DoubleValue().Set(0.003);
    KStoreContext writing;
    writing.flags = kStoreFlagWriting;
    KXmlNode section(KString("Section"));
    ASSERT_TRUE(h.engine->StoreSection(h.engine->Follower(0).group, section, writing));
    EXPECT_TRUE(Has(section, "#Attack"));
    EXPECT_FALSE(Has(section, "#Attack1"));
    EXPECT_TRUE(Has(section, "#Release"));

    EngineHost b;
    b.engine->Follower(1).release.DoubleValue().Set(0.5);
    KStoreContext reading;
    reading.flags = 2u;
    ASSERT_TRUE(b.engine->StoreSection(b.engine->Follower(1).group, section, reading));
    EXPECT_DOUBLE_EQ(b.engine->Follower(1).attack.DoubleValue().Get(), 0.003);
    EXPECT_DOUBLE_EQ(b.engine->Follower(1).release.DoubleValue().Get(), 0.1);
}
