#include <set>

#include <gtest/gtest.h>

#include "dsp/eq/band/KEqBandDynamics.h"
#include "support/ParameterTestSupport.h"
#include "support/XmlAttributeNames.h"
#include "support/XmlTestSupport.h"

using xmltest::AttributeText;

TEST(KEqBandDynamics, ResetRecordWritesOnlyItsShape) {
    KEqBandDynamics d;
    d.Reset(KEqBandDynamics::kDefaultWidth);
    KXmlNode node(KString("point"));
    d.Store(node, WritingContext(), KEqBandDynamics::kDefaultWidth);
    EXPECT_EQ(AttributeNames(node), "Dynamics.Shape");
    EXPECT_EQ(AttributeText(node, "Dynamics.Shape"), "Squared");
    EXPECT_EQ(node.GetChildCount(), 0);

    KXmlNode empty(KString("point"));
    d.Store(empty, ReadingContext(), KEqBandDynamics::kDefaultWidth);
    EXPECT_EQ(d.shape, 0);
    EXPECT_EQ(d.enabled, 1);
    EXPECT_EQ(d.rmsLength, 0.002);
}

TEST(KEqBandDynamics, KeywordsFallBackByField) {
    struct Case {
        const char* mode;
        const char* shape;
        int32_t modeIndex;
        int32_t shapeIndex;
    };
    const Case cases[] = {{"", "", 0, 1},
                          {"nonsense", "nonsense", 0, 1},
                          {"entire SPECTRUM", "squared", 2, 1},
                          {"Filtered", "logarithmic", 1, 2}};
    for (const Case& c : cases) {
        KXmlNode node(KString("point"));
        node.SetAttribute("Dynamics.Mode", xmltest::Text(c.mode));
        node.SetAttribute("Dynamics.Shape", xmltest::Text(c.shape));
        KEqBandDynamics d;
        d.Store(node, ReadingContext(), KEqBandDynamics::kDefaultWidth);
        EXPECT_EQ(d.mode, c.modeIndex) << c.mode;
        EXPECT_EQ(d.shape, c.shapeIndex) << c.shape;
    }
}

TEST(KEqBandDynamics, GridCellNamesStayApart) {
    EXPECT_EQ(KEqBandDynamics::LinkGridName(0, 1).ToUtf8(), "LinkGrid01");
    EXPECT_EQ(KEqBandDynamics::LinkGridName(1, 0).ToUtf8(), "LinkGrid10");
    EXPECT_EQ(KEqBandDynamics::LinkGridName(9, 9).ToUtf8(), "LinkGrid99");
    EXPECT_NE(KEqBandDynamics::LinkGridName(1, 10).ToUtf8(), KEqBandDynamics::LinkGridName(11, 0).ToUtf8());
    // Every name of a 16 x 16 grid is distinct.
    std::set<std::string> names;
    for (int32_t r = 0; r < 16; ++r)
        for (int32_t c = 0; c < 16; ++c) names.insert(KEqBandDynamics::LinkGridName(r, c).ToUtf8());
    EXPECT_EQ(names.size(), 256u);
}

TEST(KEqBandDynamics, GridRoundTripsAtItsSize) {
    KEqBandDynamics d;
    d.ResizeLinkGrid(12);
    ASSERT_EQ(d.LinkGridSize(), 12);
    EXPECT_EQ(d.linkGrid[11][11], 1.0f);  // new cells are fully linked
    d.linkGridEnabled = 1;
    d.linkGrid[1][0] = 0.5f;
    d.linkGrid[1][10] = 0.25f;
    d.linkGrid[11][0] = 0.75f;
    KXmlNode node(KString("point"));
    d.Store(node, WritingContext(), KEqBandDynamics::kDefaultWidth);
    ASSERT_TRUE(node.HasAttribute("LinkGrid10"));
    EXPECT_EQ(node.GetAttribute().GetFloat(), 0.5f);

    KEqBandDynamics read;
    read.ResizeLinkGrid(12);
    read.Store(node, ReadingContext(), KEqBandDynamics::kDefaultWidth);
    EXPECT_EQ(read.linkGrid[1][0], 0.5f);
    EXPECT_EQ(read.linkGrid[1][10], 0.25f);
    EXPECT_EQ(read.linkGrid[11][0], 0.75f);
    EXPECT_EQ(read.linkGrid[5][5], 1.0f);
}

TEST(KEqBandDynamics, GainShapeGroupOnlyWhileEnabled) {
    KXmlNode node(KString("point"));
    node.SetAttribute("Dynamics.GainShapeShift", xmltest::Text("0.5"));
    KEqBandDynamics d;
    d.gainShapeShift = 0.25;
    d.Store(node, ReadingContext(), KEqBandDynamics::kDefaultWidth);
    EXPECT_EQ(d.gainShapeShift, 0.25);
    EXPECT_EQ(node.GetChildCount(), 0);

    node.SetAttribute("Dynamics.GainShapeEnabled", xmltest::Text("1"));
    d.Store(node, ReadingContext(), KEqBandDynamics::kDefaultWidth);
    EXPECT_EQ(d.gainShapeShift, 0.5);
    EXPECT_EQ(node.GetChildCount(), 1);  // the curve's node is appended
    EXPECT_EQ(d.dynamicGainShape.GetPointCount(), 2);
}

TEST(KEqBandDynamics, EdgeWidthAgainstTheGivenDefault) {
    KEqBandDynamics d;
    d.highPassQ = KEqBandDynamics::kDefaultWidth + 1e-11;
    d.lowPassQ = 0.9;
    KXmlNode node(KString("point"));
    d.Store(node, WritingContext(), KEqBandDynamics::kDefaultWidth);
    EXPECT_FALSE(node.HasAttribute("Dynamics.HighPassQ"));
    EXPECT_TRUE(node.HasAttribute("Dynamics.LowPassQ"));
}
