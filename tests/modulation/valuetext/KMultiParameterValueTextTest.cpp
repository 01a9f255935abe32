#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "modulation/valuetext/BankNameMatchScore.h"
#include "modulation/valuetext/InvertCurve.h"
#include "modulation/valuetext/KValueTextFormatter.h"
#include "support/MultiParameterTestSupport.h"

namespace {

std::string Text(KMultiParameter& mp, double x) { return mp.GetValueText(x).ToUtf8(); }

}  // namespace

TEST(MultiParameterValueText, BankForms) {
    struct Case {
        std::vector<const char*> banks;
        int32_t valueMode;
        double x;
        const char* text;
    };
    const Case cases[] = {
        {{"100 Hz", "1000 Hz"}, 5, 0.5, "550.0 Hz"}, {{"100 Hz", "1000 Hz"}, 6, 0.5, "316.2 Hz"},
        {{"+3 dB", "+9 dB"}, 5, 0.5, "+6.00 dB"},    {{"-3 dB", "3 dB"}, 5, 0.5, "0.00 dB"},
        {{"A", "B", "C"}, 4, 0.25, "50% A, 50% B"},  {{"A", "B", "C"}, 4, 0.5, "B"},
        {{"1", "2", "3", "4", "5"}, 7, 0.5, "3.00"}, {{"a", "b", "c", "d", "e"}, 8, 0.5, "3.00 c"},
        {{"a", "b", "c", "d"}, 3, 0.5, "c"},         {{"a", "b", "c", "d"}, 3, 1.0, "d"},
        {{"Soft", "Hard"}, 5, 0.5, "Soft"},  // names that are no numbers
    };
    for (const Case& c : cases) {
        FakeSectionHost host(1, 0);
        MakeBanks(host.Mp(0), c.banks, c.valueMode);
        EXPECT_EQ(Text(host.Mp(0), c.x), c.text) << c.valueMode << " " << c.banks[0];
    }
}

TEST(MultiParameterValueText, CyclicBanksWrap) {
    FakeSectionHost host(1, 0);
    MakeBanks(host.Mp(0), {"a", "b", "c", "d"}, 3);
    host.Mp(0).SetCyclic(true);
    EXPECT_EQ(Text(host.Mp(0), 1.0), "a");
}

TEST(MultiParameterValueText, OffAndSteps) {
    FakeSectionHost host(1, 0);
    KMultiParameter& mp = host.Mp(0);
    const std::string plain = Text(mp, 0.0);
    mp.Settings().minIsOff = true;
    mp.Settings().maxIsOff = true;
    EXPECT_EQ(Text(mp, 0.0), "Off");
    EXPECT_EQ(Text(mp, 1.0), "Off");
    mp.Settings().minIsOff = false;
    mp.Settings().maxIsOff = false;
    EXPECT_EQ(Text(mp, 0.0), plain);
    mp.StepCount().Value().Set(5);
    EXPECT_EQ(mp.GetValueText(0.3), mp.GetValueText(0.25));
    EXPECT_NE(mp.GetValueText(0.3), mp.GetValueText(0.35 + 0.1));
}

TEST(MultiParameterValueText, TemplateFormatter) {
    struct Case {
        const char* tmpl;
        const char* text;
    };
    const Case cases[] = {
        {"Amount {x;percents}", nullptr},  // checked against FormatPercent below
        {"Gain {x", "Missing '}'"},       {"{x;3}", "0.500"},         {"{x*10+0.25;-3}", "5"},
        {"{x/3;12}", "0.1666666667"},     {"{x;nosuchword}", "0.50"}, {"a}b{x*2;0}c", "a}b1c"},
        {"{x;1}{x*4;0}", "0.52"},
    };
    for (const Case& c : cases) {
        FakeSectionHost host(1, 0);
        KMultiParameter& mp = host.Mp(0);
        mp.SetValueMode(9);
        mp.Settings().vmExpression = KString::FromUtf8(c.tmpl);
        const std::string got = Text(mp, 0.5);
        if (c.text == nullptr) {
            EXPECT_EQ(got, "Amount 50.0%");
        } else {
            EXPECT_EQ(got, c.text) << c.tmpl;
        }
    }
}

