// The EQ's response graph over its snapshot (taken without waiting, never
// rebuilding on the painting thread), the solo band graphs, the gradient
// stops, the area rows, a picture of the whole EQ graph, and a repaint loop
// beside a running audio thread (a race check: run it under
// ThreadSanitizer, the tsan variant of test_gui).
#include "EqGraphRig.h"

#include "dsp/dynamics/KGraphAreas.h"
#include "gui/graphs/eq/KGraphAreasGraph.h"
#include "support/PictureCompare.h"
#include "support/ThreadActor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

using eqgraphtest::EqGraphRig;

namespace {

// The response graph painted alone (the band graph's paint waits for a
// lock that a test may hold on another thread).
double DrawnAt(EqGraphRig& rig, double hz) {
    KBitmap picture(KSize{301, 241});
    eqgraphtest::EqStyle style;
    KDrawerToKBitmap drawer(&picture, &style, &rig.view.editor, 0);
    drawer.SetClipRect(KRect{0, 0, 300, 240});
    rig.response.Paint(rig.view.editor, drawer);
    const int32_t column = static_cast<int32_t>(std::nearbyint(rig.response.ToPixelX(std::log10(hz))));
    return rig.response.ToValueY(rig.response.Curve().At(column).y);
}

}  // namespace

// While another thread holds the EQ's lock the graph keeps its last copy
// instead of waiting; it never rebuilds the filters itself: the next audio
// block does, and the next paint shows it.
TEST(KEqResponseGraph, TheSnapshotNeitherWaitsNorRebuilds) {
    EqGraphRig rig;
    rig.Peak(0, 1000.0, 6.0).dynamics->enabled = 0;
    rig.Block();
    EXPECT_NEAR(DrawnAt(rig, 1000.0), 6.0, 0.01);
    rig.Peak(0, 1000.0, 12.0);
    testsupport::ThreadActor audio;
    audio.Run([&] { ASSERT_TRUE(rig.lock.Lock(true, true, false)); });
    EXPECT_FALSE(rig.response.TakeSnapshot());
    EXPECT_NEAR(DrawnAt(rig, 1000.0), 6.0, 0.01);
    audio.Run([&] { rig.lock.Unlock(true); });
    EXPECT_NEAR(DrawnAt(rig, 1000.0), 6.0, 0.01);
    EXPECT_TRUE(rig.audio.eq.IsSettingsChanged());  // left for the audio thread
    rig.Block();
    EXPECT_NEAR(DrawnAt(rig, 1000.0), 12.0, 0.01);

    // The side-chain EQ's sections are copied under their own lock, tried too.
    KEqShapeProcessor sideChain(KEqVariant::SideChain);
    sideChain.SetBandCount(3);
    ResetEqBands(sideChain, true);
    sideChain.SetupChannels(1, 48000.0);
    testsupport::MakePeak(sideChain.Band(0), 1000.0, -6.0);
    ASSERT_TRUE(sideChain.Redesign());
    KEqShapeGraph graph;
    graph.owner = &sideChain;
    audio.Run([&] { sideChain.CascadeLock().Lock(true, true, false); });
    EXPECT_FALSE(graph.TakeSnapshot());
    audio.Run([&] { sideChain.CascadeLock().Unlock(true); });
    ASSERT_TRUE(graph.TakeSnapshot());
    EXPECT_NEAR(graph.GetResponse(3.0), -6.0, 1e-6);
}

// One evaluation per column of the clip; columns at or above half the rate
// lie at the bottom of the plot.
TEST(KEqResponseGraph, ColumnsOfTheClipAndTheNyquistColumns) {
    EqGraphRig rig;
    rig.audio.eq.SetupChannels(2, 32000.0);
    rig.Peak(0, 1000.0, 6.0).dynamics->enabled = 0;
    rig.Block();
    rig.Paint();
    const KArray<KPoint2D>& curve = rig.response.Curve();
    ASSERT_EQ(curve.Count(), 301);
    for (const KPoint2D& p : curve) {
        if (rig.response.ToValueX(p.x) >= std::log10(16000.0)) { EXPECT_DOUBLE_EQ(p.y, 240.0) << p.x; }
    }
    EXPECT_LT(curve.At(170).y, 120.0);

    KBitmap picture(KSize{301, 241});
    eqgraphtest::EqStyle style;
    KDrawerToKBitmap drawer(&picture, &style, &rig.view.editor, 0);
    drawer.SetClipRect(KRect{50, 0, 149, 240});
    rig.response.Paint(rig.view.editor, drawer);
    EXPECT_EQ(rig.response.Curve().Count(), 100);
    EXPECT_DOUBLE_EQ(rig.response.Curve().At(0).x, 50.0);
}

// A band's own graph shows that band alone, and a flat line while the band
// is off or muted.
TEST(KEqResponseGraph, ASoloBandGraphShowsItsBandAlone) {
    EqGraphRig rig;
    rig.Peak(0, 1000.0, 6.0).dynamics->enabled = 0;
    rig.Peak(1, 100.0, -9.0).dynamics->enabled = 0;
    rig.Block();
    KEqShapeGraph solo;
    solo.owner = &rig.audio.eq;
    solo.soloBand = &rig.Band(1);
    ASSERT_TRUE(solo.TakeSnapshot());
    EXPECT_NEAR(solo.GetResponse(2.0), -9.0, 1e-6);
    EXPECT_NEAR(solo.GetResponse(3.5), 0.0, 0.05);
    for (auto off : {&KEqBand::on, &KEqBand::mute}) {
        rig.Band(1).*off = off == &KEqBand::on ? 0 : 1;
        ASSERT_TRUE(solo.TakeSnapshot());
        EXPECT_EQ(solo.GetResponse(2.0), 0.0);
        rig.Band(1).on = 1;
        rig.Band(1).mute = 0;
    }
}

