#include "gui/controls/meters/displays/KHistoryDisplay.h"
#include "gui/controls/meters/displays/KValueDisplaySet.h"
#include "gui/controls/meters/sources/KMeterSourceOwner.h"
#include "gui/controls/meters/sources/KReductionMeterSource.h"
#include "gui/drawing/KDrawerStyle.h"
#include "gui/drawing/bitmaps/KBitmap.h"
#include "gui/drawing/software/KDrawerToKBitmap.h"
#include "io/xml/KXmlNode.h"

#include "support/PictureCompare.h"
#include "support/XmlTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

struct FixedGraph final : KMeterSourceOwner {
    int32_t GetSamplesPerColumn() const override { return 1; }
    bool IsStaticHistory() const override { return false; }
    void SetHistoryPosition(int32_t) override {}
    double GetDecibelRange() const override { return -24.0; }
};

struct Rows final : KDisplayMenuRows {
    std::vector<std::string> rows;
    void AddRow(const KString& caption, const KString&, int32_t icon, int32_t value) override {
        rows.push_back(caption.ToUtf8() + " " + std::to_string(icon) + " " + std::to_string(value));
    }
};

struct GraphStyle final : KDrawerStyle {
    KAlphaMask* GetIcon(int32_t) override { return nullptr; }
    KBitmap* GetBitmap(int32_t) override { return nullptr; }
    KFont* GetFont(int32_t, const KControl*, uint8_t) override { return nullptr; }
    KColor GetColor(int32_t, const KControl*, uint8_t) override { return KColor(0xFFF0B040u); }
    KColor AdjustColorForBackground(KColor colour, uint8_t) override { return colour; }
    int32_t GetMetric(int32_t) override { return 0; }
    int32_t UnitsToPixelsX(int32_t units) override { return units; }
    int32_t UnitsToPixelsY(int32_t units) override { return units; }
};

KStoreContext Writing() { return KStoreContext{1}; }
KStoreContext Reading() { return KStoreContext{0}; }

}  // namespace

TEST(KHistoryDisplay, OptionsAreWrittenOnlyWhenTheyDifferAndReadBackAsDefaults) {
    KHistoryDisplay display(KString("History"));
    display.SetColor(0x00FFFFFFu);
    KXmlNode untouched(KString("Display"));
    display.Store(untouched, Writing());
    EXPECT_EQ(xmltest::AttributeText(untouched, "Alpha"), "<missing>");
    EXPECT_EQ(xmltest::AttributeText(untouched, "Visible"), "<missing>");
    EXPECT_EQ(xmltest::AttributeText(untouched, "Color"), "<missing>");

    display.SetAlpha(0.25f);
    display.SetVisible(true);
    display.Store(untouched, Reading());  // nothing stored: the defaults
    EXPECT_EQ(display.GetAlpha(), 0.5f);

    KHistoryDisplay changed(KString("History"));
    changed.SetColor(0x00FFFFFFu);
    changed.SetAlpha(0.75f);
    KXmlNode node(KString("Display"));
    KStoreContext writing = Writing();
    changed.Store(node, writing);
    KHistoryDisplay read(KString("History"));
    read.SetColor(0x00FFFFFFu);
    KVariant red;
    red.SetText(KString("FF0000FF"));
    node.SetAttribute(KXmlName("Color"), red);
    read.Store(node, Reading());
    EXPECT_EQ(read.GetAlpha(), 0.75f);
    EXPECT_EQ(read.GetColor(), 0xFFFF0000u);
}

TEST(KValueDisplay, TheMaximumRowIsCheckedWhileTheMaximumIsShownAndSwitchesBack) {
    FixedGraph graph;
    KReductionMeterSource source(graph, 1.0f);
    KValueDisplay display(KString("Value"));
    Rows none;
    display.FillContextMenu(none);
    EXPECT_TRUE(none.rows.empty());  // no source, no row
    display.SetSource(&source);
    display.SetDisplayMaximum(true);
    Rows menu;
    display.FillContextMenu(menu);
    EXPECT_EQ(menu.rows, (std::vector<std::string>{"Maximum value 93 1000"}));
    EXPECT_FALSE(display.OnContextMenuResult(7));
    EXPECT_TRUE(display.OnContextMenuResult(1000));
    EXPECT_FALSE(display.DisplaysMaximum());
    KXmlNode node(KString("Display"));
    display.Store(node, Writing());
    EXPECT_EQ(xmltest::AttributeText(node, "DisplayMaximum"), "<missing>");
    EXPECT_EQ(display.FormatValue(0.5, true).ToUtf8(), "-6.02 dB");
}

