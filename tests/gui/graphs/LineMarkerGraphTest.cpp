// Line markers in a plain editor whose plot is (0, 0, 200, 100): their axis
// mappings, drags (begin, moves, end) with the change event, fine drags,
// captions that grab, cursors and the hint while dragging.
#include "core/math/KLogFrequency.h"
#include "core/text/formatting/KValueText.h"
#include "gui/drawing/fonts/KFont.h"
#include "gui/graphs/KLineMarkerGraph.h"
#include "gui/graphs/meters/KLevelLines.h"
#include "plugin/parameters/kinds/KParameterDoubleOf.h"

#include "GraphTestSupport.h"
#include "support/FontTestHome.h"

#include <gtest/gtest.h>

#include <cmath>

using graphtest::EditorRig;
using graphtest::FixedStyle;
using graphtest::Send;

namespace {

struct ChangeCounter : KEventReceiver {
    int32_t changes = 0;
    void OnChange(const KGraphEventArgs&) { ++changes; }
};

}  // namespace

TEST(KLineMarkerGraph, AxisMappingsOfTheVariants) {
    KVerticalLineGraph frequency(true);
    KLevelLineGraph level;
    struct Case {
        KLineMarkerGraph* marker;
        double value;
        double position;
    };
    const Case cases[] = {
        {&frequency, 3.0, 1.0 - kLog10Of20 / 3.0},  // 1 kHz at 0.56632
        {&frequency, 1.0, 0.0},                     // below 20 Hz: the start
        {&level, -80.0, 0.0},
        {&level, 0.0, 1.0},
        {&level, -20.0, 0.75},
    };
    for (const Case& c : cases) EXPECT_NEAR(c.marker->ValueToPosition(c.value), c.position, 1e-12) << c.value;
    EXPECT_NEAR(frequency.ValueToPosition(3.0), 0.56632, 1e-5);
    EXPECT_DOUBLE_EQ(frequency.PositionToValue(2.0), kLog10Of20000);
    EXPECT_DOUBLE_EQ(level.PositionToValue(0.5), -40.0);
}

TEST(KLineMarkerGraph, ADragMovesTheValueFiresChangesAndStopsAtTheRangeEnd) {
    EditorRig rig(201, 101);
    double value = 3.0;
    KVerticalLineGraph marker(true);
    marker.value = &value;
    ChangeCounter counter;
    marker.ChangeEvent.AddHandler(&counter, &ChangeCounter::OnChange);
    rig.editor.AddGraph(&marker, false);
    KCursorImage* extra = nullptr;
    EXPECT_EQ(rig.editor.GetCursorAt(KPoint{114, 50}, extra), 12);
    EXPECT_EQ(marker.GetCursor(rig.editor, KPoint{140, 50}, extra), -1);
    EXPECT_EQ(Send(rig.editor, kInputLeftDown, 140, 50), 0);  // too far from the line

    EXPECT_EQ(Send(rig.editor, kInputLeftDown, 110, 50), 1);  // 3 pixels left of the line
    EXPECT_TRUE(marker.IsDragging());
    EXPECT_EQ(Send(rig.editor, kInputMouseMove, 57, 50), 1);
    // The line keeps its offset to the pointer: it stands at 60 of 200.
    EXPECT_NEAR(marker.ValueToPosition(value), 0.3, 1e-12);
    FixedStyle style;
    graphtest::PaintEditor(rig.editor, style);
    EXPECT_EQ(rig.editor.GetHintText().ToUtf8(), FormatFrequency(std::pow(10.0, value)).ToUtf8());
    Send(rig.editor, kInputMouseMove, 500, 50);
    EXPECT_DOUBLE_EQ(value, kLog10Of20000);
    EXPECT_EQ(counter.changes, 2);
    EXPECT_EQ(Send(rig.editor, kInputLeftUp, 500, 50), 1);
    EXPECT_FALSE(marker.IsDragging());
    graphtest::PaintEditor(rig.editor, style);
    EXPECT_TRUE(rig.editor.GetHintText().IsEmpty());  // a hint lasts for one paint
    EXPECT_EQ(Send(rig.editor, kInputMouseMove, 100, 50), 0);
    EXPECT_EQ(counter.changes, 2);
}

