#include <cmath>

#include <gtest/gtest.h>

#include "dsp/eq/FormatValue2.h"
#include "dsp/eq/band/KEqBandList.h"
#include "support/ParameterTestSupport.h"
#include "support/XmlTestSupport.h"

TEST(KEqBandList, WritingTwiceKeepsBothSetsAndReadingAppendsOrReplaces) {
    KEqBandList list;
    list.variant = KEqVariant::Compressor;
    for (int i = 0; i < 2; ++i) {
        list.bands.push_back(std::make_unique<KEqBand>(KEqVariant::Compressor));
        list.bands.back()->x = 2.0 + i;
    }
    KXmlNode node(KString("Bands"));
    list.StoreList(node, WritingContext(), "point", false);
    list.StoreList(node, WritingContext(), "point", false);
    node.AddSubItem(KString("other"));
    EXPECT_EQ(node.CountSubItems(KString("point")), 4);

    list.StoreList(node, ReadingContext(), "POINT", false);
    EXPECT_EQ(list.bands.size(), 6u);
    list.StoreList(node, ReadingContext(), "point", true);
    ASSERT_EQ(list.bands.size(), 4u);
    EXPECT_EQ(list.bands[3]->x, 3.0);
    EXPECT_TRUE(list.bands[3]->dynamics);
}

TEST(KEqBandList, GraphStateHoldsPositionsInTheRanges) {
    KEqBandList list;
    KXmlNode node(KString("Graph"));
    KXmlNode* p = node.AddSubItem(KString("point"));
    p->SetAttribute("X", xmltest::Text("5"));
    p->SetAttribute("Y", xmltest::Text("-40"));
    list.StoreGraphState(node, ReadingContext());
    ASSERT_EQ(list.bands.size(), 1u);
    EXPECT_EQ(list.bands[0]->x, 4.301029995663981);
    EXPECT_EQ(list.bands[0]->y, -24.0);

    KXmlNode bad(KString("Graph"));
    bad.AddSubItem(KString("point"));
    bad.AddSubItem(KString("point"))->AddSubItem(KString("Harmonics"))->AddSubItem(KString("Item0"));
    EXPECT_NE(xmltest::MessageOf([&] { list.StoreGraphState(bad, ReadingContext()); }), "");
    EXPECT_EQ(list.bands.size(), 1u);  // the band read before the failure stays
}

TEST(FormatValue2, QTexts) {
    KString text;
    EXPECT_EQ(FormatValue2(text, 0.8746168546108438).ToUtf8(), "0.71");
    EXPECT_EQ(FormatValue2(text, 0.0).ToUtf8(), "20.00");
    EXPECT_EQ(FormatValue2(text, 1.0).ToUtf8(), "0.05");
}
