// The analyzer's graphs: the curve pipeline (decay, normalisation), the
// sonogram's colour map, ring and bitmaps, the spectrum painter's bars and
// peak labels, and a picture of a view showing a live 1 kHz sine.
#include "core/locks/KLockGuard.h"
#include "core/locks/KReadWriteLock.h"
#include "core/text/formatting/KValueText.h"
#include "gui/graphs/analyzer/KAnalyzerGraphs.h"
#include "gui/graphs/analyzer/KSpectrumCurveGraph.h"
#include "gui/graphs/analyzer/Sonogram.h"
#include "gui/graphs/editor/KGraphEditor.h"
#include "io/xml/KXmlNode.h"
#include "multiband/analyzer/KSpectrumAnalyzer.h"

#include "../GraphTestSupport.h"
#include "gui/drawing/fonts/KFont.h"
#include "support/FontTestHome.h"
#include "support/PictureCompare.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>
#include <thread>
#include <vector>

using graphtest::EditorRig;
using graphtest::FixedStyle;

namespace {

constexpr std::array<uint32_t, 5> kColours = {0x00000000u, 0xFF143C78u, 0xFFBE6E00u, 0xFFFFBE00u, 0xFFFFFFFFu};

// A sonogram fed with a constant curve.
struct ConstantSonogram : Sonogram {
    float value = 1.0f;
    void FetchCurve(float* curve) override { std::fill(curve, curve + kPoints, value); }
};

// A stored curve behind a comparison graph, with its own settings values.
struct CurveRig {
    std::array<float, 1024> stored{};
    double decay = 0.0;
    bool normalize = false, above0 = true, usePeak = false;
    float commonPeak = 0.0f;
    int32_t viewType = 0;
    KComparisonSpectrumGraph graph;
    CurveRig() {
        graph.stored = &stored;
        graph.settings.normalize = &normalize;
        graph.settings.normalizeAbove0 = &above0;
        graph.settings.useCommonPeak = &usePeak;
        graph.settings.commonPeak = &commonPeak;
        graph.settings.viewType = &viewType;
    }
};

void FeedSine(KSpectrumAnalyzer& a, double hz, int32_t frames, double amplitude) {
    std::vector<float> x(512);
    int64_t t = 0;
    for (int32_t done = 0; done < frames; done += 512) {
        for (float& v : x) v = static_cast<float>(amplitude * std::sin(2.0 * std::numbers::pi * hz * (t++) / 48000.0));
        const float* channels[2] = {x.data(), x.data()};
        a.ProcessInput(channels, 512, 2, -1);
        a.ProcessPending();
    }
}

}  // namespace

TEST(SonogramColour, LevelsBlendTheTwoNeighbouringColoursOfTheirFifth) {
    // 0.25: t = 1.25, f = 64, each channel (c2 x 64 + c1 x 191) / 256.
    const KColor c1(kColours[1]), c2(kColours[2]);
    const auto mix = [](uint8_t lo, uint8_t hi) { return static_cast<uint8_t>((hi * 64 + lo * 191) / 256); };
    const KColor quarter = KColor::FromArgb(mix(c1.Alpha(), c2.Alpha()), mix(c1.Red(), c2.Red()),
                                            mix(c1.Green(), c2.Green()), mix(c1.Blue(), c2.Blue()));
    struct Case {
        float level;
        uint32_t colour;
    };
    for (const Case& c :
         {Case{0.25f, quarter.argb}, Case{0.8f, kColours[4]}, Case{0.9f, kColours[4]}, Case{1.0f, kColours[4]},
          Case{0.0f, kColours[0]}, Case{0.4f, kColours[2]}, Case{-1.0f, kColours[0]}})
        EXPECT_EQ(SonogramColour(c.level, kColours).argb, c.colour) << c.level;
}

