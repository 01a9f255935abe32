#include <gtest/gtest.h>

#include "io/xml/KXmlName.h"
#include "io/xml/KXmlNode.h"
#include "modulation/multiparameters/KNameText.h"
#include "support/MultiParameterTestSupport.h"

TEST(NormalizeNameCase, Table) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {" gain ", "Gain"},     {"GAIN", "Gain"},
        {"dB gain", "Db gain"}, {"x1 FILTER", "X1 filter"},
        {"Low cut", "Low cut"}, {"", ""},
        {" \t ", ""},           {"a", "A"},
        {"-Drive", "-drive"},   {"--drive", "--drive"},
    };
    for (const auto& c : cases) EXPECT_EQ(NormalizeNameCase(KString::FromLatin1(c.in)).ToUtf8(), c.out) << c.in;
}

TEST(MarkupToPlainText, Table) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"a<br/>b", "a\nb"},    {"a<BR />b<br>c", "a\nb\nc"}, {"<b>word</b>", "word"},
        {"a &amp; b", "a & b"}, {"a&nbsp;b", "a b"},          {"x > y", "x  y"},
        {"a < b", "a < b"},
    };
    for (const auto& c : cases) {
        KString text = KString::FromLatin1(c.in);
        MarkupToPlainText(text);
        EXPECT_EQ(text.ToUtf8(), c.out) << c.in;
    }
}

TEST(MultiParameterTexts, GroupNameAndHostName) {
    FakeSectionHost host(3, 0);
    KMultiParameter& mp = host.Mp(2);
    const struct {
        const char* group;
        const char* name;
    } cases[] = {{"Main#Filters", "Filters"}, {"Filters", "Filters"}, {"#", ""}, {"", ""}, {"a#b#c", "b#c"}};
    for (const auto& c : cases) {
        mp.SetGroup(KString::FromLatin1(c.group));
        EXPECT_EQ(mp.GetGroupName().ToUtf8(), c.name) << c.group;
    }
    EXPECT_EQ(mp.Value().GetIdentifier().ToUtf8(), "Param 3");
    EXPECT_EQ(mp.Value().GetNameText().ToUtf8(), "Param 3");
}

TEST(MultiParameterTexts, Labels) {
    FakeSectionHost host(1, 0);
    KMultiParameter& mp = host.Mp(0);
    EXPECT_EQ(mp.GetLabel(true).ToUtf8(), "");
    mp.SetName(KString("*Hidden"));
    EXPECT_EQ(mp.GetLabel(false).ToUtf8(), "");
    EXPECT_EQ(mp.GetLabel(true).ToUtf8(), "*Hidden");
    mp.SetGroup(KString("Main"));
    EXPECT_EQ(mp.GetLabel(true).ToUtf8(), "Main -> *Hidden");
    mp.SetName(KString("Drive"));
    EXPECT_EQ(mp.GetLabel(false).ToUtf8(), "Drive (Main)");
}

TEST(MultiParameterSteps, ModesAndCounts) {
    FakeSectionHost host(1, 0);
    KMultiParameter& mp = host.Mp(0);
    mp.SetMode(KMultiParameterMode::Switch);
    EXPECT_EQ(mp.GetStepCount(), 2);
    EXPECT_FALSE(mp.IsContinuous());
    mp.SetMode(KMultiParameterMode::Banks);
    mp.SetEditorMode(14);
    mp.SetBankCount(5);
    EXPECT_EQ(mp.GetStepCount(), 5);
    mp.SetCyclic(true);
    EXPECT_EQ(mp.GetStepCount(), 6);
    mp.SetMode(KMultiParameterMode::Normal);
    mp.StepCount().Value().Set(2);
    EXPECT_EQ(mp.GetStepCount(), 0);
    EXPECT_TRUE(mp.IsContinuous());
    EXPECT_EQ(mp.StepCount().FormatValue(0.0).ToUtf8(), "Off");
}

