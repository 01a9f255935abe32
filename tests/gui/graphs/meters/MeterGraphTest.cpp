// The meter display's column mark: a band fading in from the left up to the
// column the history is written to.
#include "gui/graphs/meters/KMeterGraph.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "../GraphTestSupport.h"
#include "plugin/meters/KTimeGraph.h"
#include "support/PictureCompare.h"

using graphtest::EditorRig;
using graphtest::FixedStyle;

TEST(MeterGraph, BandEndsAtTheDisplaysColumn) {
    EditorRig rig(48, 24);
    KTimeGraph display;
    display.SetColumn(30);
    KMeterGraph graph(&display);
    graph.customColor = 0xFF40C0FFu;
    rig.editor.AddGraph(&graph, false);
    FixedStyle style;
    const KBitmap picture = graphtest::PaintEditor(rig.editor, style, 0xFF000000u);
    const KRect& plot = rig.editor.GetPlotRect();
    const int32_t x = plot.left + 30;
    // Full strength at the column is (255 + 1) x 120 / 256 = 120 of 255.
    const KColor at = picture.PixelAt(x, plot.top + 5);
    EXPECT_NEAR(at.Red(), 0x40 * 120 / 255, 1);
    EXPECT_NEAR(at.Blue(), 0xFF * 120 / 255, 1);
    // Five units wide, nothing left of it or right of the column.
    EXPECT_EQ(picture.PixelAt(x - 6, plot.top + 5), KColor(0xFF000000u));
    EXPECT_EQ(picture.PixelAt(x + 1, plot.top + 5), KColor(0xFF000000u));
    EXPECT_LT(picture.PixelAt(x - 3, plot.top + 5).Blue(), at.Blue());
    vexholt_test::ExpectMatchesPicture(picture, "meter_graph_band");
}

TEST(MeterGraph, TheDisplaysGuideLinesFollowItsGuideValues) {
    EditorRig rig(64, 40);
    KTimeGraph display;
    display.SetColumn(40);
    KMeterDisplayGraphSet& set = KMeterDisplayGraphSet::Attach(display);
    EXPECT_EQ(display.GetGraphs(), &set);
    set.sweep.customColor = 0xFF40C0FFu;
    rig.editor.AddGraph(&set.sweep, false);
    for (KHorizontalLineGraph& guide : set.guides) rig.editor.AddGraph(&guide, false);
    const std::array<double, 4> values{0.2, 0.45, 0.7, 0.9};
    for (size_t i = 0; i < values.size(); ++i) display.Settings().guides[i] = values[i];
    FixedStyle style;
    const KBitmap picture = graphtest::PaintEditor(rig.editor, style, 0xFF000000u);
    const KRect& plot = rig.editor.GetPlotRect();
    for (size_t i = 0; i < values.size(); ++i) {
        const KHorizontalLineGraph& guide = set.guides[i];
        EXPECT_EQ(guide.value, &display.Settings().guides[i]);
        const int32_t y = static_cast<int32_t>(std::nearbyint(guide.YAxis().ToPixel(values[i])));
        // Style colour 2 at the graph's alpha, over the whole width.
        const KColor left = picture.PixelAt(plot.left + 2, y);
        EXPECT_GT(left.Red(), 0xB0) << i;
        EXPECT_GT(left.Green(), 0x80) << i;
        EXPECT_EQ(picture.PixelAt(plot.right - 2, y), left) << i;
        EXPECT_EQ(picture.PixelAt(plot.left + 2, y + 2), KColor(0xFF000000u)) << i;
    }
    vexholt_test::ExpectMatchesPicture(picture, "meter_display_guides");
}
