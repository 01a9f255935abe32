// Scale layout: which labels an axis writes at a zoom, where they go, which
// become ticks; the meter axes and the axis label formatters.
#include "gui/drawing/fonts/KFont.h"
#include "gui/graphs/scales/KAxisLabelFormatters.h"
#include "gui/graphs/scales/KMeterScale.h"
#include "gui/graphs/scales/KScale.h"
#include "gui/graphs/scales/KScaleLayout.h"
#include "support/FontTestHome.h"
#include "support/RecordingDrawer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

class ScaleLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        KFontDescription d;
        d.faceName = KString("DejaVu Sans Book");
        d.height = 12;
        font.Assign(d);
        ASSERT_TRUE(font.HasFace());
        drawer.font = &font;
    }
    static std::vector<std::string> Written(const KScaleLayout& layout) {
        std::vector<std::string> texts;
        for (const KPlacedScaleLabel* label : layout.labels) texts.push_back(label->label.GetText().ToUtf8());
        return texts;
    }
    static std::vector<double> TickPositions(const KScaleLayout& layout) {
        std::vector<double> positions;
        for (const KScaleTick& tick : layout.ticks) positions.push_back(tick.position);
        return positions;
    }
    bool Lay(KScale& scale, const KRect& axis, int32_t orientation, double from = 0, double to = 1,
             KScaleLabelStyle style = {4, true}, int64_t colour = -1) {
        return scale.Layout(drawer, axis, orientation, layout, style, from, to, colour);
    }

    FontTestHome home;
    KFont font;
    RecordingDrawer drawer{1000, 400};
    KScaleLayout layout;
};

}  // namespace

TEST_F(ScaleLayoutTest, UnzoomedAxisWritesMajorLabelsAndTicksTheMiddleLevel) {
    KScale scale;
    scale.BuildIntegerLabels(0, 100, 20);
    EXPECT_TRUE(Lay(scale, KRect{10, 0, 1009, 19}, 1));
    // First and last first, then the majors between them in list order.
    EXPECT_EQ(Written(layout), (std::vector<std::string>{"0%", "100%", "20%", "40%", "60%", "80%"}));
    std::vector<double> expected;
    for (int v = 5; v < 100; v += 5)
        if (v % 20 != 0) expected.push_back(v / 100.0);
    EXPECT_EQ(TickPositions(layout), expected);
    ASSERT_EQ(layout.ticks.Count(), 15);
    EXPECT_DOUBLE_EQ(layout.ticks[0].pixel, 0.05 * 999 + 10);

    const KPlacedScaleLabel& first = *layout.labels[0];
    EXPECT_EQ(first.area.left, 10);  // flush left
    EXPECT_EQ(first.area.right, 10 + font.GetTextWidth(KString("0%")) - 1);
    EXPECT_EQ(first.area.top, 0);
    EXPECT_EQ(first.area.bottom, 19);
    const KPlacedScaleLabel& last = *layout.labels[1];
    EXPECT_EQ(last.area.right, 1009);  // flush right
    const KPlacedScaleLabel& forty = *layout.labels[3];
    EXPECT_EQ(forty.area.left, static_cast<int32_t>(0.4 * 999 + 10) - font.GetTextWidth(KString("40%")) / 2);
}

