#include <gtest/gtest.h>

#include "core/text/formatting/KColorText.h"
#include "dsp/dynamics/KGraphAreas.h"
#include "io/codecs/KVariant.h"
#include "io/xml/KXmlNode.h"

namespace {

KStoreContext Writing() {
    KStoreContext c;
    c.flags = 1;
    return c;
}

TEST(KGraphAreas, NewObjectWritesOnlyMaximizeRowsAndAnEmptyElementReadsDefaults) {
    KGraphAreas areas;
    KXmlNode node;
    areas.Store(node, Writing());
    EXPECT_EQ(node.Attributes().Count(), 1);
    ASSERT_TRUE(node.HasAttribute("MaximizeRows"));
    EXPECT_EQ(node.GetAttribute().GetInteger(), 1);

    KXmlNode empty;
    areas.rowHeight = 7;
    areas.alpha = 0.1;
    areas.areas.push_back(std::make_unique<KGraphArea>());
    areas.Store(empty, KStoreContext());
    EXPECT_TRUE(areas.areas.empty());
    EXPECT_EQ(areas.rowHeight, 20);
    EXPECT_EQ(areas.maximizeRows, 0);
    EXPECT_EQ(areas.alpha, 0.5);
    EXPECT_EQ(areas.borderAlpha, 1.0);
}

TEST(KGraphAreas, AreasRoundTripAndColoursParse) {
    KGraphAreas areas;
    auto a = std::make_unique<KGraphArea>();
    a->maximum.value = 3.5;
    a->name = KString::FromLatin1("Low");
    a->row = 2;
    areas.areas.push_back(std::move(a));
    KXmlNode node;
    areas.Store(node, Writing());
    KXmlNode* item = node.FindSubItem(KString::FromLatin1("Item"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->FindSubItem(KString::FromLatin1("Min"))->Attributes().Count(), 0);  // default: empty
    ASSERT_TRUE(item->HasAttribute("Color"));
    EXPECT_EQ(item->GetAttribute().GetString().ToUtf8(), "FF000064");

    KGraphAreas back;
    back.Store(node, KStoreContext());
    ASSERT_EQ(back.areas.size(), 1u);
    EXPECT_NEAR(back.areas[0]->maximum.value, 3.5, 1e-10);
    EXPECT_EQ(back.areas[0]->row, 2);
    EXPECT_EQ(back.areas[0]->color, 0x64FF0000u);
    EXPECT_EQ(back.areas[0]->name.ToUtf8(), "Low");
    EXPECT_EQ(back.maximizeRows, 1);

    EXPECT_EQ(ColorFromHex(KString::FromLatin1("00FF00")), 0xFF00FF00u);
    EXPECT_EQ(ColorFromHex(KString::FromLatin1("00FF0080")), 0x8000FF00u);
    EXPECT_EQ(ColorFromHex(KString()), 0xFF000000u);

    // An item without attributes: new-area values, opaque black.
    KXmlNode bare;
    bare.AddSubItem(KString::FromLatin1("item"));
    back.Store(bare, KStoreContext());
    ASSERT_EQ(back.areas.size(), 1u);
    EXPECT_EQ(back.areas[0]->color, 0xFF000000u);
    EXPECT_EQ(back.areas[0]->enabled, 1);
    EXPECT_EQ(back.areas[0]->name.ToUtf8(), "Undefined");
    EXPECT_DOUBLE_EQ(back.areas[0]->minimum.value, 2.6434526764861874);
}

}  // namespace
