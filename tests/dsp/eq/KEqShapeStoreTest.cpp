#include <gtest/gtest.h>

#include "dsp/eq/KEqShapeProcessor.h"
#include "support/ParameterTestSupport.h"
#include "support/XmlTestSupport.h"

using xmltest::AttributeText;
using xmltest::WriteText;

namespace {

constexpr double kLog20 = 1.3010299956639813;
constexpr double kLog20000 = 4.301029995663981;

void MakeCompressorEq(KEqShapeProcessor& eq, int32_t bands = 5) {
    eq.SetBandCount(bands);
    ResetEqBands(eq, false);
}

std::string StoredText(KEqShapeProcessor& eq) {
    KXmlNode node(KString("Eq"));
    eq.Store(node, WritingContext());
    return WriteText(node);
}

}  // namespace

TEST(KEqShapeLayout, FiveDefaultBands) {
    KEqShapeProcessor eq(KEqVariant::Compressor);
    MakeCompressorEq(eq);
    const double x[] = {1.8010299956639813, 2.3010299956639813, 2.8010299956639813, 3.3010299956639813,
                        3.8010299956639813};
    const int32_t types[] = {4, 0, 0, 0, 5};
    for (int32_t i = 0; i < 5; ++i) {
        EXPECT_DOUBLE_EQ(eq.Band(i).x, x[i]);
        EXPECT_EQ(eq.Band(i).type, types[i]);
        EXPECT_EQ(eq.Band(i).on, i == 2 ? 1 : 0);
        EXPECT_EQ(eq.Band(i).order, 5);
        EXPECT_EQ(eq.Band(i).q, 0.8746168546108438);
        ASSERT_TRUE(eq.Band(i).dynamics);
    }
}

TEST(KEqShapeLayout, OneBandIsBothShelvesAndFourEnableTheMiddle) {
    KEqShapeProcessor one(KEqVariant::Compressor);
    MakeCompressorEq(one, 1);
    EXPECT_EQ(one.Band(0).type, 5);
    EXPECT_EQ(one.Band(0).on, 1);
    KEqShapeProcessor four(KEqVariant::Compressor);
    MakeCompressorEq(four, 4);
    EXPECT_EQ(four.Band(2).on, 1);
    EXPECT_EQ(four.Band(1).on, 0);
}

TEST(KEqShapeStore, DefaultEqNode) {
    KEqShapeProcessor eq(KEqVariant::Compressor);
    MakeCompressorEq(eq);
    KXmlNode node(KString("Eq"));
    node.GetOrAddSubItem(KString("Graph"))->AddSubItem(KString("stale"));
    eq.Store(node, WritingContext());
    const KXmlNode* graph = node.FindSubItem(KString("Graph"));
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->GetChildCount(), 5);
    EXPECT_EQ(graph->CountSubItems(KString("point")), 5);
    EXPECT_EQ(AttributeText(node, "HighPassType"), "HP 12");
    EXPECT_EQ(AttributeText(node, "LowPassType"), "LP 12");
    EXPECT_FALSE(node.HasAttribute("HighPassF"));
    EXPECT_FALSE(node.HasAttribute("LowPassF"));
}

TEST(KEqShapeStore, ReadingClampsAndDisablesMissingBands) {
    KEqShapeProcessor eq(KEqVariant::Compressor);
    MakeCompressorEq(eq);
    KXmlNode node(KString("Eq"));
    KXmlNode* graph = node.AddSubItem(KString("Graph"));
    KXmlNode* p = graph->AddSubItem(KString("POINT"));
    p->SetAttribute("X", xmltest::Text("5.0"));
    p->SetAttribute("Y", xmltest::Text("-30"));
    KXmlNode* q = graph->AddSubItem(KString("point"));
    q->SetAttribute("X", xmltest::Text("nan"));
    q->SetAttribute("Enabled", xmltest::Text("1"));
    node.SetAttribute("HighPassType", xmltest::Text("hp 24"));
    node.SetAttribute("LowPassType", xmltest::Text(""));
    node.SetAttribute("HighPassF", xmltest::Text("nan"));
    node.SetAttribute("LowPassF", xmltest::Text("9"));
    eq.lowPassType = 7;
    eq.Store(node, ReadingContext());
    EXPECT_EQ(eq.Band(0).x, kLog20000);
    EXPECT_EQ(eq.Band(0).y, -24.0);
    EXPECT_EQ(eq.Band(1).x, kLog20);
    EXPECT_EQ(eq.Band(1).on, 1);
    for (int32_t i = 2; i < 5; ++i) EXPECT_EQ(eq.Band(i).on, 0) << i;
    EXPECT_DOUBLE_EQ(eq.Band(3).x, 3.3010299956639813);
    EXPECT_EQ(eq.highPassType, 3);
    EXPECT_EQ(eq.lowPassType, 2);
    EXPECT_EQ(eq.highPassFrequency, kLog20);
    EXPECT_EQ(eq.lowPassFrequency, kLog20000);
}

