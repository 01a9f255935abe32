// The step graph: drawing steps with the mouse, the fine adjustment, resets
// and the menu, the bars and the generator's output as pictures.
#include "gui/graphs/steps/KStepGraph.h"
#include "modulation/generator/KSignalGenerator.h"
#include "support/PictureCompare.h"

#include "../GraphTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <set>

using namespace graphtest;

namespace {

struct StepRig {
    explicit StepRig(int32_t steps = 8) : rig(256, 128), count(steps) {
        graph.values = values.data();
        graph.count = &count;
        rig.editor.AddGraph(&graph, true);
        rig.editor.UpdateRectangles();
    }
    // The pixel in the middle of step i at value v.
    KPoint At(int32_t i, double v) const {
        const KRect& plot = rig.editor.GetPlotRect();
        const double x = plot.left + (i + 0.5) / count * (plot.right - plot.left);
        const double r = (v - graph.minimum) / (graph.maximum - graph.minimum);
        return KPoint{static_cast<int32_t>(x),
                      static_cast<int32_t>(std::lround(plot.bottom - r * (plot.bottom - plot.top)))};
    }
    int32_t Press(int32_t code, KPoint p, uint8_t modifiers = 0) { return Send(rig.editor, code, p.x, p.y, modifiers); }

    EditorRig rig;
    int32_t count;
    std::array<double, 32> values{};
    KStepSequenceGraph graph;
};

}  // namespace

TEST(StepGraph, DrawingSetsTheStepsUnderThePointerQuantizedToTheLevels) {
    StepRig s;
    s.graph.levels = 5;
    std::set<double> seen;
    s.Press(kInputLeftDown, s.At(0, -0.9));
    for (int32_t i = 0; i < 8; ++i)
        for (double v : {-0.93, -0.41, -0.1, 0.2, 0.37, 0.81}) {
            EXPECT_EQ(s.Press(kInputMouseMove, s.At(i, v)), 1);
            seen.insert(s.values[static_cast<size_t>(i)]);
        }
    EXPECT_EQ(seen, (std::set<double>{-1.0, -0.5, 0.0, 0.5, 1.0}));
    EXPECT_EQ(s.Press(kInputLeftUp, s.At(7, 0.0)), 1);
    // Without levels a value is kept as single precision has it.
    s.graph.levels = 1;
    s.Press(kInputLeftDown, s.At(2, 0.3));
    EXPECT_EQ(s.values[2], static_cast<double>(static_cast<float>(s.values[2])));
    EXPECT_NEAR(s.values[2], 0.3, 0.02);
    // Outside the plot no step is hit and nothing is handled.
    EXPECT_EQ(s.Press(kInputMouseMove, KPoint{-50, 10}), 0);
}

TEST(StepGraph, CtrlDragMovesTheLockedStepByAThousandthOfTheRangePerPixel) {
    StepRig s;
    s.graph.levels = 5;  // the fine adjustment ignores the levels
    const KPoint start = s.At(3, 0.0);
    s.Press(kInputLeftDown, start, kModifierControl);
    EXPECT_EQ(s.values[3], 0.0);
    // Up by 10 pixels and over step 5: step 3 rises by 2 x 0.001 x 10.
    s.Press(kInputMouseMove, KPoint{s.At(5, 0.0).x, start.y - 10}, kModifierControl);
    EXPECT_EQ(s.values[3], static_cast<double>(0.02f));
    EXPECT_EQ(s.values[5], 0.0);
    s.Press(kInputLeftUp, start);
}

TEST(StepGraph, RightButtonResetsWithCtrlAndGivesTheDrawType) {
    KSignalGenerator generator;
    StepRig s;
    s.graph.generator = &generator;
    s.values.fill(0.75);
    generator.Operations().types.fill(2);
    s.graph.drawType = 5;
    s.Press(kInputRightDown, s.At(4, 0.5), kModifierControl);
    s.Press(kInputRightUp, s.At(4, 0.5));
    EXPECT_EQ(s.values[4], 0.0);
    EXPECT_EQ(generator.Operations().types[4], 5);
    EXPECT_EQ(generator.Operations().types[3], 2);
    // Drawing gives the draw type too; -1 leaves the shapes alone.
    s.Press(kInputLeftDown, s.At(1, 0.5));
    s.Press(kInputLeftUp, s.At(1, 0.5));
    EXPECT_EQ(generator.Operations().types[1], 5);
    s.graph.drawType = -1;
    s.Press(kInputLeftDown, s.At(2, 0.5));
    s.Press(kInputLeftUp, s.At(2, 0.5));
    EXPECT_EQ(generator.Operations().types[2], 2);
}

TEST(StepGraph, StepsThatChangeTellTheirIndex) {
    struct Listener : KEventReceiver {
        std::vector<int32_t> steps;
        void OnChange(const KStepChange& c) { steps.push_back(c.step); }
    } listener;
    StepRig s(4);
    s.graph.ChangeEvent.AddHandler(&listener, &Listener::OnChange);
    s.Press(kInputLeftDown, s.At(0, 0.5));
    s.Press(kInputMouseMove, s.At(1, 0.5));
    s.Press(kInputMouseMove, s.At(3, 0.5));
    s.Press(kInputLeftUp, s.At(3, 0.5));
    EXPECT_EQ(listener.steps, (std::vector<int32_t>{0, 1, 3}));
    // A wild count shows and edits no more than the 32 stored values.
    s.count = 40;
    EXPECT_EQ(s.graph.StepCount(), 32);
    s.count = -3;
    EXPECT_EQ(s.graph.StepCount(), 0);
}

TEST(StepGraph, PictureOfTheBarsAndOfTheGeneratorsOutput) {
    FixedStyle style;
    StepRig bars;
    const double values[8] = {0.8, -0.4, 0.25, 1.0, -1.0, 0.5, -0.75, 0.1};
    std::copy(values, values + 8, bars.values.begin());
    bars.graph.layoutFlags = KStepGraph::kStepsAlongX;  // alternating shades
    KBitmap picture = PaintEditor(bars.rig.editor, style);

    KSignalGenerator generator;
    generator.Operations().stepItemCount = 8;
    generator.Operations().stepBaseLowest = 0;
    for (int32_t i = 0; i < 8; ++i) {
        generator.EditSettings().items[static_cast<size_t>(i)] = values[i];
        generator.Operations().types[static_cast<size_t>(i)] = i * 4;
    }
    StepRig output;
    output.graph.generator = &generator;
    KBitmap lower = PaintEditor(output.rig.editor, style);

    KBitmap both(KSize{picture.Width(), picture.Height() * 2});
    for (int32_t y = 0; y < picture.Height(); ++y)
        for (int32_t x = 0; x < picture.Width(); ++x) {
            both.PixelAt(x, y) = picture.PixelAt(x, y);
            both.PixelAt(x, y + picture.Height()) = lower.PixelAt(x, y);
        }
    vexholt_test::ExpectMatchesPicture(both, "step_graph");
}