TEST(MultiParameterListItems, BankNamesAndOneItemList) {
    FakeSectionHost host(1, 0);
    KMultiParameter& mp = host.Mp(0);
    mp.SetMode(KMultiParameterMode::Banks);
    mp.SetBankCount(3);
    mp.SetBankName(0, KString("Soft"), KString());
    mp.SetBankName(1, KString("Hard"), KString("Harder"));
    KValueLabelList& list = mp.CreateListItems();
    ASSERT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.Label(0).ToUtf8(), "Soft");
    EXPECT_EQ(list.Label(1).ToUtf8(), "Harder");  // the checked name first
    EXPECT_EQ(list.Label(2).ToUtf8(), "");
    EXPECT_DOUBLE_EQ(list.ParseToNormalized(KString("HARDER")), 0.5);
    EXPECT_TRUE(list.SetText(KString("soft")) || list.Get() == 0);
    EXPECT_EQ(list.Get(), 0);
    EXPECT_FALSE(list.SetText(KString("none")));

    mp.ClearListItems();
    mp.SetBankCount(1);
    mp.SetBankName(0, KString("Only"), KString());
    KValueLabelList& one = mp.CreateListItems();
    ASSERT_EQ(one.GetCount(), 1);
    EXPECT_EQ(one.ParseToNormalized(KString("only")), 0.0);  // no division by zero
    EXPECT_EQ(one.Get(), 0);
}

TEST(MultiParameterListItems, UnsteppedValueGivesTwoItems) {
    for (const int steps : {1, 2}) {
        FakeSectionHost host(1, 0);
        KMultiParameter& mp = host.Mp(0);
        mp.StepCount().Value().Set(steps);
        EXPECT_EQ(mp.CreateListItems().GetCount(), 2) << steps;
    }
    FakeSectionHost host(1, 0);
    host.Mp(0).StepCount().Value().Set(5);
    EXPECT_EQ(host.Mp(0).CreateListItems().GetCount(), 5);
}

TEST(MultiParameterTexts, HelpText) {
    FakeSectionHost host(1, 0);
    KMultiParameter& mp = host.Mp(0);
    mp.SetInfo(KString("one\ntwo"));
    EXPECT_EQ(mp.GetHelpText().ToUtf8(), "one<p>two");
    mp.SetInfo(KString("<b>bold</b>\nkept"));
    EXPECT_EQ(mp.GetHelpText().ToUtf8(), "<b>bold</b>\nkept");
    mp.SetEditorMode(31);
    mp.SetInfo(KString("no markup"));
    EXPECT_EQ(mp.GetHelpText().ToUtf8(), "");
}

TEST(MultiParameterPresetValue, SaveLoadAndInUse) {
    FakeSectionHost host(3, 1);
    KMultiParameter& mp = host.Mp(2);
    EXPECT_FALSE(mp.IsInUse());
    host.Link(2, "T0");
    EXPECT_TRUE(mp.IsInUse());
    FakeSectionHost::Automate(mp, 0.25);
    KXmlNode node(KString("preset"));
    mp.SavePresetValue(node, true);
    ASSERT_TRUE(node.HasAttribute(KXmlName(KString("3"))));
    FakeSectionHost::Automate(mp, 0.9);
    std::vector<double> values(3, -1.0);
    mp.LoadPresetValue(node, &values, true);
    EXPECT_DOUBLE_EQ(mp.Value().DoubleValue().Get(), 0.25);
    EXPECT_DOUBLE_EQ(values[2], 0.25);
    EXPECT_DOUBLE_EQ(host.Target(0).Position(), 0.25);

    KXmlNode empty(KString("preset"));
    mp.LoadPresetValue(empty, nullptr, true);  // no attribute: the default
    EXPECT_DOUBLE_EQ(mp.Value().DoubleValue().Get(), 0.5);
    EXPECT_DOUBLE_EQ(host.Target(0).Position(), 0.5);

    const uint8_t locked = 1;
    mp.SetPresetLock(&locked);
    mp.LoadPresetValue(node, nullptr, true);
    EXPECT_DOUBLE_EQ(mp.Value().DoubleValue().Get(), 0.5);
}