// A modulator's level lines: a dragged line sets its level parameter, and
// a parameter set elsewhere moves its line at the next sync.
TEST(KLevelLines, ADraggedLineSetsItsParameter) {
    KParameterDoubleOf<KValueDouble> minimum(-50.0, -80.0, 0.0), maximum(0.0, -80.0, 0.0);
    KLevelLines lines(minimum, maximum);
    EXPECT_EQ(lines.Minimum().GetName().ToUtf8(), "Level Min");
    EXPECT_EQ(lines.Maximum().GetName().ToUtf8(), "Level Max");
    EditorRig rig(201, 101);
    rig.editor.AddGraph(&lines.Minimum(), false);
    // -50 dB stands 37.5 % up the plot.
    EXPECT_EQ(Send(rig.editor, kInputLeftDown, 100, 62), 1);
    Send(rig.editor, kInputMouseMove, 100, -500);
    Send(rig.editor, kInputLeftUp, 100, -500);
    EXPECT_DOUBLE_EQ(minimum.DoubleValue().Get(), 0.0);
    EXPECT_DOUBLE_EQ(maximum.DoubleValue().Get(), 0.0);
    minimum.DoubleValue().Set(-20.0);
    lines.Sync();
    ASSERT_NE(lines.Minimum().value, nullptr);
    EXPECT_DOUBLE_EQ(*lines.Minimum().value, -20.0);
    EXPECT_DOUBLE_EQ(lines.Minimum().ValueToPosition(*lines.Minimum().value), 0.75);
}

TEST(KLineMarkerGraph, ControlCreepsTwoHundredthsPerHundredPixels) {
    EditorRig rig(201, 101);
    double value = 0.5;
    KHorizontalLineGraph marker;
    marker.value = &value;
    rig.editor.AddGraph(&marker, false);
    ASSERT_EQ(Send(rig.editor, kInputLeftDown, 20, 49), 1);
    Send(rig.editor, kInputMouseMove, 20, -51, kModifierControl);  // 100 pixels up
    EXPECT_NEAR(value, 0.52, 1e-12);
    Send(rig.editor, kInputMouseMove, 20, 49, kModifierControl);  // back down
    EXPECT_NEAR(value, 0.5, 1e-12);
    Send(rig.editor, kInputMouseMove, 20, -5000, kModifierControl);
    EXPECT_DOUBLE_EQ(value, 1.0);
}

TEST(KLineMarkerGraph, WithoutAValueAMarkerPaintsNothingAndTakesNoInput) {
    EditorRig rig(201, 101);
    KHorizontalLineGraph marker;
    marker.SetName(KString("Guide"));
    rig.editor.AddGraph(&marker, false);
    FixedStyle style;
    const KBitmap picture = graphtest::PaintEditor(rig.editor, style, 0xFF000000u);
    for (int32_t y = 0; y < picture.Height(); ++y)
        for (int32_t x = 0; x < picture.Width(); ++x) ASSERT_EQ(picture.PixelAt(x, y).argb, 0xFF000000u);
    KCursorImage* extra = nullptr;
    EXPECT_EQ(marker.GetCursor(rig.editor, KPoint{100, 50}, extra), -1);
    EXPECT_EQ(Send(rig.editor, kInputLeftDown, 100, 50), 0);
}

TEST(KLineMarkerGraph, APressOnTheCaptionGrabsAndAnEmptyCaptionGrabsNothing) {
    FontTestHome home;
    KFontDescription d;
    d.faceName = KString("DejaVu Sans Book");
    d.height = 13;
    KFont font;
    font.Assign(d);
    FixedStyle style(&font);

    EditorRig rig(201, 101);
    double value = 0.5;
    KHorizontalLineGraph marker;
    marker.value = &value;
    marker.SetName(KString("Ceiling"));
    marker.captionSide = KLineMarkerGraph::kCaptionAfter;  // above the line
    marker.captionPlace = 1.0;
    rig.editor.AddGraph(&marker, false);
    graphtest::PaintEditor(rig.editor, style);
    const KRect caption = marker.GetCaptionArea();
    ASSERT_FALSE(caption.IsEmpty());
    EXPECT_EQ(caption.bottom, 50);
    EXPECT_EQ(caption.right, 200);
    ASSERT_GT(50 - caption.top, 8);  // beyond the grab distance of the line

    EXPECT_EQ(Send(rig.editor, kInputLeftDown, caption.right - 2, caption.top), 1);
    Send(rig.editor, kInputMouseMove, caption.right - 2, caption.top - 20);
    EXPECT_NEAR(value, 0.7, 1e-12);  // the line followed with the press offset kept
    Send(rig.editor, kInputLeftUp, caption.right - 2, caption.top - 20);

    value = 0.5;
    marker.SetName(KString());
    graphtest::PaintEditor(rig.editor, style);
    EXPECT_TRUE(marker.GetCaptionArea().IsEmpty());
    EXPECT_EQ(Send(rig.editor, kInputLeftDown, caption.right - 2, caption.top), 0);
}