TEST(KEqResponseGraph, GradientStops) {
    const KEqGradientColors colours(KColor(0xFF808080u), 255);
    EXPECT_EQ(colours.ColorAt(1.0).argb, KEqGradientColors::kStops[8]);
    EXPECT_EQ(colours.ColorAt(0.0).argb, KEqGradientColors::kStops[0]);
    // 0.5: a = 4.5, between the fifth and the sixth stop with e = 128.
    const uint32_t lo = KEqGradientColors::kStops[4], hi = KEqGradientColors::kStops[5];
    uint32_t mixed = 0;
    for (int32_t s = 0; s < 32; s += 8) mixed |= ((((hi >> s) & 255) * 128 + ((lo >> s) & 255) * 127) / 256) << s;
    EXPECT_EQ(colours.ColorAt(0.5).argb, mixed);
}

// Maximised rows: two areas on rows 0 and 1 take half the plot each; with
// no area enabled nothing is drawn at all.
TEST(KGraphAreasGraph, MaximisedRowsShareThePlot) {
    graphtest::EditorRig rig(301, 241);
    KGraphAreas areas;
    for (int32_t row = 0; row < 2; ++row) {
        auto a = std::make_unique<KGraphArea>();
        a->row = row;
        a->minimum.value = 2.0;
        a->maximum.value = 3.0;
        a->color = 0xFF204060u;
        a->name = KString("");
        areas.areas.push_back(std::move(a));
    }
    areas.alpha = 1.0;
    KGraphAreasGraph graph(areas);
    rig.editor.AddGraph(&graph, false);
    eqgraphtest::EqStyle style;
    KBitmap picture = graphtest::PaintEditor(rig.editor, style, 0xFF000000u);
    const int32_t left = static_cast<int32_t>((2.0 - kLog10Of20) / 3.0 * 300);
    EXPECT_EQ(picture.PixelAt(left + 5, 60).argb, 0xFF204060u);   // the upper row's fill
    EXPECT_EQ(picture.PixelAt(left + 5, 180).argb, 0xFF204060u);  // the lower row's
    EXPECT_EQ(picture.PixelAt(left + 5, 120).argb, 0xFFFFFFFFu);  // their borders meet: white on a dark fill
    EXPECT_EQ(picture.PixelAt(left - 5, 180).argb, 0xFF000000u);
    for (auto& a : areas.areas) a->enabled = 0;
    picture = graphtest::PaintEditor(rig.editor, style, 0xFF000000u);
    for (int32_t y = 0; y < picture.Height(); ++y)
        for (int32_t x = 0; x < picture.Width(); ++x) ASSERT_EQ(picture.PixelAt(x, y).argb, 0xFF000000u);
}

// Three bands: a selected peak with +12 dB of dynamic gain (ring, one
// dynamic handle above, width handles), a low shelf, a band that is off
// (faint, no guides); the response with its fill behind; two area rows.
TEST(KEqResponseGraph, Picture) {
    EqGraphRig rig;
    KEqBand& peak = rig.Peak(0, 1000.0, 6.0);
    peak.dynamics->depth = 12.0;
    peak.q = 0.6;
    rig.graph.SetSelected(peak, true);
    KEqBand& shelf = rig.Peak(1, 120.0, -8.0);
    shelf.type = 6;
    shelf.dynamics->enabled = 0;
    shelf.SnapSmoothed();
    KEqBand& off = rig.Band(2);
    off.x = std::log10(6000.0);
    off.y = 9.0;
    KGraphAreas areas;
    for (int32_t i = 0; i < 2; ++i) {
        auto a = std::make_unique<KGraphArea>();
        a->row = i;
        a->minimum.value = i ? 3.3 : 1.5;
        a->maximum.value = i ? 4.2 : 2.4;
        a->color = i ? 0xC0E0A040u : 0xC040A0E0u;
        areas.areas.push_back(std::move(a));
    }
    areas.maximizeRows = 0;
    KGraphAreasGraph areaGraph(areas);
    rig.view.editor.AddGraph(&areaGraph, false);
    rig.Block();
    vexholt_test::ExpectMatchesPicture(rig.Paint(), "eq_band_and_response_graph");
}

// The audio thread runs blocks while the GUI thread repaints the graphs and
// drags a band: the blocks stay bounded and every copy the graph takes is
// made without a race (TSan).
TEST(KEqResponseGraph, RepaintsBesideTheAudioThread) {
    EqGraphRig rig;
    rig.Peak(0, 1000.0, 6.0);
    rig.Peak(1, 200.0, -6.0);
    rig.Block();
    std::atomic<bool> stop{false};
    std::atomic<int32_t> blocks{0};
    std::thread audio([&] {
        const std::vector<float> tone = testsupport::EqSine(1000.0, 128);
        std::vector<std::vector<float>> io = {tone, tone};
        while (!stop.load(std::memory_order_acquire)) {
            io[0] = io[1] = tone;
            rig.audio.Process(io);
            for (float v : io[0]) ASSERT_TRUE(std::isfinite(v) && std::fabs(v) < 100.0f);
            blocks.fetch_add(1, std::memory_order_relaxed);
        }
    });
    const KPoint start = rig.At(0);
    rig.Send(kInputLeftDown, start);
    for (int32_t i = 0; i < 60; ++i) {
        rig.Send(kInputMouseMove, KPoint{start.x + i % 20, start.y - i % 15});
        rig.Paint();
    }
    rig.Send(kInputLeftUp, start);
    while (blocks.load() < 10) std::this_thread::yield();
    stop.store(true, std::memory_order_release);
    audio.join();
    EXPECT_GE(blocks.load(), 10);
}
