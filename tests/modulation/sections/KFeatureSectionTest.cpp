#include <gtest/gtest.h>

#include "io/codecs/KVariant.h"
#include "io/xml/KXmlName.h"
#include "io/xml/KXmlNode.h"
#include "support/MultiParameterTestSupport.h"

TEST(FeatureSectionPreset, SaveLoadRoundTrip) {
    FakeSectionHost host(1, 2);
    KMultiParameter& mp = host.Mp(0);
    host.Link(0, "T0");
    host.Link(0, "T1").SetInvert(true);
    KXmlNode node(KString("preset"));
    EXPECT_TRUE(mp.SavePreset(node));
    mp.DeleteLinks();
    EXPECT_EQ(mp.GetLinkCount(), 0);
    EXPECT_TRUE(mp.LoadPreset(node));
    ASSERT_EQ(mp.GetLinkCount(), 2);
    EXPECT_EQ(mp.GetMultiLink(1).GetTargetIndex(), 2);
    EXPECT_TRUE(mp.GetMultiLink(1).GetInvert());
    EXPECT_EQ(host.logClears, 1);
    EXPECT_EQ(host.logShows, 1);
}

TEST(FeatureSectionPreset, FailedLoadKeepsTheLinksAndAnswersFalse) {
    FakeSectionHost host(1, 2);
    KMultiParameter& mp = host.Mp(0);
    host.Link(0, "T0");
    host.Link(0, "T1");
    KXmlNode node(KString("preset"));
    ASSERT_TRUE(mp.SavePreset(node));
    // The second link's expression does not compile: reading it throws.
    KXmlNode* second = node.GetFirstChild()->GetNextSibling();
    ASSERT_NE(second, nullptr);
    KVariant text;
    text.SetText(KString("max+1"));
    second->SetAttribute(KXmlName("ParameterExpression"), text);
    KVariant on;
    on.SetBool(true);
    second->SetAttribute(KXmlName("ParameterExpressionEnabled"), on);
    KFeatureSection& section = mp;
    mp.DeleteLinks();
    host.Link(0, "T1");
    const int shows = host.logShows;
    EXPECT_FALSE(section.LoadPreset(node));
    EXPECT_EQ(host.logShows, shows + 1);  // the log is shown after a failed load too
    ASSERT_EQ(mp.GetLinkCount(), 1);
    EXPECT_EQ(mp.GetMultiLink(0).GetTargetIndex(), 2);
}

TEST(FeatureSectionPreset, BanksAndMeterLinksKeepTheirBankValues) {
    for (KMultiParameterMode mode : {KMultiParameterMode::Banks, KMultiParameterMode::Meter}) {
        FakeSectionHost host(1, 1);
        KMultiParameter& mp = host.Mp(0);
        mp.SetMode(mode);
        mp.SetBankCount(3);
        MultiParameterLink& link = host.Link(0, "T0");
        const double banks[] = {0.1, 0.6, 0.9};
        for (int32_t i = 0; i < 3; ++i) link.SetBankValue(i, banks[i]);
        link.SetInterpolate(false);
        KXmlNode node(KString("preset"));
        ASSERT_TRUE(mp.SavePreset(node));

        FakeSectionHost other(1, 1);
        KMultiParameter& back = other.Mp(0);
        back.SetMode(mode);
        back.SetBankCount(3);
        ASSERT_TRUE(back.LoadPreset(node));
        ASSERT_EQ(back.GetLinkCount(), 1);
        for (int32_t i = 0; i < 3; ++i)
            EXPECT_DOUBLE_EQ(back.GetMultiLink(0).GetBankValue(i), banks[i]) << static_cast<int>(mode) << " " << i;
        EXPECT_FALSE(back.GetMultiLink(0).GetInterpolate());
    }
}
