#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "core/errors/KException.h"
#include "io/codecs/KVariant.h"
#include "io/xml/KXmlName.h"
#include "io/xml/KXmlNode.h"
#include "modulation/links/MultiParameterLink.h"
#include "plugin/parameters/kinds/KParameterDoubleOf.h"
#include "support/AttributeSetters.h"
#include "support/LinkTestSupport.h"
#include "support/ParameterTestSupport.h"

namespace {

using testsupport::SetNumber;
using testsupport::SetText;

std::set<std::string> LinkAttributeNames(const KXmlNode& node) {
    std::set<std::string> names;
    for (const KXmlAttribute* a = node.Attributes().First(); a != nullptr; a = a->next)
        names.insert(a->name.Text().ToUtf8());
    return names;
}

class LinkStoreTest : public ::testing::Test {
protected:
    LinkStoreTest() {
        gain.SetIdentifier(KString("Gain"));
        freq.SetIdentifier(KString("Freq"));
        host.parameters = {&gain, &freq};
    }

    FakeLinkHost host;
    KParameterDoubleOf<KValueDouble> gain{0.0, -20.0, 20.0};
    KParameterDoubleOf<KValueDouble> freq{100.0, 20.0, 20000.0};
};

TEST_F(LinkStoreTest, ADefaultLinkWritesOnlyItsNameAndRangeMode) {
    KXmlNode in(KString("Parameter"));
    SetText(in, "ParameterName", "Gain");
    ParameterLink link(&host);
    link.Store(in, ReadingContext());
    EXPECT_EQ(link.GetTargetIndex(), 0);
    EXPECT_EQ(link.GetRangeMode(), 0);  // absent reads 0
    EXPECT_DOUBLE_EQ(link.GetValue(), 0.5);
    KXmlNode out(KString("Parameter"));
    link.Store(out, WritingContext());
    EXPECT_EQ(LinkAttributeNames(out), (std::set<std::string>{"ParameterName", "FullRange"}));
    // "X" is the default expression text too.
    link.SetExpressionText(KString("X"));
    KXmlNode again(KString("Parameter"));
    link.Store(again, WritingContext());
    EXPECT_EQ(LinkAttributeNames(again), (std::set<std::string>{"ParameterName", "FullRange"}));
    // A new link starts at Value 0 and range mode 4.
    ParameterLink fresh(&host);
    fresh.SetParameterName(KString("Freq"));
    KXmlNode freshOut(KString("Parameter"));
    fresh.Store(freshOut, WritingContext());
    EXPECT_EQ(LinkAttributeNames(freshOut), (std::set<std::string>{"ParameterName", "Value", "FullRange"}));
    ASSERT_TRUE(freshOut.HasAttribute(KXmlName("FullRange")));
    EXPECT_EQ(freshOut.GetAttribute().GetInteger(), 4);
}

TEST_F(LinkStoreTest, AnEmptyNameLoadsADisabledLinkAndReadsNothingElse) {
    KXmlNode in(KString("Parameter"));
    SetText(in, "ParameterName", "");
    SetNumber(in, "Value", 0.9);
    SetText(in, "ParameterExpression", "x/2");
    SetNumber(in, "ParameterExpressionEnabled", 1);
    ParameterLink link(&host);
    link.SetTargetIndex(1);
    link.Store(in, ReadingContext());
    EXPECT_FALSE(link.IsEnabled());
    EXPECT_EQ(link.GetTargetIndex(), 0);
    EXPECT_DOUBLE_EQ(link.GetValue(), 0.0);
    EXPECT_EQ(link.GetExpression(), nullptr);
    EXPECT_EQ(host.resolveCalls, 0);
}

TEST_F(LinkStoreTest, EverySettingTravelsAndValuesAreClampedOnTheWayIn) {
    MultiParameterLink link(&host);
    link.SetParameterName(KString("Freq"));
    link.SetName(KString("Cutoff"));
    link.SetValue(0.25);
    link.SetMaxValue(0.75);
    link.SetRange(0.5);
    link.SetRangeMode(2);
    link.SetInvert(true);
    link.SetUseFirstRange(true);
    link.SetExpressionEnabled(true);
    link.SetPostProcess(true);
    link.SetExpressionText(KString("sqrt(x)"));
    link.SetShapeEnabled(true);
    link.Shape().SetLine(1.0, 0.0);
    link.SetEnabled(false);
    KXmlNode node(KString("Parameter"));
    link.Store(node, WritingContext());
    ASSERT_TRUE(node.HasSubItem(KString("Shape")));

    ParameterLink back(&host);
    back.Store(node, ReadingContext());
    EXPECT_FALSE(back.IsEnabled());
    EXPECT_EQ(back.GetTargetIndex(), 1);
    EXPECT_EQ(back.GetName().ToUtf8(), "Cutoff");
    EXPECT_DOUBLE_EQ(back.GetValue(), 0.25);
    EXPECT_DOUBLE_EQ(back.GetMaxValue(), 0.75);
    EXPECT_DOUBLE_EQ(back.GetRange(), 0.5);
    EXPECT_DOUBLE_EQ(back.RangeParameter().GetProcessingValue(), 0.5);
    EXPECT_EQ(back.GetRangeMode(), 2);
    EXPECT_TRUE(back.GetInvert());
    EXPECT_TRUE(back.GetUseFirstRange());
    EXPECT_TRUE(back.IsPostProcess());
    EXPECT_TRUE(back.IsShapeEnabled());
    ASSERT_NE(back.GetExpression(), nullptr);
    // Shape 1 - x, inverted source, range up from 0.25 by 0.5, then sqrt.
    EXPECT_NEAR(back.MapValue(0.0, &back, true), std::sqrt(0.25), 1e-9);
    EXPECT_NEAR(back.MapValue(1.0, &back, true), std::sqrt(0.75), 1e-9);

    SetNumber(node, "Value", 7.0);
    SetNumber(node, "Range", -3.0);
    back.Store(node, ReadingContext());
    EXPECT_DOUBLE_EQ(back.GetValue(), 1.0);
    EXPECT_DOUBLE_EQ(back.GetRange(), 0.0);
}

TEST_F(LinkStoreTest, WithoutAShapeElementShapeEnabledStaysAsItWas) {
    KXmlNode in(KString("Parameter"));
    SetText(in, "ParameterName", "Gain");
    SetNumber(in, "ShapeEnabled", 0);
    SetNumber(in, "ParameterExpressionEnabled", 1);
    SetText(in, "ParameterExpression", "x/2");
    ParameterLink link(&host);
    link.SetShapeEnabled(true);
    link.Store(in, ReadingContext());
    EXPECT_TRUE(link.IsShapeEnabled());
    ASSERT_NE(link.GetExpression(), nullptr);  // compiled all the same
}

TEST_F(LinkStoreTest, ATargetFoundThroughAnOlderNameRewritesTheName) {
    host.olderNames["Band1Gain"] = "Gain";
    KXmlNode in(KString("Parameter"));
    SetText(in, "ParameterName", "Band1Gain");
    ParameterLink link(&host);
    link.Store(in, ReadingContext());
    EXPECT_EQ(link.GetTargetIndex(), 0);
    KXmlNode out(KString("Parameter"));
    link.Store(out, WritingContext());
    ASSERT_TRUE(out.HasAttribute(KXmlName("ParameterName")));
    EXPECT_EQ(out.GetAttribute().GetString().ToUtf8(), "Gain");
    // Unknown names give row -1 and the link stays enabled.
    ParameterLink lost(&host);
    lost.SetParameterName(KString("Nowhere"));
    EXPECT_TRUE(lost.Resolve());
    EXPECT_EQ(lost.GetTargetIndex(), -1);
    EXPECT_TRUE(lost.IsEnabled());
    EXPECT_EQ(lost.GetTarget(), nullptr);
    ParameterLink unnamed(&host);
    EXPECT_FALSE(unnamed.Resolve());
    EXPECT_FALSE(unnamed.IsEnabled());
}

TEST_F(LinkStoreTest, ABadStoredExpressionThrowsAndLeavesTheLinkMappingWithoutIt) {
    KXmlNode in(KString("Parameter"));
    SetText(in, "ParameterName", "Gain");
    SetNumber(in, "FullRange", 4);
    SetNumber(in, "Value", 0.0);
    SetNumber(in, "ParameterExpressionEnabled", 1);
    SetText(in, "ParameterExpression", "2x");
    ParameterLink link(&host);
    EXPECT_THROW(link.Store(in, ReadingContext()), KException);
    EXPECT_EQ(link.GetExpression(), nullptr);
    EXPECT_NEAR(link.MapValue(0.3, &link, true), 0.3, 1e-12);
}

TEST_F(LinkStoreTest, ValueTextsSpeakTheTargetsUnits) {
    ParameterLink link(&host);
    link.SetTargetIndex(0);
    KLinkTargetParameter& value = link.ValueParameter();
    EXPECT_EQ(value.FormatValue(0.75).ToUtf8(), gain.FormatValue(0.75).ToUtf8());
    EXPECT_DOUBLE_EQ(value.ParseText(KString("10")), gain.ParseText(KString("10")));
    link.SetTargetIndex(-1);
    EXPECT_EQ(value.FormatValue(0.5).ToUtf8(), "50.0%");
    EXPECT_DOUBLE_EQ(value.ParseText(KString("25")), 0.25);
    link.SetTargetIndex(5);
    EXPECT_EQ(link.MaxValueParameter().FormatValue(0.5).ToUtf8(), "50.0%");
}

TEST(MultiParameterLinkTest, BanksStartHalfwayAndInterpolate) {
    MultiParameterLink link(nullptr);
    EXPECT_EQ(MultiParameterLink::kBankCount, 129);
    EXPECT_DOUBLE_EQ(link.GetBankValue(0), 0.5);
    EXPECT_DOUBLE_EQ(link.GetBankValue(128), 0.5);
    EXPECT_TRUE(link.GetInterpolate());
    link.SetBankValue(3, 1.5);
    EXPECT_DOUBLE_EQ(link.GetBankValue(3), 1.0);
}

}  // namespace