TEST(KEqShapeStore, GridKeepsTheChannelCountThroughAReload) {
    KEqShapeProcessor eq(KEqVariant::Compressor);
    MakeCompressorEq(eq);
    eq.SetupChannels(4, 48000.0);
    KEqBandDynamics& d = *eq.Band(2).dynamics;
    ASSERT_EQ(d.LinkGridSize(), 4);
    d.linkGridEnabled = 1;
    d.linkGrid[3][2] = 0.5f;
    KXmlNode node(KString("Eq"));
    eq.Store(node, WritingContext());

    KEqShapeProcessor other(KEqVariant::Compressor);
    MakeCompressorEq(other);
    other.SetupChannels(4, 48000.0);
    other.Store(node, ReadingContext());
    for (int32_t b = 0; b < 5; ++b) EXPECT_EQ(other.Band(b).dynamics->LinkGridSize(), 4) << b;
    EXPECT_EQ(other.Band(2).dynamics->linkGrid[3][2], 0.5f);
    EXPECT_EQ(other.Band(2).dynamics->linkGrid[2][3], 1.0f);
}

TEST(KEqShapeStore, SetupWithOneChannelKeepsTwoByTwo) {
    KEqShapeProcessor eq(KEqVariant::Compressor);
    MakeCompressorEq(eq);
    eq.TakeSettingsChanged();
    eq.SetupChannels(1, 44100.0);
    EXPECT_EQ(eq.Band(0).dynamics->LinkGridSize(), 2);
    EXPECT_TRUE(eq.TakeSettingsChanged());
    EXPECT_FALSE(eq.TakeSettingsChanged());
}

TEST(KEqShapeStore, SideChainBandsSurviveSaveAndLoad) {
    KEqShapeProcessor eq;
    MakeCompressorEq(eq, 6);
    KEqBand& b = eq.Band(1);
    b.x = 3.25;
    b.y = -7.5;
    b.q = 0.5;
    b.type = 7;  // HighPass6
    b.order = 2;
    b.on = 1;
    b.harmonicsDepth = 0.25;
    b.channelEnable[0] = 0;
    b.harmonicItems[4] = 0;
    KXmlNode node(KString("SideChainEq"));
    eq.Store(node, WritingContext());

    KEqShapeProcessor read;
    MakeCompressorEq(read, 6);
    read.Store(node, ReadingContext());
    const KEqBand& r = read.Band(1);
    EXPECT_EQ(r.x, 3.25);
    EXPECT_EQ(r.y, -7.5);
    EXPECT_NEAR(r.q, 0.5, 1e-12);
    EXPECT_EQ(r.type, 7);
    EXPECT_EQ(r.order, 2);
    EXPECT_EQ(r.on, 1);
    EXPECT_EQ(r.harmonicsDepth, 0.25);
    EXPECT_EQ(r.channelEnable[0], 0);
    EXPECT_EQ(r.harmonicItems[4], 0);
    EXPECT_EQ(r.smoothedGain, -7.5);
}

TEST(KEqShapeStore, StoreLoadStoreIsIdentityForBothVariants) {
    for (KEqVariant variant : {KEqVariant::Compressor, KEqVariant::SideChain}) {
        KEqShapeProcessor eq(variant);
        MakeCompressorEq(eq, 5);
        eq.SetupChannels(3, 48000.0);
        for (int32_t i = 0; i < 5; ++i) {
            KEqBand& b = eq.Band(i);
            b.on = static_cast<uint8_t>(i % 2);
            b.y = i * 1.5 - 3.0;
            b.q = 0.1 * (i + 1);
            b.type = i + 3;
            b.order = i;
            b.harmonicsSemitones = 7.0;
            b.harmonicsLinear = 1;
            b.mute = i == 4 ? 1 : 0;
            b.harmonicItems[i] = 0;
            if (b.dynamics) {
                b.dynamics->depth = -6.0;
                b.dynamics->mode = 2;
                b.dynamics->linkGridEnabled = 1;
                b.dynamics->linkGrid[2][1] = 0.125f;
                b.dynamics->gainShapeEnabled = 1;
                b.dynamics->gainShapeScale = 2.0;
            }
        }
        eq.autoListen = 1;
        eq.highPassFrequency = 2.0;
        eq.lowPassType = 5;
        const std::string first = StoredText(eq);

        KEqShapeProcessor read(variant);
        MakeCompressorEq(read, 5);
        read.SetupChannels(3, 48000.0);
        KXmlNode node(KString("Eq"));
        xmltest::ParseText(node, first);
        read.Store(node, ReadingContext());
        EXPECT_EQ(StoredText(read), first) << static_cast<int>(variant);
    }
}
