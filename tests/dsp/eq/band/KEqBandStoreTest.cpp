#include <cmath>

#include <gtest/gtest.h>

#include "dsp/eq/KEqBand.h"
#include "support/ParameterTestSupport.h"
#include "support/XmlAttributeNames.h"
#include "support/XmlTestSupport.h"

using xmltest::AttributeText;

TEST(KEqBandStore, WritesTheExampleBand) {
    KEqBand band(KEqVariant::Compressor);
    band.x = 3.0;
    band.y = 6.0;
    band.type = 6;  // LowShelf
    band.channelEnable[1] = 0;
    band.harmonicItems[1] = 0;
    KXmlNode node(KString("point"));
    band.Store(node, WritingContext());
    EXPECT_EQ(AttributeNames(node), "X,Y,type,R,Dynamics.Shape");
    EXPECT_EQ(AttributeText(node, "X"), "3");
    EXPECT_EQ(AttributeText(node, "type"), "LowShelf");
    EXPECT_EQ(AttributeText(node, "R"), "0");
    EXPECT_EQ(AttributeText(node, "Dynamics.Shape"), "Squared");
    ASSERT_EQ(node.GetChildCount(), 1);
    const KXmlNode& harmonics = *node.GetFirstChild();
    EXPECT_EQ(harmonics.GetName().ToUtf8(), "Harmonics");
    EXPECT_EQ(AttributeNames(harmonics), "Item1");
    EXPECT_EQ(AttributeText(harmonics, "Item1"), "0");

    // Read back with the type name in lower case: the same band.
    node.SetAttribute("type", xmltest::Text("lowshelf"));
    KEqBand read(KEqVariant::Compressor);
    read.Store(node, ReadingContext());
    EXPECT_EQ(read.type, 6);
    EXPECT_EQ(read.x, 3.0);
    EXPECT_EQ(read.y, 6.0);
    EXPECT_EQ(read.channelEnable[1], 0);
    EXPECT_EQ(read.harmonicItems[1], 0);
    EXPECT_EQ(read.harmonicItems[2], 1);
    EXPECT_EQ(read.smoothedX, 3.0);
    EXPECT_EQ(read.dynamics->shape, 1);
}

TEST(KEqBandStore, DefaultBandsWriteNothingOfTheirOwn) {
    KEqBand sideChain;
    KXmlNode a(KString("point"));
    sideChain.Store(a, WritingContext());
    EXPECT_EQ(a.Attributes().Count(), 0);
    EXPECT_EQ(a.GetChildCount(), 0);
    KEqBand compressor(KEqVariant::Compressor);
    KXmlNode b(KString("point"));
    compressor.Store(b, WritingContext());
    EXPECT_EQ(AttributeNames(b), "Dynamics.Shape");
}

TEST(KEqBandStore, QReadsAsWidth) {
    struct Case {
        double storedQ;
        double q;
    };
    const Case cases[] = {{30.0, 10.0}, {0.0, 0.05}, {50.0, 0.05}, {2.0, 2.0}, {0.7071, 0.7071}, {20.0, 20.0}};
    for (const Case& c : cases) {
        KXmlNode node(KString("point"));
        KVariant v;
        v.SetDouble(c.storedQ);
        node.SetAttribute("q", v);
        KEqBand band;
        band.Store(node, ReadingContext());
        EXPECT_NEAR(KEqBand::QOfWidth(band.q), c.q, 1e-9) << c.storedQ;
    }
    KEqBand wide;
    wide.q = 1.0;
    KXmlNode node(KString("point"));
    wide.Store(node, WritingContext());
    EXPECT_NEAR(node.HasAttribute("q") ? node.GetAttribute().GetDouble() : -1.0, 0.05, 1e-12);
}

TEST(KEqBandStore, TypeNamesByVariant) {
    struct Case {
        const char* text;
        KEqVariant variant;
        int32_t type;
    };
    const Case cases[] = {{"HIGHPASS", KEqVariant::Compressor, 13}, {"HIGHPASS", KEqVariant::SideChain, 5},
                          {"LowShelfHO", KEqVariant::SideChain, 0}, {"AllPass", KEqVariant::SideChain, 0},
                          {"AllPass", KEqVariant::Compressor, 14},  {"7", KEqVariant::Compressor, 0},
                          {"", KEqVariant::Compressor, 0},          {"HighPass6", KEqVariant::SideChain, 7}};
    for (const Case& c : cases) {
        KXmlNode node(KString("point"));
        node.SetAttribute("type", xmltest::Text(c.text));
        KEqBand band(c.variant);
        band.type = 3;
        band.Store(node, ReadingContext());
        EXPECT_EQ(band.type, c.type) << c.text;
    }
}

TEST(KEqBandStore, OrderDefaultsByVariantAndIsLimitedOnRead) {
    KEqBand sideChain;
    sideChain.order = 5;
    KXmlNode node(KString("point"));
    sideChain.Store(node, WritingContext());
    EXPECT_EQ(AttributeText(node, "Order"), "5");
    KEqBand compressor(KEqVariant::Compressor);
    KXmlNode empty(KString("point"));
    compressor.Store(empty, WritingContext());
    EXPECT_FALSE(empty.HasAttribute("Order"));

    const int32_t stored[] = {-3, 0, 9, 10, 11, 1000000};
    const int32_t expected[] = {0, 0, 9, 10, 10, 10};
    for (size_t i = 0; i < 6; ++i) {
        KXmlNode n(KString("point"));
        n.SetAttribute("Order", xmltest::Int(stored[i]));
        KEqBand band(KEqVariant::Compressor);
        band.Store(n, ReadingContext());
        EXPECT_EQ(band.order, expected[i]) << stored[i];
    }
}

TEST(KEqBandStore, HarmonicItemsFromChildrenAndAttributes) {
    KXmlNode node(KString("point"));
    KXmlNode* h = node.AddSubItem(KString("Harmonics"));
    h->AddSubItem(KString("Item5"))->SetAttribute("value", xmltest::Text("0"));
    h->SetAttribute("Item6", xmltest::Text("false"));
    h->SetAttribute("Item7", xmltest::Text(""));
    KEqBand band;
    for (uint8_t& item : band.harmonicItems) item = 0;
    band.Store(node, ReadingContext());
    EXPECT_EQ(band.harmonicItems[5], 0);
    EXPECT_EQ(band.harmonicItems[6], 1);  // first character is not '0'
    EXPECT_EQ(band.harmonicItems[7], 0);
    EXPECT_EQ(band.harmonicItems[3], 1);  // absent: the default

    // Without a "Harmonics" child the items keep their values.
    KXmlNode bare(KString("point"));
    band.Store(bare, ReadingContext());
    EXPECT_EQ(band.harmonicItems[5], 0);

    KXmlNode bad(KString("point"));
    bad.AddSubItem(KString("Harmonics"))->AddSubItem(KString("Item2"));
    EXPECT_EQ(xmltest::MessageOf([&] { band.Store(bad, ReadingContext()); }),
              "Could not find required attribute (value).");
}

TEST(KEqBandStore, AllItemsOnWritesNoHarmonicsChild) {
    KEqBand band;
    KXmlNode node(KString("point"));
    node.AddSubItem(KString("Harmonics"));
    band.Store(node, WritingContext());
    EXPECT_EQ(node.GetChildCount(), 0);
}
