// The follower, processor, equalizer and saturator panels of the dynamics
// engine: which parameters exist, their defaults, steps and texts, and what
// their groups store.
#include "io/codecs/KVariant.h"
#include "io/xml/KXmlNode.h"
#include "modules/dynamics/KVandrel.h"
#include "plugin/state/KStoreFlags.h"
#include "support/TestHostAdapter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

using testsupport::TestHostAdapter;

namespace {

class PanelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto e = std::make_unique<KVandrel>();
        engine = e.get();
        host = std::make_unique<TestHostAdapter>(std::move(e));
        host->Configure(48000.0, 2, 2);
    }
    int32_t IndexOf(const char* key) const {
        for (int32_t i = 0; i < engine->GetParameterCount(); ++i) {
            if (engine->GetParameter(i)->GetIdentifier().ToUtf8() == key) return i;
        }
        return -1;
    }
    KParameter* Find(const char* key) const {
        const int32_t i = IndexOf(key);
        return i < 0 ? nullptr : engine->GetParameter(i);
    }
    KParameterDouble& Double(const char* key) const {
        auto* p = dynamic_cast<KParameterDouble*>(Find(key));
        EXPECT_NE(p, nullptr) << key;
        return *p;
    }
    std::string TextAt(const char* key, double value) const {
        KParameterDouble& p = Double(key);
        p.DoubleValue().Set(value);
        return p.GetText().ToUtf8();
    }
    KVandrel* engine = nullptr;
    std::unique_ptr<TestHostAdapter> host;
};

}  // namespace

TEST_F(PanelsTest, FollowerOneHasNoCombiningStep) {
    EXPECT_EQ(Find("Operation1"), nullptr);
    EXPECT_EQ(Find("Depth1"), nullptr);
    for (const char* key : {"Operation2", "Depth2", "Operation4", "Depth4", "Invert4", "SideChain3"}) {
        EXPECT_NE(Find(key), nullptr) << key;
    }
    // 11 + 3 x 13 follower parameters, one tab and four groups, in one run.
    const int32_t first = IndexOf("FollowerTab");
    const int32_t last = IndexOf("Invert4");
    ASSERT_GE(first, 0);
    EXPECT_EQ(last - first + 1, 1 + 4 + 11 + 3 * 13);
    EXPECT_EQ(Find("FollowerTab")->GetType(), KParameterBase::kForeign);
}

TEST_F(PanelsTest, NewModuleHasOneFollowerWithDefaults) {
    EXPECT_TRUE(engine->Follower(0).group.IsOpen());
    for (int32_t u = 1; u < 4; ++u) EXPECT_FALSE(engine->Follower(u).group.IsOpen());
    EXPECT_TRUE(engine->IsFollowerEnabled(0));
    EXPECT_FALSE(engine->IsFollowerEnabled(1));
    EXPECT_DOUBLE_EQ(Double("Attack1").DoubleValue().Get(), 0.01);
    EXPECT_DOUBLE_EQ(Double("Release1").DoubleValue().Get(), 0.1);
    EXPECT_EQ(Find("ReleaseMode1")->GetText().ToUtf8(), "Manual");
    EXPECT_EQ(Find("RMSLength1")->GetText().ToUtf8(), "Peak");
    EXPECT_DOUBLE_EQ(Double("LinkChannels1").DoubleValue().Get(), 1.0);
    EXPECT_DOUBLE_EQ(Double("Delay1").DoubleValue().Get(), 0.0);
    EXPECT_EQ(Find("Operation2")->GetText().ToUtf8(), "Add");
    EXPECT_EQ(Find("Follower3")->GetNameText().ToUtf8(), "Follower 3");
    EXPECT_EQ(Find("Follower3")->GetShortName().ToUtf8(), "3");
    // Linking and combining take effect without a parameter update.
    EXPECT_FALSE(Find("LinkChannels1")->GetFlagsA() & KParameterBase::kMarksOwnerChanged);
    EXPECT_TRUE(Find("Attack1")->GetFlagsA() & KParameterBase::kMarksOwnerChanged);
}

TEST_F(PanelsTest, Steps) {
    struct Case {
        const char* key;
        double step;
    };
    const Case cases[] = {{"Attack2", 0.0025}, {"Speed1", 0.00249975},    {"LinkChannels3", 0.00025},
                          {"Depth2", 0.00025}, {"Threshold1", 0.0002475}, {"Ratio2", 0.02475},
                          {"Range3", 0.02375}, {"SThreshold0", 0.00025},  {"SEvenHarmonics0", 0.00125},
                          {"SH3L1", 0.0005},   {"SGainIn1", 0.02}};
    for (const Case& c : cases) EXPECT_NEAR(Double(c.key).DoubleValue().GetInc(), c.step, 1e-12) << c.key;
}