TEST_F(ScaleLayoutTest, ZoomingAdmitsFinerLevelsInsideTheView) {
    KScale scale;
    scale.BuildIntegerLabels(0, 100, 20);
    EXPECT_TRUE(Lay(scale, KRect{0, 0, 999, 19}, 1, 0.3, 0.5));
    const std::vector<std::string> written = Written(layout);
    // Every label of 30% .. 50% fits at this width; the ends stay even though
    // they lie outside the view.
    EXPECT_EQ(written[0], "0%");
    EXPECT_EQ(written[1], "100%");
    for (int v = 30; v <= 50; ++v)
        EXPECT_NE(std::find(written.begin(), written.end(), std::to_string(v) + "%"), written.end()) << v;
    EXPECT_EQ(written.size(), 2u + 21u);
    for (const KPlacedScaleLabel* label : layout.labels) {
        EXPECT_NEAR(label->mapped, (label->position - 0.3) / 0.2, 1e-12);
    }
    EXPECT_EQ(layout.ticks.Count(), 0);

    // A narrow axis crowds them: the ones that lose become ticks, and only
    // inside the view.
    layout.Clear();
    Lay(scale, KRect{0, 0, 119, 19}, 1, 0.3, 0.5);
    EXPECT_GT(layout.ticks.Count(), 0);
    for (const KScaleTick& tick : layout.ticks) {
        EXPECT_GE(tick.position, 0.3 - 1e-12);
        EXPECT_LT(tick.position, 0.5);
    }
}

TEST_F(ScaleLayoutTest, AHigherLevelWinsThePlaceAndTheLoserBecomesATick) {
    KScale scale;
    scale.BuildCountLabels(0, 10, 10);  // even values level 1, odd ones level 2
    // Hidden texts measure 0, so only the gap keeps labels apart. In the view
    // 0.4 .. 0.6 of a 100-pixel axis, 6 lands at the right edge and 5 in the
    // middle; 4 ends before the first pixel and is skipped.
    const KRect axis{0, 0, 100, 9};
    Lay(scale, axis, 1, 0.4, 0.6, {0, false});
    EXPECT_EQ(Written(layout), (std::vector<std::string>{"0", "10", "6", "5"}));
    EXPECT_TRUE(layout.ticks.IsEmpty());
    layout.Clear();
    Lay(scale, axis, 1, 0.4, 0.6, {60, false});
    EXPECT_EQ(Written(layout), (std::vector<std::string>{"0", "10", "6"}));
    EXPECT_EQ(TickPositions(layout), (std::vector<double>{0.5}));
    EXPECT_DOUBLE_EQ(layout.ticks[0].pixel, 50.0);
}

TEST_F(ScaleLayoutTest, VerticalAxisGrowsUpwardAndFlipsAgainWhenNotCleared) {
    KScale scale;
    scale.BuildIntegerLabels(0, 100, 50);
    const KRect axis{5, 20, 44, 120};
    Lay(scale, axis, 0);
    ASSERT_EQ(Written(layout), (std::vector<std::string>{"0%", "100%", "50%"}));
    EXPECT_EQ(layout.labels[0]->pixel, 120);  // position 0 at the bottom
    EXPECT_EQ(layout.labels[1]->pixel, 20);   // position 1 at the top
    for (const KPlacedScaleLabel* label : layout.labels) {
        EXPECT_LE(label->area.top, label->area.bottom);
        EXPECT_EQ(label->area.left, 5);
        EXPECT_EQ(label->area.right, 44);
    }
    EXPECT_EQ(layout.labels[0]->area.bottom, 120);
    const double before = layout.labels[0]->pixel;
    Lay(scale, axis, 0);
    EXPECT_EQ(layout.labels[0]->pixel, 120 - before);
    EXPECT_EQ(layout.labels.Count(), 6);
}

TEST_F(ScaleLayoutTest, SingleLabelAndHiddenTexts) {
    KScale scale;
    scale.BuildCellLabels(0, 0, 1);  // just the closing mark
    ASSERT_EQ(scale.Count(), 1);
    EXPECT_TRUE(Lay(scale, KRect{0, 0, 99, 9}, 1));
    EXPECT_EQ(layout.labels.Count(), 1);
    EXPECT_EQ(layout.labels[0]->area.left, 99);
    EXPECT_EQ(layout.ticks.Count(), 0);
    layout.Clear();
    EXPECT_FALSE(Lay(scale, KRect{0, 0, 99, 9}, 1, 0.5, 0.6));

    KScale empty;
    EXPECT_FALSE(Lay(empty, KRect{0, 0, 99, 9}, 1));

    // Hidden texts measure 0 pixels, so every candidate fits.
    KScale percent;
    percent.BuildIntegerLabels(0, 100, 20);
    layout.Clear();
    Lay(percent, KRect{0, 0, 19, 9}, 1, 0, 1, {0, false});
    EXPECT_EQ(layout.labels.Count(), 6);
    for (const KPlacedScaleLabel* label : layout.labels) EXPECT_EQ(label->extent, 0);
}

