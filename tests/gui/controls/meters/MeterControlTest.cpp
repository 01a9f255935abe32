#include "gui/controls/meters/KMeterBar.h"
#include "gui/controls/meters/KMeterControl.h"
#include "gui/controls/meters/displays/KMeterLevelBars.h"
#include "gui/drawing/KDrawerStyle.h"
#include "gui/drawing/KOffsetDrawer.h"
#include "gui/drawing/bitmaps/KBitmap.h"
#include "gui/drawing/software/KDrawerToKBitmap.h"

#include "support/PictureCompare.h"
#include "support/RecordingDrawer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Style colours 1 (background and bar colour 1) and 2; the metrics the
// meter reads are 0 (so the line size comes from each meter).
struct MeterStyle final : KDrawerStyle {
    KAlphaMask* GetIcon(int32_t) override { return nullptr; }
    KBitmap* GetBitmap(int32_t) override { return nullptr; }
    KFont* GetFont(int32_t, const KControl*, uint8_t) override { return nullptr; }
    KColor GetColor(int32_t index, const KControl*, uint8_t) override {
        return index == 1 ? KColor(0xFF30D060u) : KColor(0xFFE05030u);
    }
    KColor AdjustColorForBackground(KColor colour, uint8_t) override { return colour; }
    int32_t GetMetric(int32_t) override { return 0; }
    int32_t UnitsToPixelsX(int32_t units) override { return units; }
    int32_t UnitsToPixelsY(int32_t units) override { return units; }
};

std::unique_ptr<KMeterControl> Meter(int32_t width, int32_t height, int32_t lineSize, int32_t orientation = 0) {
    auto meter = std::make_unique<KMeterControl>(nullptr, KString("Meter"));
    meter->SetSize(width, height);
    meter->UpdateRectangles();
    meter->SetLineSize(lineSize);
    meter->SetOrientation(orientation);
    return meter;
}

std::vector<std::string> PaintedRange(KMeterControl& meter, double from, double to, int32_t metric = 0) {
    RecordingDrawer drawer;
    drawer.metric = metric;
    KColor colour(0xFF808080u);
    meter.PaintRange(drawer, from, to, colour);
    return drawer.calls;
}

}  // namespace

TEST(KMeterControl, RangesOutsideTheMeterOrWithoutExtentPaintNothing) {
    auto meter = Meter(10, 50, 1);
    ASSERT_EQ(meter->GetClientRect().Width(), 10);
    struct Case {
        double from, to;
    };
    for (const Case& c : {Case{0.5, 0.5}, Case{0.6, 0.5}, Case{1.2, 1.5}, Case{-1.0, 0.0}})
        EXPECT_TRUE(PaintedRange(*meter, c.from, c.to).empty()) << c.from << ".." << c.to;
    meter->SetRange(0.5, 0.5);
    EXPECT_TRUE(PaintedRange(*meter, 0.0, 1.0).empty());
    meter->SetRange(0.0, 1.0);
    // One pixel: a solid block whose alpha is scaled by 200/256, clamped into the range.
    EXPECT_EQ(PaintedRange(*meter, -1.0, 0.5), (std::vector<std::string>{"FillRectangle 0,25,9,49 C8808080 m1"}));
}

TEST(KMeterControl, SquareMetersAreVerticalAndStepsOfTwoPaintCombs) {
    auto square = Meter(20, 20, 2);
    const std::vector<std::string> comb = PaintedRange(*square, 0.0, 0.2);  // n = 9 steps of 2: p 0, q 2
    EXPECT_EQ(comb,
              (std::vector<std::string>{"FillRectangle 0,15,19,15 FF808080 m1", "FillRectangle 0,17,19,17 FF808080 m1",
                                        "FillRectangle 0,19,19,19 FF808080 m1"}));
    square->SetOrientation(1);
    EXPECT_EQ(PaintedRange(*square, 0.0, 0.2).front(), "FillRectangle 0,0,0,19 FF808080 m1");
    // The style's bar alpha replaces the 200/256 of single pixels.
    auto solid = Meter(20, 10, 1);
    EXPECT_EQ(PaintedRange(*solid, 0.0, 1.0, 0x7F), (std::vector<std::string>{"FillRectangle 0,0,19,9 7F808080 m1"}));
}

