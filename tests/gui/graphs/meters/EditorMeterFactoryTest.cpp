// The editor's meter factory and container: a module's feeds made with them
// register real sources and displays with the module's meter display, are
// fed only while a display wants the data, and reach the displays the time
// graph refreshes.
#include "gui/graphs/meters/KEditorMeterFactory.h"

#include "core/errors/KException.h"
#include "gui/controls/meters/graphs/KHistoryGraph.h"
#include "gui/controls/meters/sources/KMeterSource.h"
#include "gui/graphs/meters/KBandHistoryDisplay.h"
#include "gui/graphs/meters/KBandHistorySource.h"
#include "gui/graphs/meters/KFeedMembers.h"
#include "gui/graphs/meters/KMeterGraph.h"
#include "modulation/modulators/feeds/KBandHistoryFeed.h"
#include "modulation/modulators/feeds/KLevelFeeds.h"
#include "plugin/meters/KTimeGraph.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr double kRate = 48000.0;

// A mono time graph of 4 samples per column, scrolling, in use (no editor
// window: both kinds of display are fed).
struct Rig {
    Rig() {
        graph.Settings().secondsPerPixel = 4.0 / kRate;
        graph.Settings().timeGraphStatic = false;
        graph.SetChannelCount(1, kRate);
        graph.SetActive(true);
    }
    KTimeGraph graph;
    KEditorMeterFactory factory;
    KTimeGraphMeterContainer container{graph};
};

void FeedColumn(KMeterFeed& feed, float lo, float hi) {
    const float column[4] = {lo, hi, 0.5f * (lo + hi), lo};
    const float* channels[1] = {column};
    feed.FeedChannels(channels, 4, 1);
}

}  // namespace

TEST(KEditorMeterFactory, BandFeedRegistersAndFillsTheBandDisplayOnlyWhileShown) {
    Rig rig;
    KBandHistoryFeed feed(rig.factory);
    feed.Create(KString(), KString("Output"));
    feed.Attach(rig.container);
    // The container gave the graph its guide lines, bound to its settings.
    auto* graphs = dynamic_cast<KMeterDisplayGraphSet*>(rig.graph.GetGraphs());
    ASSERT_NE(graphs, nullptr);
    EXPECT_EQ(graphs->guides[3].value, &rig.graph.Settings().guides[3]);
    ASSERT_EQ(rig.graph.GetSourceCount(), 1);
    ASSERT_EQ(rig.graph.GetMeterDisplayCount(), 0);
    ASSERT_EQ(rig.graph.GetValueDisplayCount(), 1);
    auto* display = dynamic_cast<KFeedValueDisplay*>(rig.graph.GetValueDisplay(0));
    ASSERT_NE(display, nullptr);
    ASSERT_NE(display->Band(), nullptr);
    KBandHistorySource& source = *display->Band()->GetBandSource();
    // Told the graph's channels at registration; the band's level pair.
    EXPECT_EQ(source.GetChannelCount(), 1);
    EXPECT_FLOAT_EQ(display->History().levelA, 0.8f);
    EXPECT_FLOAT_EQ(display->History().levelB, 1.0f);

    // Hidden and switched off: nothing reaches the source.
    rig.graph.UpdateDisplays();
    FeedColumn(feed, 0.2f, 0.7f);
    EXPECT_EQ(source.GetPeak(), 0.0);

    feed.SetFeeding(1);
    EXPECT_FALSE(display->ShouldFeed(false));  // shown but not enabled
    feed.SetEnabled(true);
    EXPECT_TRUE(display->ShouldFeed(false));
    rig.graph.UpdateDisplays();  // sizes the rings
    FeedColumn(feed, 0.1f, 0.6f);
    FeedColumn(feed, -0.8f, -0.25f);
    rig.graph.UpdateDisplays();
    const KArray<float>& curve = display->Band()->Graph().Curve();
    ASSERT_EQ(curve.Count(), KTimeGraph::kColumns);
    // Oldest first: the two columns are the newest, smallest magnitudes.
    EXPECT_FLOAT_EQ(curve[KTimeGraph::kColumns - 2], 0.1f);
    EXPECT_FLOAT_EQ(curve[KTimeGraph::kColumns - 1], 0.25f);
    EXPECT_NEAR(source.GetLevel(), 0.8, 1e-6);

    // A paused graph stops the feed again.
    rig.graph.SetPaused(true);
    EXPECT_FALSE(display->ShouldFeed(false));
}