TEST_F(ScaleLayoutTest, ColourRecoloursTheScaleForLaterLayouts) {
    KScale scale;
    scale.BuildIntegerLabels(0, 100, 50);
    const int32_t before = scale.Label(0).label.Data()->colourIndex;
    Lay(scale, KRect{0, 0, 199, 9}, 1);
    EXPECT_EQ(scale.Label(0).label.Data()->colourIndex, before);
    layout.Clear();
    Lay(scale, KRect{0, 0, 199, 9}, 1, 0, 1, {4, true}, 0xFF112233);
    layout.Clear();
    Lay(scale, KRect{0, 0, 199, 9}, 1);
    EXPECT_EQ(scale.Label(0).label.Data()->colourIndex, -1);
    EXPECT_EQ(scale.Label(0).label.Data()->explicitColour.argb, 0xFF112233u);
    // Labels of levels not measured keep their colour.
    EXPECT_EQ(scale.Label(1).label.Data()->colourIndex, before);
}

TEST_F(ScaleLayoutTest, MeterScaleTypes) {
    KMeterScale meter;
    EXPECT_FALSE(Lay(meter, KRect{0, 0, 39, 299}, 0));
    EXPECT_EQ(layout.labels.Count(), 0);
    meter.SetType(10);
    EXPECT_FALSE(Lay(meter, KRect{0, 0, 39, 299}, 0));

    meter.SetType(3);
    EXPECT_TRUE(Lay(meter, KRect{0, 0, 39, 299}, 0));
    std::vector<std::string> written = Written(layout);
    ASSERT_GE(written.size(), 3u);
    EXPECT_EQ(written[0], "silence");
    EXPECT_EQ(layout.labels[0]->pixel, 299);
    EXPECT_EQ(written[1], "0 dB");
    EXPECT_EQ(layout.labels[1]->pixel, 0);
    for (size_t i = 2; i < written.size(); ++i) {
        const int db = std::stoi(written[i]);
        EXPECT_EQ(db % 6, 0) << written[i];
    }
    const KScale* decibels = meter.CurrentScale();
    EXPECT_EQ(decibels->Count(), 122);
    meter.SetType(7);
    layout.Clear();
    Lay(meter, KRect{0, 0, 39, 599}, 0);
    EXPECT_EQ(Written(layout), (std::vector<std::string>{"-18 LU", "9 LU", "-15 LU", "-12 LU", "-9 LU", "-6 LU",
                                                         "-3 LU", "0 LU", "3 LU", "6 LU"}));
    EXPECT_EQ(layout.ticks.Count(), 27 - 9);
    // Each type's scale is built once and kept.
    meter.SetType(3);
    EXPECT_EQ(meter.CurrentScale(), decibels);
}

TEST(AxisLabelFormatters, PercentAndDecibelTexts) {
    struct Case {
        KLabelFormatter format;
        double value;
        const char* text;
    };
    for (const Case& c : {Case{FormatPercentLabel, 0.004, "0.40%"}, Case{FormatPercentLabel, -0.25, "-25.0%"},
                          Case{FormatPercentLabel, 0.5, "50.0%"}, Case{FormatDecibelLabel, -3, "-3.00 dB"},
                          Case{FormatDecibelLabel, 0, "+0.00 dB"}, Case{FormatDecibelLabel, 6.5, "+6.50 dB"}}) {
        KString out;
        EXPECT_EQ(c.format(out, nullptr, c.value).ToUtf8(), c.text) << c.value;
    }
}