TEST(KMeterControl, TwoLevelBarsSplitAtTheThresholdAndDisabledBarsAreLeftAlone) {
    auto meter = Meter(10, 101, 1);
    KTwoLevelMeterBar atThreshold;
    atThreshold.lowSource.Set(0.0);
    atThreshold.highSource.Set(0.5);
    KTwoLevelMeterBar above;
    const double bound = 0.75;
    above.highSource.Bind(&bound);
    above.enabled = false;
    meter->AddBar(&atThreshold);
    meter->AddBar(&above);
    RecordingDrawer drawer;
    meter->PaintContent(drawer);
    ASSERT_EQ(drawer.calls.size(), 2u);  // the background, then colour 1 only
    EXPECT_EQ(drawer.calls[1], "FillRectangle 0,50,9,100 C8FFFFFF m1");
    EXPECT_EQ(above.high, 0.0);  // not refreshed
    above.enabled = true;
    drawer.calls.clear();
    meter->PaintContent(drawer);
    EXPECT_EQ(above.high, 0.75);
    EXPECT_EQ(drawer.calls.size(), 4u);
}

// Solid, comb, three-line and gradient cells, vertical and horizontal, with
// two- and three-level bars; a black override shades its cells grey.
TEST(KMeterControl, BarsPaintAsTheReferencePicture) {
    MeterStyle style;
    KBitmap picture(KSize{200, 72});
    picture.Fill(KColor(0xFF101418u));
    KDrawerToKBitmap target(&picture, &style, nullptr, 0);
    struct Placed {
        int32_t x, y, width, height, lineSize, levels;
        double low, high;
        uint32_t override1;
    };
    const Placed meters[] = {
        {2, 2, 14, 68, 1, 2, 0.0, 0.8, 0x00FFFFFFu},     {20, 2, 14, 68, 2, 3, 0.1, 0.9, 0x00FFFFFFu},
        {38, 2, 14, 68, 4, 2, 0.0, 0.7, 0x00FFFFFFu},    {56, 2, 14, 68, 5, 3, 0.0, 1.0, 0x00FFFFFFu},
        {74, 2, 14, 68, 6, 2, 0.2, 0.95, 0xFF000000u},   {92, 2, 106, 12, 1, 3, 0.0, 0.85, 0x00FFFFFFu},
        {92, 18, 106, 12, 2, 2, 0.0, 0.6, 0x00FFFFFFu},  {92, 34, 106, 12, 4, 3, 0.0, 0.9, 0x00FFFFFFu},
        {92, 50, 106, 20, 7, 2, 0.3, 0.75, 0x80000000u},
    };
    for (const Placed& p : meters) {
        auto meter = Meter(p.width, p.height, p.lineSize);
        KTwoLevelMeterBar two;
        KThreeLevelMeterBar three;
        KMeterBar& bar = p.levels == 2 ? static_cast<KMeterBar&>(two) : three;
        two.colorOverride[0] = three.colorOverride[0] = p.override1;
        bar.lowSource.Set(p.low);
        bar.highSource.Set(p.high);
        meter->AddBar(&bar);
        KOffsetDrawer drawer(target, KPoint{p.x, p.y}, KRect{p.x, p.y, p.x + p.width - 1, p.y + p.height - 1});
        meter->PaintContent(drawer);
    }
    vexholt_test::ExpectMatchesPicture(picture, "meter_bars");
}

TEST(KMeterLevelBars, ReductionBarsHangFromTheTopAndALevelOf1ShowsAsOver) {
    KMeterLevelBars bars(2, true, true);
    struct Case {
        double level, peak;
        double shownLevel, shownPeak;
    };
    for (const Case& c :
         {Case{0.5, 0.25, 0.5, 0.25}, Case{1.0, 0.99999999999, 1.01, 1.01}, Case{3.0, 0.7, 1.01, 0.7}}) {
        bars.SetReductionLevels(1, c.level, c.peak);
        KTwoLevelMeterBar& level = *bars.TwoLevel(1, false);
        KThreeLevelMeterBar& peak = *bars.ThreeLevel(1, true);
        level.Refresh();
        peak.Refresh();
        EXPECT_EQ(level.low, c.shownLevel) << c.level;
        EXPECT_EQ(level.high, KMeterLevelBars::kOver);
        EXPECT_EQ(peak.low, c.shownPeak) << c.peak;
        EXPECT_DOUBLE_EQ(peak.high, c.shownPeak + 1e-5);
        EXPECT_EQ(level.threshold[0], 0.5);
        EXPECT_EQ(peak.threshold[0], 0.25);
        EXPECT_EQ(peak.colorIndex[1], 4);
    }
    bars.SetRisingLevels(0, 0.4, 0.6);
    KThreeLevelMeterBar& rising = *bars.ThreeLevel(0, false);
    rising.Refresh();
    EXPECT_EQ(rising.low, 0.0);
    EXPECT_EQ(rising.high, 0.4);
    EXPECT_EQ(rising.colorIndex[0], 1);  // the rising form keeps the bars' own colours
    EXPECT_EQ(bars.TwoLevel(2, false), nullptr);
}
