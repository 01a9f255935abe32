// The texts of a multiparameter's "Value" parameter are its value texts: the
// host's display, typed input and the list items of a list-style control.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/MultiParameterTestSupport.h"

TEST(MultiParameterValueParameter, HostTextsAreTheValueTexts) {
    struct Case {
        std::vector<const char*> banks;  // empty: a plain multiparameter
        int32_t valueMode;
        double x;
        const char* text;
    };
    const Case cases[] = {
        {{"100 Hz", "1000 Hz"}, 5, 0.5, "550.0 Hz"},
        {{"+3 dB", "+9 dB"}, 5, 0.5, "+6.00 dB"},
        {{"A", "B", "C"}, 4, 0.25, "50% A, 50% B"},
        {{}, 1, 0.0, "-100.0%"},
    };
    for (const Case& c : cases) {
        FakeSectionHost host(1, 0);
        KMultiParameter& mp = host.Mp(0);
        if (c.banks.empty())
            mp.SetValueMode(c.valueMode);
        else
            MakeBanks(mp, c.banks, c.valueMode);
        KMultiParameterValue& value = mp.Value();
        EXPECT_EQ(value.FormatValue(c.x).ToUtf8(), c.text) << c.text;
        EXPECT_EQ(value.FormatValue(c.x).ToUtf8(), mp.GetValueText(c.x).ToUtf8());
        value.Value().Set(c.x);
        EXPECT_EQ(value.GetText().ToUtf8(), c.text);
        EXPECT_DOUBLE_EQ(value.ParseText(KString::FromUtf8(c.text)), mp.ParseValueText(KString::FromUtf8(c.text)));
    }
}

TEST(MultiParameterValueParameter, TypedTextMovesTheValueOnlyWhenItDiffers) {
    FakeSectionHost host(1, 0);
    KMultiParameter& mp = host.Mp(0);
    MakeBanks(mp, {"Soft", "Medium", "Hard"}, 3);
    KValueMultiParameter& value = mp.Value().Value();
    EXPECT_TRUE(value.SetText(KString("Hard")));
    EXPECT_DOUBLE_EQ(value.Get(), 1.0);
    EXPECT_FALSE(value.SetText(KString("hard")));
    EXPECT_TRUE(value.SetText(KString("med")));
    EXPECT_DOUBLE_EQ(value.Get(), 0.5);
    mp.SetMode(KMultiParameterMode::Normal);
    mp.SetValueMode(1);
    // Parsed beyond the range, the value stays inside it.
    EXPECT_TRUE(value.SetText(KString("-300")));
    EXPECT_DOUBLE_EQ(value.Get(), 0.0);
}

TEST(MultiParameterValueParameter, ListItemsAreTheValueTextsOfTheSteps) {
    FakeSectionHost host(1, 0);
    KMultiParameter& mp = host.Mp(0);
    mp.SetValueMode(1);
    mp.StepCount().Value().Set(5);
    mp.Refresh();
    const KValueLabelList& list = mp.CreateListItems();
    ASSERT_EQ(mp.GetItemLabels().size(), 5u);
    for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(list.Label(i).ToUtf8(), mp.GetValueText(i / 4.0).ToUtf8()) << i;
    EXPECT_EQ(list.Label(0).ToUtf8(), "-100.0%");
    EXPECT_EQ(list.Label(4).ToUtf8(), "+100.0%");
}