TEST(Sonogram, AHundredPixelAreaHoldsAHundredRowsInTwoBitmapsAndNewRowsComeUpFromTheBottom) {
    EditorRig rig(50, 100);
    ConstantSonogram sonogram;
    sonogram.colours = &kColours;
    rig.editor.AddGraph(&sonogram, false);
    FixedStyle style;
    KSpectrumChannel none;           // the sonogram takes only the announcement
    sonogram.OnSpectrumFrame(none);  // before the first paint: dropped
    EXPECT_EQ(sonogram.PendingCount(), 0);
    graphtest::PaintEditor(rig.editor, style);
    ASSERT_EQ(rig.editor.GetPlotRect().bottom - rig.editor.GetPlotRect().top + 1, 100);
    EXPECT_EQ(sonogram.RowCount(), 100);
    EXPECT_EQ(sonogram.BitmapCount(), 2);
    EXPECT_EQ(sonogram.BitmapAt(1).Height(), 64);

    for (int i = 0; i < 30; ++i) sonogram.OnSpectrumFrame(none);
    const KBitmap picture = graphtest::PaintEditor(rig.editor, style, 0xFF000000u);
    EXPECT_EQ(sonogram.WriteIndex(), 30);
    // 70 blank lines (c0 is transparent over black), then 30 white ones;
    // the rightmost column is never covered.
    const KRect plot = rig.editor.GetPlotRect();
    EXPECT_EQ(picture.PixelAt(plot.left + 10, plot.top + 69).argb, 0xFF000000u);
    EXPECT_EQ(picture.PixelAt(plot.left + 10, plot.top + 70).argb, 0xFFFFFFFFu);
    EXPECT_EQ(picture.PixelAt(plot.left + 10, plot.bottom).argb, 0xFFFFFFFFu);
    EXPECT_EQ(picture.PixelAt(plot.right, plot.bottom).argb, 0xFF000000u);

    // Only the new rows render; a colour change renders them all.
    const int64_t rendered = sonogram.RenderedRows();
    sonogram.OnSpectrumFrame(none);
    graphtest::PaintEditor(rig.editor, style);
    EXPECT_EQ(sonogram.RenderedRows(), rendered + 1);
    std::array<uint32_t, 5> changed = kColours;
    changed[2] = 0xFF00FF00u;
    sonogram.colours = &changed;
    graphtest::PaintEditor(rig.editor, style);
    EXPECT_EQ(sonogram.RenderedRows(), rendered + 1 + 100);
}

TEST(Sonogram, AClearFromAnotherThreadDropsThePendingRowsAndThePaintReleasesThePicture) {
    EditorRig rig(40, 70);
    ConstantSonogram sonogram;
    rig.editor.AddGraph(&sonogram, false);
    FixedStyle style;
    graphtest::PaintEditor(rig.editor, style);
    KSpectrumChannel none;
    for (int i = 0; i < 5; ++i) sonogram.OnSpectrumFrame(none);
    std::thread([&] { sonogram.Clear(); }).join();
    EXPECT_EQ(sonogram.PendingCount(), 0);
    sonogram.OnSpectrumFrame(none);  // a cleared sonogram takes nothing until it is painted again
    EXPECT_EQ(sonogram.PendingCount(), 0);
    graphtest::PaintEditor(rig.editor, style);
    EXPECT_EQ(sonogram.RowCount(), 70);
    EXPECT_EQ(sonogram.WriteIndex(), 0);
    EXPECT_EQ(sonogram.Row(0)[0], 0.0f);
    for (int i = 0; i < 300; ++i) sonogram.OnSpectrumFrame(none);
    EXPECT_EQ(sonogram.PendingCount(), Sonogram::kMaxPending);
    EXPECT_EQ(sonogram.RefreshCurve(), 0.0f);
}

