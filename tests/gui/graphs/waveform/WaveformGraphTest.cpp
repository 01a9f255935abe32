// The waveform graph: its length label, its channel choice and when it
// renders; and the picture of a graph editor showing a waveform with two
// line markers, before and after a scripted zoom and pan.
#include "gui/drawing/fonts/KFont.h"
#include "gui/graphs/KLineMarkerGraph.h"
#include "gui/graphs/scales/KScale.h"
#include "gui/graphs/waveform/KWaveformGraph.h"
#include "io/audio/KAudioSample.h"

#include "../GraphTestSupport.h"
#include "support/FontTestHome.h"
#include "support/PictureCompare.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using graphtest::EditorRig;
using graphtest::FixedStyle;
using graphtest::Send;

namespace {

// A decaying tone with its octave, 0.1 s at 48 kHz.
void FillBurst(KAudioSample& sample, int32_t channels) {
    sample.Setup(channels, 48000.0, 4800, true);
    for (int32_t ch = 0; ch < channels; ++ch)
        for (int32_t i = 0; i < 4800; ++i) {
            const double t = i / 48000.0;
            const double tone =
                std::sin(2.0 * std::numbers::pi * 110.0 * t) + 0.4 * std::sin(2.0 * std::numbers::pi * 220.0 * t);
            sample.GetChannel(ch)[i] = static_cast<float>(0.65 * tone * std::exp(-t * 18.0) / (ch + 1));
        }
}

}  // namespace

TEST(KWaveformGraph, TheLengthLabelIsSecondsAndThreeDigitsOfMilliseconds) {
    struct Case {
        int64_t frames;
        double rate;
        const char* text;
    };
    for (const Case& c : {Case{72000, 48000.0, "1.500"}, Case{2928, 48000.0, "0.061"}, Case{0, 44100.0, "0.000"},
                          Case{44100 * 61, 44100.0, "61.000"}})
        EXPECT_EQ(KWaveformGraph::LengthText(c.frames, c.rate).ToUtf8(), c.text) << c.frames;
}

TEST(KWaveformGraph, ItRendersOnlyWhenTheViewOrTheSizeChangedAndNotForAMissingChannel) {
    EditorRig rig(201, 101);
    KAudioSample sample;
    FillBurst(sample, 2);
    KWaveformGraph graph;
    graph.sample = &sample;
    rig.editor.AddGraph(&graph, false);
    FixedStyle style;
    graphtest::PaintEditor(rig.editor, style);
    graphtest::PaintEditor(rig.editor, style);
    EXPECT_EQ(graph.renderCount, 1);  // the second paint only stretched the picture
    EXPECT_EQ(graph.GetBitmap().Width(), 201);
    Send(rig.editor, kInputWheel, 100, 50, 0, 120);
    graphtest::PaintEditor(rig.editor, style);
    EXPECT_EQ(graph.renderCount, 2);

    graph.channel = 2;  // one past the last
    graph.waveformFlags |= KWaveformGraph::kRenderNeeded;
    graphtest::PaintEditor(rig.editor, style);
    EXPECT_TRUE(graph.GetBitmap().IsEmpty());
    graph.channel = 1;
    graph.waveformFlags |= KWaveformGraph::kRenderNeeded;
    graphtest::PaintEditor(rig.editor, style);
    EXPECT_EQ(graph.GetBitmap().Height(), 101);
}

