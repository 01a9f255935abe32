// The ratio value's texts, typed texts and curve, and the tab head's store.
#include "io/xml/KXmlNode.h"
#include "modules/parameters/KParameterRatio.h"
#include "modules/parameters/KParameterTab.h"
#include "plugin/state/KStoreFlags.h"

#include <gtest/gtest.h>

namespace {

// As the processors define it: 1 to 100, default 4.
struct DefinedRatio : KValueRatio {
    DefinedRatio() : KValueRatio(4.0, 1.0, 100.0) { SetDefault(4.0); }
};

}  // namespace

TEST(KValueRatioTest, Texts) {
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {{4.0, "4.00 : 1"}, {1.0, "1.00 : 1"}, {100.0, "Infinity"}, {99.99, "99.99 : 1"}};
    DefinedRatio r;
    for (const Case& c : cases) {
        r.Set(c.value);
        EXPECT_EQ(r.GetText().ToUtf8(), c.text) << c.value;
    }
    // Below 1 (possible with a wider range) the text turns round.
    EXPECT_EQ(KValueRatio::RatioText(0.5).ToUtf8(), "1 : 1.50");
}

TEST(KValueRatioTest, HalfTravelIsOnTheQuarticCurve) {
    DefinedRatio r;
    r.SetNormalized(0.5);
    EXPECT_DOUBLE_EQ(r.Get(), 7.1875);
}

TEST(KValueRatioTest, TypedTexts) {
    struct Case {
        const char* text;
        double value;
    };
    // "1 : 2" reads as 2 - 2 = 0, which the range clamps to 1.
    const Case cases[] = {{"8", 8.0}, {"4.5 : 1", 4.5}, {"1 : 2", 1.0}, {"1000", 100.0}};
    for (const Case& c : cases) {
        DefinedRatio r;
        r.SetText(KString::FromLatin1(c.text));
        EXPECT_NEAR(r.Get(), c.value, 1e-9) << c.text;
    }
}

TEST(KParameterTabTest, PageIsStoredOnlyWhenNotFirst) {
    KParameterTab tab;
    tab.Define(nullptr, KString("Followers"), KString("FollowerTab"), KString());
    KStoreContext writing;
    writing.flags = kStoreFlagWriting;
    {
        KXmlNode node;
        tab.Store(node, writing, false);
        EXPECT_FALSE(node.HasAttribute(KXmlName(KString("#FollowerTabTab"))));
        tab.Store(node, writing, true);
        EXPECT_TRUE(node.HasAttribute(KXmlName(KString("#FollowerTabTab"))));
    }
    KXmlNode node;
    tab.SetSelectedTab(2);
    tab.Store(node, writing, false);
    ASSERT_TRUE(node.HasAttribute(KXmlName(KString("#FollowerTabTab"))));
    EXPECT_EQ(node.GetAttribute().GetInteger(), 2);
    KStoreContext reading;
    reading.flags = 2u;
    KParameterTab back;
    back.Define(nullptr, KString("Followers"), KString("FollowerTab"), KString());
    back.Store(node, reading, false);
    EXPECT_EQ(back.GetSelectedTab(), 2);
    KXmlNode empty;
    back.Store(empty, reading, false);
    EXPECT_EQ(back.GetSelectedTab(), 0);
}

TEST(KParameterTabTest, UnstoredTabWritesNothing) {
    KParameterTab tab;
    tab.Define(nullptr, KString("Processors"), KString("~"), KString());
    tab.SetSelectedTab(3);
    KStoreContext writing;
    writing.flags = kStoreFlagWriting;
    KXmlNode node;
    tab.Store(node, writing, true);
    EXPECT_EQ(node.Attributes().First(), nullptr);
}
