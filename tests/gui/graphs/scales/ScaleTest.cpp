// Scales: the step rule and the label sets of every builder.
#include "gui/graphs/scales/KScale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

std::string Text(const KScale& scale, int32_t i) { return scale.Label(i).label.GetText().ToUtf8(); }

int32_t Find(const KScale& scale, const char* text) {
    for (int32_t i = 0; i < scale.Count(); ++i)
        if (Text(scale, i) == text) return i;
    return -1;
}

}  // namespace

TEST(ScaleSteps, PeriodsGiveTheirSteps) {
    struct Case {
        int32_t period;
        KScaleSteps steps;
    };
    for (const Case& c :
         {Case{-5, {1, 1, 1}}, Case{0, {1, 1, 1}}, Case{9, {1, 1, 1}}, Case{10, {2, 1, 1}}, Case{12, {2, 1, 1}},
          Case{13, {13, 13, 13}}, Case{16, {2, 1, 1}}, Case{20, {5, 1, 1}}, Case{24, {4, 1, 1}}, Case{40, {8, 1, 1}},
          Case{50, {10, 2, 1}}, Case{60, {20, 5, 1}}, Case{100, {20, 5, 1}}, Case{120, {24, 4, 1}},
          Case{180, {60, 10, 2}}, Case{200, {40, 8, 1}}, Case{1000, {200, 40, 8}}, Case{11, {11, 11, 11}}}) {
        const KScaleSteps s = ChooseScaleSteps(c.period);
        EXPECT_EQ(s, c.steps) << c.period << " gave " << s.major << "," << s.middle << "," << s.label;
    }
}

TEST(Scale, PercentLabelsCoverTheRangeWithLevelsByPeriod) {
    KScale scale;
    scale.BuildIntegerLabels(0, 100, 20);
    ASSERT_EQ(scale.Count(), 101);
    EXPECT_EQ(Text(scale, 0), "0%");
    EXPECT_EQ(Text(scale, 100), "100%");
    for (int32_t v = 0; v <= 100; ++v) {
        const int expected = v % 20 == 0 ? 0 : v % 5 == 0 ? 1 : 2;
        EXPECT_EQ(scale.Label(v).level, expected) << v;
        EXPECT_DOUBLE_EQ(scale.Label(v).position, v / 100.0);
    }
    // A negative start keeps the levels of the values themselves.
    scale.BuildIntegerLabels(-100, 100, 50);
    EXPECT_EQ(scale.Label(Find(scale, "-50%")).level, 0);
    EXPECT_EQ(scale.Label(Find(scale, "-10%")).level, 1);
}

TEST(Scale, CellLabelsNumberTheCellsAndCloseWithAnEmptyMark) {
    KScale scale;
    scale.BuildCellLabels(1, 9, 1);
    ASSERT_EQ(scale.Count(), 9);
    for (int32_t i = 0; i < 8; ++i) {
        EXPECT_EQ(Text(scale, i), std::to_string(i + 1));
        EXPECT_DOUBLE_EQ(scale.Label(i).position, i / 8.0);
    }
    EXPECT_EQ(Text(scale, 8), "");
    EXPECT_EQ(scale.Label(8).position, 1.0);
    EXPECT_EQ(scale.Label(8).level, 0);
}

TEST(Scale, UnitLabelsStartAtTheMultipleTowardZero) {
    KScale scale(-50, 0, 6, KString("dB"));
    ASSERT_GT(scale.Count(), 0);
    EXPECT_EQ(Text(scale, 0), "-48 dB");
    EXPECT_NEAR(scale.Label(0).position, 0.04, 1e-12);
    EXPECT_EQ(Text(scale, scale.Count() - 1), "0 dB");
    // Rebuilding replaces every label.
    scale.BuildUnitLabels(-30, 0, 10, KString());
    EXPECT_EQ(scale.Count(), 31);
    EXPECT_EQ(Text(scale, 0), "-30");
}

TEST(Scale, DegenerateRangesAndPeriodsLeaveTheScaleEmpty) {
    KScale scale(-50, 0, 6, KString("dB"));
    scale.BuildUnitLabels(5, 5, 6, KString("dB"));
    EXPECT_EQ(scale.Count(), 0);
    scale.BuildUnitLabels(-50, 0, 0, KString("dB"));  // no multiples of 0 to start from
    EXPECT_EQ(scale.Count(), 0);
    scale.BuildUnitLabels(-1e300, 0, 6, KString("dB"));
    EXPECT_EQ(scale.Count(), 0);
    scale.BuildIntegerLabels(7, 7, 20);  // a one-point range has no positions
    EXPECT_EQ(scale.Count(), 0);
    scale.BuildCountLabels(3, 3, 1);
    EXPECT_EQ(scale.Count(), 0);
    scale.BuildTimeLabels(0, 1, 0);  // a zero period would never reach the end
    EXPECT_EQ(scale.Count(), 0);
    scale.BuildTimeLabels(1, 1, 0.1);
    EXPECT_EQ(scale.Count(), 0);
    KFrequencyScale none(1000, 1000);
    EXPECT_EQ(none.Count(), 0);
}