TEST(KSpectrumCurveGraph, DecayKeepsTheSquareRootOfItsValueOfTheHeldCurvePerRefresh) {
    struct Case {
        double decay;
        std::vector<float> afterSilence;  // the maximum after each refresh of silence
    };
    for (const Case& c : {Case{0.0, {0.0f, 0.0f}}, Case{0.25, {0.5f, 0.25f, 0.125f}}, Case{1.0, {1.0f, 1.0f}}}) {
        CurveRig rig;
        rig.graph.decay = &rig.decay;
        rig.decay = c.decay;
        rig.stored.fill(1.0f);
        EXPECT_EQ(rig.graph.RefreshCurve(), 1.0f);
        rig.stored.fill(0.0f);
        for (float expected : c.afterSilence) EXPECT_EQ(rig.graph.RefreshCurve(), expected) << c.decay;
    }
}

TEST(KSpectrumCurveGraph, NormalisationScalesToTheReferenceAndNeverDividesByLessThan1e4) {
    struct Case {
        bool normalize, above0, usePeak;
        float commonPeak, maximum, factor;
    };
    for (const Case& c : {Case{false, true, false, 0.0f, 0.5f, 1.0f}, Case{false, true, false, 0.0f, 2.0f, 0.5f},
                          Case{true, true, false, 0.0f, 0.5f, 2.0f}, Case{true, false, false, 0.0f, 0.0f, 10000.0f},
                          Case{false, false, false, 0.0f, 4.0f, 1.0f}, Case{true, true, true, 4.0f, 8.0f, 0.25f}}) {
        CurveRig rig;
        rig.normalize = c.normalize;
        rig.above0 = c.above0;
        rig.usePeak = c.usePeak;
        rig.commonPeak = c.commonPeak;
        rig.graph.working.fill(c.maximum);
        rig.graph.working[0] = c.maximum == 0.0f ? 0.0f : 1e-3f;
        rig.graph.NormalizeCurve();
        EXPECT_FLOAT_EQ(rig.graph.working[1], c.maximum == 0.0f ? 0.0f : c.maximum * c.factor);
        EXPECT_FLOAT_EQ(rig.graph.NormalizeFactor(c.maximum), c.factor) << c.normalize << c.above0 << c.usePeak;
    }
}

TEST(KSpectrumGraph, ViewType1DrawsThirtyBarsEachFollowedByABlankColumn) {
    EditorRig rig(301, 80);
    CurveRig curve;
    curve.viewType = 1;
    curve.stored.fill(0.5f);
    curve.graph.customColor = 0xFFFF0000u;
    rig.editor.AddGraph(&curve.graph, false);
    curve.graph.RefreshCurve();
    FixedStyle style;
    const KBitmap picture = graphtest::PaintEditor(rig.editor, style, 0xFF000000u);
    EXPECT_EQ(curve.graph.bandCount, 30);
    const int32_t y = rig.editor.GetPlotRect().bottom - 1;
    int32_t bars = 0, gaps = 0;
    bool inBar = false;
    for (int32_t x = rig.editor.GetPlotRect().left; x <= rig.editor.GetPlotRect().right; ++x) {
        const bool lit = picture.PixelAt(x, y).argb != 0xFF000000u;
        if (lit && !inBar) ++bars;
        if (!lit && inBar) ++gaps;
        inBar = lit;
    }
    EXPECT_EQ(bars, 30);
    EXPECT_EQ(gaps, 29);  // the last bar ends at the right edge
    EXPECT_EQ(curve.graph.LabelCount(), 0);
}

