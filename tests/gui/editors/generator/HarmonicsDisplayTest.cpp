// The harmonics display: octave labels and highlights, drawing and the fine
// adjustment with the mouse, resets, the harmonic count limited to the
// table, and the axis labels after a count change.
#include "gui/editors/generator/KHarmonicsDisplay.h"
#include "gui/graphs/scales/KScale.h"

#include "../../graphs/GraphTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace {

struct DisplayRig : KEventReceiver {
    explicit DisplayRig(int32_t harmonics = 8) : rig(256, 128), count(harmonics) {
        graph.values = values.data();
        graph.count = &count;
        rig.editor.AddGraph(&graph, true);
        rig.editor.UpdateRectangles();
        graph.ChangeEvent.AddHandler(this, &DisplayRig::OnChange);
    }
    void OnChange(const KHarmonicChange& c) { changed.push_back(c.harmonic); }
    // The pixel in the middle of harmonic i at value v.
    KPoint At(int32_t i, double v) const {
        const KRect& plot = rig.editor.GetPlotRect();
        const double x = plot.left + (i + 0.5) / count * (plot.right - plot.left);
        return KPoint{static_cast<int32_t>(x),
                      static_cast<int32_t>(std::lround(plot.bottom - v * (plot.bottom - plot.top)))};
    }
    int32_t Press(int32_t code, KPoint p, uint8_t modifiers = 0) {
        return graphtest::Send(rig.editor, code, p.x, p.y, modifiers);
    }

    graphtest::EditorRig rig;
    int32_t count;
    std::array<float, 256> values{};
    KHarmonicsGraph graph;
    std::vector<int32_t> changed;
};

TEST(HarmonicsDisplay, OctavesAreLabelledAndNoOtherHarmonic) {
    std::vector<int32_t> labelled;
    for (int32_t i = 0; i < 32; ++i) {
        const std::string text = KHarmonicsGraph::LabelText(i).ToUtf8();
        EXPECT_EQ(!text.empty(), KHarmonicsGraph::IsOctave(i)) << i;
        if (!text.empty()) labelled.push_back(i);
    }
    EXPECT_EQ(labelled, (std::vector<int32_t>{0, 1, 3, 7, 15, 31}));
    const char* texts[] = {"Fundamental", "+1 oct", "+2 oct", "+3 oct", "+4 oct", "+5 oct"};
    for (size_t k = 0; k < labelled.size(); ++k) EXPECT_EQ(KHarmonicsGraph::LabelText(labelled[k]).ToUtf8(), texts[k]);
}

TEST(HarmonicsDisplay, DrawingSetsFloatsAndCtrlAdjustsTheLockedHarmonicFinely) {
    DisplayRig d;
    d.graph.levels = 5;
    d.Press(kInputLeftDown, d.At(2, 0.3));
    d.Press(kInputMouseMove, d.At(5, 0.8));
    d.Press(kInputLeftUp, d.At(5, 0.8));
    EXPECT_EQ(d.values[2], 0.25f);  // quantized to 0, 0.25 ... 1
    EXPECT_EQ(d.values[5], 0.75f);
    EXPECT_EQ(d.changed, (std::vector<int32_t>{2, 5}));

    // Ctrl: harmonic 3 (index 2) rises by 0.001 per pixel, unquantized,
    // even when the pointer ends over another bar.
    const KPoint start = d.At(2, 0.5);
    d.Press(kInputLeftDown, start, kModifierControl);
    d.Press(kInputMouseMove, KPoint{d.At(6, 0.5).x, start.y - 10}, kModifierControl);
    d.Press(kInputLeftUp, start);
    EXPECT_EQ(d.values[2], static_cast<float>(0.25f + 0.01));
    EXPECT_EQ(d.values[6], 0.0f);
}

TEST(HarmonicsDisplay, CtrlAndTheRightButtonResetWithoutAMenu) {
    DisplayRig d;
    d.values.fill(0.6f);
    d.graph.defaultValue = 0.1;
    EXPECT_EQ(d.Press(kInputRightDown, d.At(4, 0.5), kModifierControl), 1);
    d.Press(kInputRightUp, d.At(4, 0.5));
    EXPECT_EQ(d.values[4], 0.1f);
    EXPECT_EQ(d.values[3], 0.6f);
    // Outside the bars nothing is hit; a right press is still taken.
    EXPECT_EQ(d.Press(kInputRightDown, KPoint{-40, 10}, kModifierControl), 1);
    EXPECT_EQ(d.changed, (std::vector<int32_t>{4}));
}

TEST(HarmonicsDisplay, TheStoredCountIsLimitedToTheTable) {
    graphtest::FixedStyle style;
    struct Case {
        int32_t count;
        int32_t shown;
    };
    for (const Case c : {Case{0, 0}, Case{-5, 0}, Case{32, 32}, Case{256, 256}, Case{100000, 256}}) {
        DisplayRig d(c.count);
        EXPECT_EQ(d.graph.HarmonicCount(), c.shown) << c.count;
        d.values.fill(1.0f);
        // Painting reads no further than the 256 values (the sanitizer build checks).
        graphtest::PaintEditor(d.rig.editor, style);
        if (c.shown > 0) {
            // Input outside the shown harmonics edits nothing.
            d.Press(kInputLeftDown, KPoint{d.rig.editor.GetPlotRect().right + 5, 20});
            EXPECT_TRUE(d.changed.empty()) << c.count;
        }
    }
}

TEST(HarmonicsDisplay, ACountChangeRebuildsTheAxisLabels) {
    // The editors outlive the display, as a window's child controls do.
    KGraphEditor levels(nullptr, KString("Magnitudes"));
    KGraphEditor phases(nullptr, KString("Phases"));
    KHarmonicsDisplay display;
    display.levelsEditor = &levels;
    display.phasesEditor = &phases;
    UpdateHarmonicAxisLabels(display, 32, nullptr);
    EXPECT_EQ(display.axis.Count(), 33);
    UpdateHarmonicAxisLabels(display, 8, nullptr);
    ASSERT_EQ(display.axis.Count(), 9);
    for (int32_t i = 0; i <= 8; ++i) {
        EXPECT_EQ(display.axis.Label(i).position, i / 8.0);
        EXPECT_EQ(display.axis.Label(i).label.Data()->text.ToUtf8(), std::to_string(i));
    }
    EXPECT_EQ(levels.xScale, &display.axis);
    EXPECT_EQ(phases.xScale, &display.axis);
    // A wild count gives at most 256 harmonics' labels.
    UpdateHarmonicAxisLabels(display, 1 << 30, nullptr);
    EXPECT_EQ(display.axis.Count(), 257);
}

}  // namespace