TEST(Scale, TimeLabelsInWholeMilliseconds) {
    KScale scale;
    // Beyond 10 s the seconds are written with a comma fraction.
    scale.BuildTimeLabels(0, 20, 1.5);
    const int32_t at = Find(scale, "1,5");
    ASSERT_GE(at, 0);
    EXPECT_NEAR(scale.Label(at).position, 1.5 / 20, 1e-12);
    EXPECT_EQ(scale.Label(at).level, 0);
    EXPECT_EQ(Text(scale, 0), "0 s");
    // Short axes prefer milliseconds; the axis end stretches the positions.
    scale.BuildTimeLabels(0, 2, 0.5, 4);
    const int32_t half = Find(scale, "500ms");
    ASSERT_GE(half, 0);
    EXPECT_NEAR(scale.Label(half).position, 0.125, 1e-12);
    EXPECT_EQ(Text(scale, scale.Count() - 1), "4 s");
    // A period that is not whole milliseconds steps by the period itself.
    scale.BuildTimeLabels(0, 0.001, 0.00025);
    ASSERT_EQ(scale.Count(), 5);
    EXPECT_EQ(Text(scale, 4), "1ms");
    EXPECT_DOUBLE_EQ(scale.Label(2).position, 0.5);
}

TEST(Scale, DecibelScaleIsLinearInTheRootOfTheAmplitude) {
    KDecibelScale scale(0);
    ASSERT_EQ(scale.Count(), 122);
    EXPECT_EQ(Text(scale, 0), "silence");
    EXPECT_EQ(scale.Label(0).position, 0.0);
    EXPECT_EQ(Text(scale, 1), "-120 dB");
    EXPECT_NEAR(scale.Label(1).position, 0.001, 1e-12);
    EXPECT_EQ(Text(scale, 121), "0 dB");
    EXPECT_NEAR(scale.Label(121).position, 1.0, 1e-15);
    EXPECT_NEAR(scale.Label(Find(scale, "-6 dB")).position, std::sqrt(std::pow(10.0, -6.0 / 20)), 1e-12);
    EXPECT_EQ(scale.Label(Find(scale, "-6 dB")).level, 0);
    EXPECT_EQ(scale.Label(Find(scale, "-3 dB")).level, 1);
    EXPECT_EQ(scale.Label(Find(scale, "-1 dB")).level, 2);
}

TEST(Scale, FrequencyScaleIsLogarithmic) {
    KFrequencyScale scale(20, 20000);
    ASSERT_EQ(scale.Count(), 57);
    EXPECT_EQ(Text(scale, 0), "20");
    EXPECT_NEAR(scale.Label(0).position, 0.0, 1e-15);
    EXPECT_EQ(Text(scale, 56), "20k");
    EXPECT_NEAR(scale.Label(56).position, 1.0, 1e-15);
    EXPECT_NEAR(scale.Label(Find(scale, "1k")).position, std::log(50.0) / std::log(1000.0), 1e-12);
    EXPECT_NEAR(scale.Label(Find(scale, "200")).position, 1.0 / 3, 1e-12);
    EXPECT_EQ(scale.Label(Find(scale, "1.5k")).level, 2);
    EXPECT_EQ(scale.Label(Find(scale, "300")).level, 1);
    EXPECT_GE(Find(scale, "9.5k"), 0);
    EXPECT_GE(Find(scale, "18k"), 0);

    // 1.5 Hz rounds to 2 (ties to even), so a 2 Hz floor takes it.
    KFrequencyScale low(2, 20000);
    EXPECT_EQ(Text(low, 0), "1.5");
    EXPECT_LT(low.Label(0).position, 0.0);
}

TEST(Scale, BeatScaleSpansFourBars) {
    KBeatScale scale;
    ASSERT_EQ(scale.Count(), 17);
    EXPECT_EQ(Text(scale, 0), "1");
    EXPECT_EQ(Text(scale, 1), "1.2");
    EXPECT_DOUBLE_EQ(scale.Label(1).position, 1.0 / 16);
    EXPECT_EQ(scale.Label(1).level, 1);
    EXPECT_EQ(Text(scale, 4), "2");
    EXPECT_EQ(scale.Label(4).level, 0);
    EXPECT_EQ(Text(scale, 15), "4.4");
    EXPECT_EQ(Text(scale, 16), "");
    EXPECT_EQ(scale.Label(16).position, 1.0);
}