TEST(KEditorMeterFactory, LevelFeedsGiveAMeterAndAHistoryOverOneHeldSource) {
    struct Case {
        bool decibels;
        double shownFor01;  // a level of 0.1 on the meter
    };
    for (const Case& c : {Case{true, 0.75}, Case{false, 0.1}}) {
        SCOPED_TRACE(c.decibels);
        Rig rig;
        std::unique_ptr<KHeldLevelFeed> feed;
        if (c.decibels)
            feed = std::make_unique<KDecibelLevelFeed>(rig.factory);
        else
            feed = std::make_unique<KLinearLevelFeed>(rig.factory);
        feed->Create(KString("Level"), KString("History"));
        feed->Attach(rig.container);
        ASSERT_EQ(rig.graph.GetMeterDisplayCount(), 1);
        ASSERT_EQ(rig.graph.GetValueDisplayCount(), 1);
        auto* meter = dynamic_cast<KFeedMeterDisplay*>(rig.graph.GetMeterDisplay(0));
        auto* history = dynamic_cast<KFeedValueDisplay*>(rig.graph.GetValueDisplay(0));
        ASSERT_NE(meter, nullptr);
        ASSERT_NE(history, nullptr);
        // The plain channel meter's bar scales, the paired history's level pair.
        EXPECT_DOUBLE_EQ(meter->barScales[0], 0.5);
        EXPECT_DOUBLE_EQ(meter->barScales[1], 8.0 / 9.0);
        EXPECT_FLOAT_EQ(history->History().levelA, 0.5f);
        KMeterSource& source = *meter->GetSource();
        EXPECT_EQ(history->History().GetSource(), &source);
        // At rest at 0.
        EXPECT_EQ(source.GetMaximum(), 0.0);

        // Only the meter is shown: the strict test lets the block through.
        feed->SetFeeding(0);
        meter->SetShown(true);
        feed->FeedConstant(0, 0.1, 150);
        EXPECT_NEAR(source.ToScale(source.GetPeak()), c.shownFor01, 1e-6);
        EXPECT_NEAR(source.GetMaximum(), 0.1, 1e-7);
    }
}

TEST(KEditorMeterFactory, PairedFeedGetsItsOwnMeterScales) {
    Rig rig;
    KDualMeterFeed feed(rig.factory);
    feed.Create(KString("Gain"), KString("GainHistory"));
    feed.Attach(rig.container);
    auto* meter = dynamic_cast<KFeedMeterDisplay*>(rig.graph.GetMeterDisplay(0));
    ASSERT_NE(meter, nullptr);
    EXPECT_DOUBLE_EQ(meter->barScales[0], 0.25);
    EXPECT_DOUBLE_EQ(meter->barScales[1], 0.5);
    // The plain level source rests at 1.0.
    EXPECT_EQ(meter->GetSource()->GetMaximum(), 1.0);
}

TEST(KEditorMeterFactory, ForeignObjectsAreRefusedOrKeptOutOfTheGraph) {
    struct ForeignSource final : KMeterLevelSource {
        void FeedChannel(int32_t, const float*, int32_t) override {}
        void FeedChannels(const float* const*, int32_t, int32_t) override {}
        int32_t GetChannelCount() const override { return 1; }
    };
    Rig rig;
    ForeignSource foreign;
    EXPECT_THROW(rig.factory.CreateDisplay(KString("X"), foreign), KException);
    auto plain = rig.factory.CreateLevelSource();
    EXPECT_THROW(rig.factory.CreateBandDisplay(KString("X"), *plain), KException);

    rig.container.Register(std::make_unique<ForeignSource>(), nullptr, nullptr);
    EXPECT_EQ(rig.graph.GetSourceCount(), 0);
    EXPECT_EQ(rig.container.GetUnregisteredCount(), 1);
}

TEST(KEditorMeterFactory, ValueDisplaySyncsItsGraphFromItsSettings) {
    Rig rig;
    KBandHistoryFeed feed(rig.factory);
    feed.Create(KString(), KString("Output"));
    feed.Attach(rig.container);
    auto& display = *dynamic_cast<KFeedValueDisplay*>(rig.graph.GetValueDisplay(0));
    KHistoryGraph& graph = display.History().Graph();
    KGraph& shown = display.Band()->GetGraph();
    display.History().SetColor(0xFFFF8000u);
    display.History().dotSize = 3;
    display.SetBackground(0xFF202020u);
    feed.SetFeeding(1);
    feed.SetEnabled(true);
    rig.graph.UpdateDisplays();
    EXPECT_TRUE(shown.IsVisible());
    // Fitted to the dark background: the strongest channel brought to 128.
    EXPECT_EQ(graph.color, 0xFF804000u);
    EXPECT_FLOAT_EQ(graph.fillAlpha, 0.8f);
    EXPECT_FLOAT_EQ(graph.lineAlpha, 1.0f);
    EXPECT_EQ(graph.dotSize, 3);
    EXPECT_FLOAT_EQ(graph.dotAlpha, 1.0f);

    feed.SetEnabled(false);
    display.SyncGraph();
    EXPECT_FALSE(shown.IsVisible());
    // The owner switched off: hidden, and nothing else taken.
    feed.SetEnabled(true);
    rig.graph.Settings().enabled = false;
    display.History().SetColor(0xFF0000FFu);
    display.SyncGraph();
    EXPECT_FALSE(shown.IsVisible());
    EXPECT_EQ(graph.color, 0xFF804000u);
}