// A waveform with its length label, a dragged-in vertical marker with a
// caption on a dark colour (white text) and a horizontal one on a light
// colour (black text), over a time scale and built-in percent labels; then
// the same after one wheel step in and an Alt + Ctrl drag to the left.
TEST(GraphPictures, WaveformWithMarkersBeforeAndAfterZoomAndPan) {
    FontTestHome home;
    KFontDescription d;
    d.faceName = KString("DejaVu Sans Book");
    d.height = 11;
    KFont font;
    font.Assign(d);
    FixedStyle style(&font);

    EditorRig rig(300, 170,
                  KGraphEditor::kZoomX | KGraphEditor::kZoomY | KGraphEditor::kXLabels | KGraphEditor::kLeftLabels |
                      KGraphEditor::kLeftLabelsFollowView,
                  KGraphEditor::kXGrid | KGraphEditor::kYGrid | KGraphEditor::kAxisLines);
    KGraphEditor& editor = rig.editor;
    editor.leftYRange[0] = -1.0;
    KScale time;
    time.BuildTimeLabels(0.0, 0.1, 0.01);
    editor.xScale = &time;

    KAudioSample sample;
    FillBurst(sample, 1);
    KWaveformGraph waveform;
    waveform.sample = &sample;
    waveform.customColor = 0xFF40C0FFu;
    waveform.waveformFlags |= KWaveformGraph::kLengthLabel;
    double cut = 0.6, peak = 0.8;
    KVerticalLineGraph cutMarker;
    cutMarker.value = &cut;
    cutMarker.SetName(KString("Cut"));
    cutMarker.customColor = 0xFF203060u;
    cutMarker.captionPlace = 0.15;
    KHorizontalLineGraph peakMarker;
    peakMarker.value = &peak;
    peakMarker.SetName(KString("Peak"));
    peakMarker.customColor = 0xFFF0E060u;
    peakMarker.captionSide = KLineMarkerGraph::kCaptionBefore;
    peakMarker.captionPlace = 0.5;
    editor.AddGraph(&cutMarker, false);
    editor.AddGraph(&peakMarker, false);
    editor.AddGraph(&waveform, false);
    const KRect plot = editor.GetPlotRect();

    // Drag the cut marker from 0.6 of the plot to 0.5 (begin, moves, end).
    const auto at = [&](double x) {
        return static_cast<int32_t>(std::nearbyint(plot.left + x * (plot.right - plot.left)));
    };
    ASSERT_EQ(Send(editor, kInputLeftDown, at(0.6), plot.top + 40), 1);
    Send(editor, kInputMouseMove, at(0.55), plot.top + 40);
    Send(editor, kInputMouseMove, at(0.5), plot.top + 40);
    Send(editor, kInputLeftUp, at(0.5), plot.top + 40);
    EXPECT_NEAR(cut, 0.5, 1.0 / (plot.right - plot.left));

    const KBitmap before = graphtest::PaintEditor(editor, style);

    const KPoint centre{(plot.left + plot.right) / 2, (plot.top + plot.bottom) / 2};
    const double cx = editor.PixelToRelativeX(centre.x), cy = editor.PixelToRelativeY(centre.y);
    Send(editor, kInputWheel, centre.x, centre.y, 0, 120);
    EXPECT_NEAR(editor.ViewXStart(), cx * 0.2, 1e-12);  // (0 - z) x 0.8 + z
    EXPECT_NEAR(editor.ViewXEnd() - editor.ViewXStart(), 0.8, 1e-12);
    EXPECT_NEAR(editor.ViewYEnd(), 1.0 - (1.0 - cy) * 0.2, 1e-12);
    const double startX = editor.ViewXStart(), startY = editor.ViewYStart();
    Send(editor, kInputLeftDown, centre.x, centre.y, kModifierAlt | kModifierControl);
    Send(editor, kInputMouseMove, centre.x - 20, centre.y);
    Send(editor, kInputLeftUp, centre.x - 20, centre.y);
    // Dragged left by 20 pixels, the view moved right by as much of the zoomed axis.
    EXPECT_NEAR(editor.ViewXStart(), startX + 0.8 * 20.0 / (plot.right - plot.left), 1e-12);
    EXPECT_NEAR(editor.ViewYStart(), startY, 1e-12);
    const KBitmap after = graphtest::PaintEditor(editor, style);

    KBitmap picture(KSize{before.Width(), before.Height() * 2 + 4});
    picture.Fill(KColor(0xFF000000u));
    for (int32_t y = 0; y < before.Height(); ++y)
        for (int32_t x = 0; x < before.Width(); ++x) {
            picture.PixelAt(x, y) = before.PixelAt(x, y);
            picture.PixelAt(x, y + before.Height() + 4) = after.PixelAt(x, y);
        }
    vexholt_test::ExpectMatchesPicture(picture, "graph_editor_waveform_markers");
}

// A hint a graph placed, the two diagonals and a rectangle zoom in progress
// over the built-in grid: the boxes and the shaded selection.
TEST(GraphPictures, HintBoxDiagonalsAndZoomRectangle) {
    FontTestHome home;
    KFontDescription d;
    d.faceName = KString("DejaVu Sans Book");
    d.height = 11;
    KFont font;
    font.Assign(d);
    FixedStyle style(&font);
    struct HintGraph : KGraph {
        void Paint(KGraphEditor& editor, KDrawer&) override {
            editor.SetHint(KString("x 25.0%\ny 50.0%"), 0);
            editor.hintPosition = KPoint{130, 12};
        }
    } hint;
    EditorRig rig(
        200, 120, KGraphEditor::kZoomX | KGraphEditor::kZoomY,
        KGraphEditor::kXGrid | KGraphEditor::kYGrid | KGraphEditor::kRisingDiagonal | KGraphEditor::kFallingDiagonal);
    rig.editor.AddGraph(&hint, false);
    Send(rig.editor, kInputLeftDown, 30, 90, kModifierAlt);
    Send(rig.editor, kInputMouseMove, 95, 40);
    vexholt_test::ExpectMatchesPicture(graphtest::PaintEditor(rig.editor, style), "graph_editor_hint_zoom");
}