TEST(KHistoryGraph, CurvesRunOldestFirstAndAnEmptyHistoryIsOneZero) {
    KHistoryGraph graph;
    const float ring[] = {5, 6, 3, 4};
    graph.SetHistory(ring, 4, 2);
    graph.CopyHistory();
    EXPECT_EQ(std::vector<float>(graph.Curve().begin(), graph.Curve().end()), (std::vector<float>{3, 4, 5, 6}));
    graph.SetHistory(ring, 0, 0);
    graph.CopyHistory();
    EXPECT_EQ(std::vector<float>(graph.Curve().begin(), graph.Curve().end()), (std::vector<float>{0}));
}

// A reduction source's history of 40 columns stretched over a plot 120
// pixels wide, with its fill, line and dots.
TEST(KHistoryGraph, AHistoryShorterThanThePlotIsStretched) {
    FixedGraph owner;
    KReductionMeterSource source(owner, 1.0f);
    source.SetChannels(1, 0.0);
    KHistoryDisplay display(KString("History"));
    display.SetSource(&source);
    display.UpdateHistory(40);
    for (int32_t i = 0; i < 40; ++i) {
        const float gain = static_cast<float>(std::pow(10.0, -0.6 * (0.5 + 0.5 * std::sin(i * 0.3))));
        source.Process(0, &gain, 1);
    }
    display.UpdateHistory(40);
    KHistoryGraph& graph = display.Graph();
    ASSERT_EQ(graph.Curve().Count(), 40);
    graph.dotAlpha = 1.0f;
    graph.dotSize = 1;
    graph.baseline = 1.0;
    const KRect plot{4, 4, 123, 53};
    graph.OnViewChanged(KHistoryGraphView{plot});
    GraphStyle style;
    KBitmap picture(KSize{128, 58});
    picture.Fill(KColor(0xFF181818u));
    KDrawerToKBitmap drawer(&picture, &style, nullptr, 0);
    graph.Paint(drawer, plot);
    vexholt_test::ExpectMatchesPicture(picture, "history_graph");
}

TEST(KValueDisplaySet, FeedsItsReductionSourceOnlyWhileADisplayIsShown) {
    FixedGraph owner;
    KValueDisplaySet set(owner);
    set.FeedRepeated(0.5f, 10);  // before Create: nothing to feed
    EXPECT_FALSE(set.IsActive());
    set.Create(KString("Reduction"), KString("ReductionHistory"), 2);
    ASSERT_TRUE(set.IsActive());
    EXPECT_EQ(set.Source()->GetRms(), 1.0);  // at rest: no reduction
    set.FeedRepeated(0.5f, 150);             // three pieces of at most 64
    EXPECT_DOUBLE_EQ(set.Source()->GetRms(), 0.5);
    set.SetShown(false);
    set.FeedRepeated(0.25f, 10);
    EXPECT_DOUBLE_EQ(set.Source()->GetRms(), 0.5);
    set.SetShown(true);
    const float quarter[] = {0.25f, 0.25f};
    const float* channels[] = {nullptr, quarter};  // channel 0 at rest
    set.FeedChannels(channels, 2);
    EXPECT_DOUBLE_EQ(set.Source()->GetRms(), 0.25);
    set.ValueDisplay()->SetChannelLevels(0, 0.25, 0.25);
    EXPECT_EQ(set.ValueDisplay()->Bars().TwoLevel(0, false)->lowSource.Get(), 0.25);
    Rows menu;
    set.FillContextMenu(menu);
    EXPECT_EQ(menu.rows, (std::vector<std::string>{"Maximum value 92 1000"}));
    EXPECT_TRUE(set.OnContextMenuResult(1000));
    EXPECT_TRUE(set.ValueDisplay()->DisplaysMaximum());
}

TEST(KValueDisplay, AGraphColourIsFittedToItsBackground) {
    struct Case {
        uint32_t colour, background, fitted;
    };
    for (const Case& c : {
             // Dark: the strongest channel at most 128, the others in proportion.
             Case{0xC0FF8000u, 0xFF202020u, 0xC0804000u},
             Case{0x80406020u, 0xFF202020u, 0x80406020u},
             Case{0xFFFF0000u, 0xFF7F0000u, 0xFF800000u},
             // Bright (from 128 on): up to the background's strongest channel.
             Case{0xFF406080u, 0xFFF0F0F0u, 0xFF78B4F0u},
             Case{0xFF00FF00u, 0xFF008000u, 0xFF008000u},
             // Black becomes grey at the target.
             Case{0x80000000u, 0xFF00C800u, 0x80C8C8C8u},
             Case{0x80000000u, 0xFF101010u, 0x80000000u},
         })
        EXPECT_EQ(FitColourToBackground(c.colour, c.background), c.fitted) << std::hex << c.colour;
    KHistoryDisplay display(KString("Output"));
    display.SetColor(0xFF406080u);
    display.SetAlpha(0.75f);
    display.ApplyToGraph(0xFFF0F0F0u);
    EXPECT_EQ(display.Graph().color, 0xFF78B4F0u);
    EXPECT_EQ(display.Graph().alpha, 0.75f);
    display.ApplyToGraph();
    EXPECT_EQ(display.Graph().color, 0xFF406080u);
}