TEST(KSpectrumGraph, TheFourHighestPeaksAreLabelledWithFallingAlphaAndTheirNote) {
    EXPECT_EQ(PeakLabelText(440.0).ToUtf8(), "440.0 Hz\nA4");
    KSpectrumAnalyzer analyzer;
    analyzer.SetDisplayed(true);  // as while an editor shows it
    analyzer.SetSampleRate(48000.0);
    EditorRig rig(400, 200);
    CurveRig curve;
    curve.graph.analyzer = &analyzer;
    curve.graph.ownPeaks = true;
    curve.graph.showColorValues = false;
    curve.graph.customColor = 0xFF2040A0u;
    curve.above0 = false;
    // Six peaks of falling height at points 150, 300, ..., 900.
    curve.stored.fill(1e-4f);
    for (int k = 0; k < 6; ++k) curve.stored[static_cast<size_t>(150 * (k + 1))] = 1.0f / static_cast<float>(k + 1);
    rig.editor.AddGraph(&curve.graph, false);
    curve.graph.RefreshCurve();
    FixedStyle style;
    graphtest::PaintEditor(rig.editor, style);
    ASSERT_EQ(curve.graph.LabelCount(), 4);
    const std::array<int32_t, 4> alphas = {255, 224, 193, 162};
    for (int32_t r = 0; r < 4; ++r) {
        EXPECT_EQ(curve.graph.LabelAt(r).index, 150 * (r + 1));
        EXPECT_EQ(curve.graph.LabelAt(r).alpha, alphas[static_cast<size_t>(r)]);
    }
}

TEST(KSpectrumGraph, PeaksWithinOneInTenBillionKeepTheirOrder) {
    KArray<KSpectrumGraph::Peak> peaks;
    for (const KSpectrumGraph::Peak& p :
         {KSpectrumGraph::Peak{1, 0.5f}, KSpectrumGraph::Peak{2, 0.9f}, KSpectrumGraph::Peak{3, 0.5f},
          KSpectrumGraph::Peak{4, 0.7f}, KSpectrumGraph::Peak{5, 0.9f}})
        peaks.Add(p);
    SortPeaksByLevel(peaks);
    std::vector<int32_t> order;
    for (const KSpectrumGraph::Peak& p : peaks) order.push_back(p.index);
    EXPECT_EQ(order, (std::vector<int32_t>{2, 5, 4, 1, 3}));
}

// The analyzer's view as an editor shows it: a 1 kHz sine at -6 dB over the
// frequency scale, the peak on the 1 kHz grid line.
TEST(GraphPictures, AnalyzerViewOfASineAtOneKilohertz) {
    KSpectrumAnalyzer analyzer;
    analyzer.SetBackgroundAnalysis(false);
    analyzer.SetDisplayed(true);
    analyzer.SetOptions(static_cast<uint8_t>((analyzer.Options() | 0x24) & ~0x52));
    analyzer.SetSampleRate(48000.0);
    analyzer.Settings().sonogramEnabled = true;
    analyzer.Configure(true);
    FontTestHome home;
    KFontDescription d;
    d.faceName = KString("DejaVu Sans Book");
    d.height = 11;
    KFont font;
    font.Assign(d);
    FixedStyle style(&font);
    EditorRig rig(481, 221, 0x0C, KGraphEditor::kXGrid | KGraphEditor::kYGrid | KGraphEditor::kAxisLines);
    KAnalyzerGraphs graphs(analyzer);
    graphs.ChannelGraph(0).ownPeaks = true;
    graphs.AttachGraphEditor(rig.editor);
    rig.editor.UpdateRectangles();
    graphtest::PaintEditor(rig.editor, style);  // sizes the sonogram
    FeedSine(analyzer, 1000.0, 48000, 0.5);
    const KBitmap picture = graphtest::PaintEditor(rig.editor, style);
    KAnalyzerSpectrumGraph& g = graphs.ChannelGraph(0);
    ASSERT_TRUE(g.IsVisible());
    const auto peak = static_cast<int32_t>(std::max_element(g.display.begin(), g.display.end()) - g.display.begin());
    const double hz = analyzer.Mapper().Frequencies()[static_cast<size_t>(peak)];
    EXPECT_NEAR(hz, 1000.0, 48000.0 / analyzer.FftSize());
    // The grid line of 1 kHz lies at log10(1000 / 20) / 3 of the width.
    const KRect plot = rig.editor.GetPlotRect();
    const double gridX = plot.left + (plot.right - plot.left) * std::log10(50.0) / 3.0;
    const double peakX = g.x0 + (static_cast<double>(peak) / 1023.0 + g.ox) * g.sx;
    EXPECT_NEAR(peakX, gridX, 2.0);
    vexholt_test::ExpectMatchesPicture(picture, "analyzer-view-1khz");
}

