#include "gui/description/KValueSignalGeneratorShape.h"

#include <gtest/gtest.h>

namespace {

TEST(KValueSignalGeneratorShape, TextIsTheMixOfTheNeighbouringShapes) {
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {2.25, "75% Sine power 8, 25% Sine power 4"},
        {2.999, "Sine power 4"},  // p rounds to 100
        {3.004, "Sine power 4"},  // p rounds to 0
        {15.0, "Mess"},
        {0.0, "Exponential"},
    };
    for (const Case& c : cases) {
        KValueSignalGeneratorShape value(c.value);
        EXPECT_EQ(value.GetText().ToUtf8(), c.text) << c.value;
    }
    KValueSignalGeneratorShape value(0.0);
    EXPECT_EQ(value.FormatValue(0.5).ToUtf8(), "50% More harmonics, 50% Disharmonics");  // 7.5
}

TEST(KValueSignalGeneratorShape, ClampsTheHolderValueAndStepsByHundredths) {
    double stored = 20.0;
    KValueSignalGeneratorShape bound(&stored);
    EXPECT_EQ(stored, 15.0);
    EXPECT_TRUE(bound.IsChanged());
    EXPECT_EQ(bound.GetText().ToUtf8(), "Mess");
    EXPECT_EQ(bound.GetMin(), 0.0);
    EXPECT_EQ(bound.GetMax(), 15.0);
    EXPECT_EQ(bound.GetInc(), 0.01);
    EXPECT_EQ(bound.GetMaxInc(), 0.1);
    EXPECT_EQ(bound.GetName().ToUtf8(), "value");
    EXPECT_TRUE(bound.GetFormat().IsEmpty());

    KValueSignalGeneratorShape own(5.0);
    EXPECT_EQ(own.GetDefault(), 5.0);
    own.Set(2.344);
    own.Validate();
    EXPECT_NEAR(own.Get(), 2.34, 1e-12);
    own.Set(-3.0);
    own.Validate();
    EXPECT_EQ(own.Get(), 0.0);
}

}  // namespace