TEST(MultiParameterValueText, Parsing) {
    FakeSectionHost host(1, 0);
    KMultiParameter& mp = host.Mp(0);
    mp.SetValueMode(1);
    EXPECT_DOUBLE_EQ(mp.ParseValueText(KString("-100")), 0.0);
    EXPECT_DOUBLE_EQ(mp.ParseValueText(KString("100")), 1.0);
    mp.SetValueMode(0);
    EXPECT_DOUBLE_EQ(mp.ParseValueText(KString("25,5")), 0.255);

    MakeBanks(mp, {"Soft", "Medium", "Hard"}, 3);
    EXPECT_DOUBLE_EQ(mp.ParseValueText(KString("Hard")), 1.0);
    EXPECT_DOUBLE_EQ(mp.ParseValueText(KString("med")), 0.5);
    mp.SetValueMode(7);
    EXPECT_DOUBLE_EQ(mp.ParseValueText(KString("2")), 0.5);
    EXPECT_DOUBLE_EQ(mp.ParseValueText(KString("9")), 1.0);

    MakeBanks(mp, {"100 Hz", "1000 Hz"}, 5);
    EXPECT_DOUBLE_EQ(mp.ParseValueText(KString("550")), 0.5);
    mp.SetValueMode(6);
    EXPECT_NEAR(mp.ParseValueText(KString("316.227766")), 0.5, 1e-9);

    mp.SetMode(KMultiParameterMode::Normal);
    mp.SetValueMode(9);
    mp.Settings().vmExpressionToValue = KString("x/200");
    EXPECT_DOUBLE_EQ(mp.ParseValueText(KString("50")), 0.25);
    EXPECT_DOUBLE_EQ(mp.ParseValueText(KString("5000")), 1.0);
    mp.Settings().vmExpressionToValue = KString("x/(");
    EXPECT_DOUBLE_EQ(mp.ParseValueText(KString("50")), 50.0);
}

TEST(MultiParameterValueText, BankNameScores) {
    EXPECT_GT(BankNameMatchScore(KString("Medium"), KString("med")),
              BankNameMatchScore(KString("Soft"), KString("med")));
    EXPECT_GT(BankNameMatchScore(KString("Medium"), KString("med")), 1000 - 10);
    EXPECT_EQ(BankNameMatchScore(KString("Big Room"), KString("rox bix")), 2 + 2);
    EXPECT_EQ(BankNameMatchScore(KString("Soft"), KString("")), 0);
}

TEST(MultiParameterValueText, FormatAndParseShareTheFormatterSafely) {
    // One formatter, two directions from two threads: the variables they
    // share must not leak from one into the other.
    KValueTextFormatter formatter;
    std::atomic<bool> wrong{false};
    std::thread parser([&] {
        for (int i = 0; i < 20000; ++i)
            if (formatter.Parse(KString("x/1000"), KString("500"), 48000.0) != 0.5) wrong = true;
    });
    for (int i = 0; i < 20000; ++i)
        if (formatter.Format(KString("{x;2}"), 0.25, 48000.0).ToUtf8() != "0.25") wrong = true;
    parser.join();
    EXPECT_FALSE(wrong.load());
}

TEST(MultiParameterValueText, InvertCurveFindsThePosition) {
    auto square = [](double y) { return y * y; };
    EXPECT_NEAR(InvertCurve(0.25, 0.0, 1.0, square, 1e-10, 1e-10), 0.5, 1e-9);
    auto falling = [](double y) { return 1.0 - y; };
    EXPECT_NEAR(InvertCurve(0.75, 0.0, 1.0, falling, 1e-10, 1e-10), 0.25, 1e-9);
    // A target the curve never reaches ends at the interval's edge.
    EXPECT_NEAR(InvertCurve(2.0, 0.0, 1.0, square, 1e-10, 1e-10), 1.0, 1e-9);
}

TEST(MultiParameterValueText, NumberOutsideTheInterpolatedBanksReadsAsPercent) {
    FakeSectionHost host(1, 0);
    MakeBanks(host.Mp(0), {"100 Hz", "1000 Hz"}, 5);
    EXPECT_DOUBLE_EQ(host.Mp(0).ParseValueText(KString("50")), 0.5);
}

TEST(MultiParameterValueText, ByFirstParameterLeavesTheExpressionOut) {
    // The text is the target's text for what the link's shape and range
    // give; an expression (here halving the source) has no part in it.
    FakeSectionHost host(1, 1);
    KMultiParameter& mp = host.Mp(0);
    mp.SetValueMode(2);
    MultiParameterLink& link = host.Link(0, "T0");
    link.SetExpressionText(KString("x/2"));
    link.SetExpressionEnabled(true);
    link.CompileExpression(false);
    CountingTarget& target = host.Target(0);
    EXPECT_EQ(Text(mp, 0.5), target.FormatValue(0.5).ToUtf8());
    EXPECT_NEAR(mp.ParseValueText(target.FormatValue(0.8)), 0.8, 1e-6);
}

TEST(MultiParameterValueText, BanksByFirstParameterParseUndoesTheShape) {
    FakeSectionHost host(1, 1);
    KMultiParameter& mp = host.Mp(0);
    MakeBanks(mp, {"a", "b", "c", "d"}, 2);
    MultiParameterLink& link = host.Link(0, "T0");
    for (int32_t i = 0; i < 4; ++i) link.SetBankValue(i, i / 3.0);
    // A falling line: the shape turns 0.25 into 0.75.
    link.Shape().SetLine(1.0, 0.0);
    link.ShapeChanged();
    link.SetShapeEnabled(true);
    // The target shows 0.25, which the shape gives for 0.75: 2.25 banks of 3.
    EXPECT_NEAR(mp.ParseValueText(host.Target(0).FormatValue(0.25)), 0.75, 1e-6);
}