// Audio feeds the sonogram on one thread, another configures the analyzer
// (switching the sonogram off and on, which clears it), the GUI paints.
TEST(Sonogram, FeedingConfiguringAndPaintingRunTogether) {
    KSpectrumAnalyzer analyzer;
    KCriticalSectionLock ownerLock;
    analyzer.SetOwnerLock(&ownerLock);
    analyzer.SetBackgroundAnalysis(false);
    analyzer.SetDisplayed(true);
    analyzer.SetSampleRate(48000.0);
    analyzer.Settings().sonogramEnabled = true;
    analyzer.Configure(true);
    EditorRig rig(120, 90);
    KAnalyzerGraphs graphs(analyzer);
    graphs.AttachGraphEditor(rig.editor);
    std::atomic<bool> stop{false};
    std::thread audio([&] {
        while (!stop.load()) FeedSine(analyzer, 440.0, 4096, 0.3);
    });
    std::thread configure([&] {
        for (int i = 0; i < 40; ++i) {
            {
                // Settings change under the owner's lock, as a store does.
                KLockGuard guard(ownerLock);
                analyzer.Settings().sonogramEnabled = (i % 2) == 1;
            }
            analyzer.Configure(true);
            graphs.SonogramGraph().Clear();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    FixedStyle style;
    for (int i = 0; i < 60; ++i) graphtest::PaintEditor(rig.editor, style);
    configure.join();
    stop = true;
    audio.join();
    graphtest::PaintEditor(rig.editor, style);
    EXPECT_EQ(graphs.SonogramGraph().RowCount(), rig.editor.GetPlotRect().bottom - rig.editor.GetPlotRect().top + 1);
}

// A stored tree read into the analyzer on one thread while the GUI paints
// its view: the settings change under the owner lock, which the painters
// hold shared.
TEST(AnalyzerSettings, ReadingStoredSettingsWhileTheViewPaints) {
    KSpectrumAnalyzer analyzer;
    KReadWriteLock ownerLock;
    analyzer.SetOwnerLock(&ownerLock);
    analyzer.SetBackgroundAnalysis(false);
    analyzer.SetDisplayed(true);
    analyzer.SetSampleRate(48000.0);
    // Two trees that differ in what the refresh and the paint read.
    KXmlNode even(KString("Analyzer"));
    KXmlNode odd(KString("Analyzer"));
    KXmlNode* trees[2] = {&even, &odd};
    for (size_t t = 0; t < 2; ++t) {
        KSpectrumAnalyzer source;
        KSpectrumAnalyzerSettings& s = source.Settings();
        s.alpha = t == 0 ? 0.5f : 0.9f;
        s.rainbowEnabled = t == 0;
        s.slope = t == 0 ? 0.0 : 4.5;
        s.viewType = static_cast<int32_t>(t);
        s.sonogramEnabled = t == 1;
        s.colors[0] = t == 0 ? 0xFF102030u : 0xFF405060u;
        source.Store(*trees[t], KStoreContext{1});
    }
    EditorRig rig(120, 90);
    KAnalyzerGraphs graphs(analyzer);
    graphs.AttachGraphEditor(rig.editor);
    std::thread configure([&] {
        for (int i = 0; i < 30; ++i) {
            analyzer.Store(*trees[i % 2], KStoreContext{0});
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    FixedStyle style;
    for (int i = 0; i < 40; ++i) {
        FeedSine(analyzer, 440.0, 2048, 0.3);
        graphtest::PaintEditor(rig.editor, style);
    }
    configure.join();
    graphtest::PaintEditor(rig.editor, style);
    EXPECT_EQ(analyzer.Settings().viewType, 1);
    EXPECT_TRUE(graphs.SonogramGraph().IsVisible());
}

// The common peak counts the first curve of each enabled kind, the second
// one as well while both channels are in use, and nothing without a kind.
TEST(AnalyzerView, ThePeakLevelCountsTheCurvesOfTheChannelsInUse) {
    const auto feed = [](KSpectrumAnalyzer& a, double left, double right) {
        std::vector<float> l(512), r(512);
        int64_t t = 0;
        for (int32_t done = 0; done < 24000; done += 512) {
            for (size_t i = 0; i < l.size(); ++i, ++t) {
                const double s = std::sin(2.0 * std::numbers::pi * 1000.0 * static_cast<double>(t) / 48000.0);
                l[i] = static_cast<float>(left * s);
                r[i] = static_cast<float>(right * s);
            }
            const float* channels[2] = {l.data(), r.data()};
            a.ProcessInput(channels, 512, 2, -1);
            a.ProcessPending();
        }
    };
    // A quiet left channel and a loud right one: the right one counts only
    // while both channels are in use.
    float peaks[2] = {0.0f, 0.0f};
    for (const int32_t mode : {0, 3}) {
        KSpectrumAnalyzer analyzer;
        analyzer.SetBackgroundAnalysis(false);
        analyzer.SetDisplayed(true);
        analyzer.SetSampleRate(48000.0);
        analyzer.Settings().channelMode = mode;
        analyzer.Configure(true);
        KAnalyzerGraphs graphs(analyzer);
        feed(analyzer, 0.05, 0.8);
        graphs.UpdatePeakLevel();
        peaks[mode == 0 ? 0 : 1] = analyzer.CommonPeak();
        analyzer.Settings().curveEnabled = {false, false, false, false};
        analyzer.Configure(true);
        graphs.UpdatePeakLevel();
        EXPECT_EQ(analyzer.CommonPeak(), 0.0f) << mode;
    }
    EXPECT_GT(peaks[0], 0.0f);
    EXPECT_GT(peaks[1], 4.0f * peaks[0]);
}

// A view with the frequency axis, level labels and the cursor readout: the
// readout is frequency, note and level on three lines, and the view's zoom
// is the analyzer's.
TEST(AnalyzerView, TheCursorReadoutAndTheZoomOfAnAttachedView) {
    KSpectrumAnalyzer analyzer;
    analyzer.SetOptions(static_cast<uint8_t>(KAnalyzerGraphs::kFrequencyAxis | KAnalyzerGraphs::kLeftLevelLabels |
                                             KAnalyzerGraphs::kCursorReadout));
    EditorRig rig(200, 120);
    KAnalyzerGraphs graphs(analyzer);
    graphs.AttachGraphEditor(rig.editor);
    EXPECT_NE(rig.editor.axisFlags & KGraphEditor::kValueHint, 0);
    KString text;
    const double xy[2] = {3.0, -6.0};
    AnalyzerCursorText(text, &rig.editor, xy);
    const std::string expected = FormatFrequency(1000.0).ToUtf8() + "\n" + FormatFrequencyAsNoteCents(1000.0).ToUtf8() +
                                 "\n" + rig.editor.FormatYValue(-6.0).ToUtf8();
    EXPECT_EQ(text.ToUtf8(), expected);
    EXPECT_EQ(text.ToUtf8().substr(0, text.ToUtf8().find('\n')), FormatFrequency(1000.0).ToUtf8());
    EXPECT_EQ(rig.editor.FormatYValue(-6.0).ToUtf8(), "-6.00 dB");

    const KRect plot = rig.editor.GetPlotRect();
    rig.editor.ZoomInAt(KPoint{(plot.left + plot.right) / 2, (plot.top + plot.bottom) / 2}, 1);
    EXPECT_LT(graphs.ViewRange().MaxX - graphs.ViewRange().MinX, 1.0);
    EXPECT_DOUBLE_EQ(graphs.ViewRange().MinX, rig.editor.ViewXStart());
}