TEST_F(PanelsTest, FollowerCollapsedStateIsStored) {
    KStoreContext writing;
    writing.flags = kStoreFlagWriting;
    KXmlNode node;
    for (int32_t u = 0; u < 4; ++u) engine->Follower(u).group.Store(node, writing, false);
    EXPECT_FALSE(node.HasAttribute(KXmlName(KString("#Follower1Collapsed"))));
    EXPECT_FALSE(node.HasAttribute(KXmlName(KString("#Follower2Collapsed"))));
    ASSERT_TRUE(node.HasAttribute(KXmlName(KString("#Follower3Collapsed"))));
    EXPECT_EQ(node.GetAttribute().GetInteger(), 1);
    engine->Follower(3).group.SetCollapsed(false);
    engine->Follower(0).group.SetCollapsed(true);
    KXmlNode again;
    for (int32_t u = 0; u < 4; ++u) engine->Follower(u).group.Store(again, writing, false);
    ASSERT_TRUE(again.HasAttribute(KXmlName(KString("#Follower4Collapsed"))));
    EXPECT_EQ(again.GetAttribute().GetInteger(), 0);
    ASSERT_TRUE(again.HasAttribute(KXmlName(KString("#Follower1Collapsed"))));
    KStoreContext reading;
    reading.flags = 2u;
    engine->Follower(0).group.SetCollapsed(false);
    engine->Follower(3).group.SetCollapsed(true);
    for (int32_t u = 0; u < 4; ++u) engine->Follower(u).group.Store(again, reading, false);
    EXPECT_TRUE(engine->Follower(0).group.IsCollapsed());
    EXPECT_FALSE(engine->Follower(3).group.IsCollapsed());
}

TEST_F(PanelsTest, APresetLeavesTheCollapsedStateAsItIs) {
    KXmlNode preset;
    preset.SetFlags(KXmlNode::kFlagPreset);
    KVariant one;
    one.SetInteger(1);
    preset.SetAttribute(KXmlName(KString("#Follower1Collapsed")), one);
    KStoreContext reading;
    reading.flags = kStoreFlagShortNames;
    for (int32_t u = 0; u < 4; ++u) engine->Follower(u).group.Store(preset, reading, false);
    EXPECT_FALSE(engine->Follower(0).group.IsCollapsed());
    EXPECT_TRUE(engine->Follower(3).group.IsCollapsed());
    preset.SetFlags(0);
    engine->Follower(0).group.Store(preset, reading, false);
    EXPECT_TRUE(engine->Follower(0).group.IsCollapsed());
}

TEST_F(PanelsTest, ProcessorTexts) {
    // The threshold holds the square root of the level: 0.5 is 20 log10(0.25).
    const double t = Double("Threshold1").DoubleValue().Get();
    EXPECT_NEAR(20.0 * std::log10(t * t), -12.0412, 1e-4);
    EXPECT_EQ(Find("Threshold1")->GetText().ToUtf8(), "-12.0 dB");
    EXPECT_EQ(TextAt("Threshold2", 0.01), "-80.0 dB");
    EXPECT_EQ(Find("Ratio1")->GetText().ToUtf8(), "4.00 : 1");
    EXPECT_EQ(Find("Range1")->GetText().ToUtf8(), "Off");
    EXPECT_EQ(TextAt("Range2", 95.0), "+95.00 dB");
    EXPECT_EQ(TextAt("Ratio1", 100.0), "Infinity");
    EXPECT_EQ(TextAt("Ratio1", 99.99), "99.99 : 1");
    EXPECT_TRUE(engine->Processor(0).group.IsOpen());
    EXPECT_FALSE(engine->Processor(1).group.IsOpen());
    EXPECT_EQ(Find("Processors"), nullptr);  // the tab has no key
}

TEST_F(PanelsTest, SaturatorDefaultsAndTexts) {
    EXPECT_FALSE(engine->Saturator(0).group.IsOpen());
    EXPECT_FALSE(engine->Saturator(1).group.IsOpen());
    EXPECT_EQ(Find("SDryWet0")->GetText().ToUtf8(), "20.0%");
    EXPECT_EQ(Find("SMode0")->GetText().ToUtf8(), "Soft 1");
    EXPECT_EQ(Find("SThreshold0")->GetText().ToUtf8(), "silence");
    EXPECT_EQ(Find("SEvenHarmonics0")->GetText().ToUtf8(), "10.0%");
    EXPECT_EQ(TextAt("SEvenHarmonics1", 5.0), "500.0%");
    EXPECT_EQ(TextAt("SH2L0", -1.0), "-100.0%");
    EXPECT_EQ(Find("SDCBlocker0")->GetNormalizedValue(), 1.0);
    EXPECT_EQ(Find("SClip0")->GetNormalizedValue(), 0.0);
    EXPECT_FALSE(engine->Saturator(0).harmonics.IsOpen());
    EXPECT_EQ(Find("Saturator1")->GetNameText().ToUtf8(), "Output saturator");
}

TEST_F(PanelsTest, EqualizerComesBetweenProcessorsAndSaturators) {
    KParameter* eq = Find("Eq");
    ASSERT_NE(eq, nullptr);
    EXPECT_EQ(eq->GetNormalizedValue(), 0.0);
    EXPECT_EQ(Find("EqPre")->GetNormalizedValue(), 0.0);
    const int32_t pre = IndexOf("EqPre");
    const int32_t saturator = IndexOf("Saturator0");
    EXPECT_GT(pre, IndexOf("Inverse4"));
    EXPECT_GT(saturator, pre + 1);  // the band EQ's own parameters sit between
    // The band EQ's shift: +12 semitones doubles every band's frequency.
    KParameterDouble& shift = engine->BandEq().ModuleParameters().Shift();
    EXPECT_EQ(engine->GetParameter(pre + 2), &shift);
}
