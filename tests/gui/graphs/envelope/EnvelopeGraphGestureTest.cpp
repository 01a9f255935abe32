// Scripted gestures on the envelope graph: insertion, dragging, freehand
// drawing and erasing, the wheel, the keys and the menu's point list; and
// the faults a gesture must not make (a free handle on a flat segment, a
// stroke thinning away a point that is not free); and the plug-in's undo
// taking each kind of gesture back.
#include "EnvelopeGraphRig.h"
#include "gui/controls/KInputEvent.h"
#include "modules/dynamics/KVandrel.h"
#include "support/SignalTestSupport.h"
#include "support/VandrelTestEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <tuple>
#include <vector>

using envelopetest::GraphRig;

namespace {

constexpr uint8_t kCtrl = kModifierControl;
constexpr uint8_t kLeft = kModifierLeftButton;

// A graph whose menu only records what it was opened for.
struct MenuProbeGraph : KEnvelopeGraph {
    void ShowMenu(KGraphEditor&, KPoint, std::vector<KEnvelopePoint*>& list, bool showInsert) override {
        ++opened;
        points = list;
        insertShown = showInsert;
    }
    int32_t opened = 0;
    std::vector<KEnvelopePoint*> points;
    bool insertShown = false;
};

std::vector<double> Xs(const KEnvelope& e) {
    std::vector<double> xs;
    for (int32_t i = 0; i < e.GetPointCount(); ++i) xs.push_back(e.GetPoint(i).x);
    return xs;
}

// Everything a point holds but the editors' selection.
using PointFields = std::tuple<double, double, uint32_t, double, double, double, double, int32_t, int32_t>;
std::vector<PointFields> Fields(const KEnvelope& e) {
    std::vector<PointFields> out;
    for (const KEnvelopePoint* p : e.GetPoints())
        out.emplace_back(p->x, p->y, p->flags & ~uint32_t{kEnvelopePointSelected}, p->horizontalCurvature, p->curvature,
                         p->smoothLeft, p->smoothRight, p->type, p->smoothingType);
    return out;
}

}  // namespace

// The whole road on an envelope that the dynamics engine owns and evaluates.
TEST(EnvelopeGraphGestures, EditAnEngineCurve) {
    KVandrel engine;
    KEnvelope& curve = engine.Transformation(0, false);
    curve.SetLine(0.0, 1.0);
    GraphRig r;
    r.graph.SetEnvelope(&curve, false);
    r.Attach();

    // A double click away from the line inserts a point under the pointer; dragging on moves it.
    const KPoint at = r.Pixel(0.3, 0.8);
    EXPECT_EQ(r.Send(kInputLeftDoubleClick, at), 1);
    ASSERT_EQ(curve.GetPointCount(), 3);
    EXPECT_NEAR(curve.GetPoint(1).x, 0.3, 0.01);
    EXPECT_NEAR(curve.GetPoint(1).y, 0.8, 0.01);
    EXPECT_EQ(r.Send(kInputMouseMove, r.Pixel(0.5, 0.5), kLeft), 1);
    EXPECT_EQ(r.Send(kInputLeftUp, r.Pixel(0.5, 0.5)), 1);
    EXPECT_NEAR(curve.GetPoint(1).x, 0.5, 0.01);
    EXPECT_NEAR(curve.GetPoint(1).y, 0.5, 0.01);
    EXPECT_NEAR(curve.GetValueAt(0.5), 0.5, 0.01);

    // A fine drag (Shift) moves by 0.0001 of the visible span per pixel.
    const KPoint grab = r.Pixel(curve.GetPoint(1).x, curve.GetPoint(1).y);
    const double y0 = curve.GetPoint(1).y;
    r.Send(kInputLeftDown, grab);
    r.Send(kInputMouseMove, KPoint{grab.x, grab.y - 100}, kLeft | kModifierShift);
    r.Send(kInputLeftUp, grab);
    EXPECT_NEAR(curve.GetPoint(1).y - y0, 0.01, 1e-9);

    // Double click on the point deletes it again; the fixed end points stay.
    EXPECT_EQ(r.Send(kInputLeftDoubleClick, r.Pixel(curve.GetPoint(1).x, curve.GetPoint(1).y)), 1);
    EXPECT_EQ(Xs(curve), (std::vector<double>{0.0, 1.0}));
    // On a fixed point the double click finds its smoothing bar instead and clears it.
    curve.GetPoint(0).smoothLeft = curve.GetPoint(0).smoothRight = 0.3;
    EXPECT_EQ(r.Send(kInputLeftDoubleClick, r.Pixel(0.0, 0.0)), 1);
    EXPECT_EQ(curve.GetPointCount(), 2);
    EXPECT_EQ(curve.GetPoint(0).smoothLeft, 0.0);

    // Ctrl+A selects all; Delete keeps the points fixed in X or Y.
    EXPECT_EQ(r.Send(kInputKeyUp, KPoint{}, kCtrl, 0, 'A'), 1);
    EXPECT_EQ(curve.CountSelectedPoints(), curve.GetPointCount());
    EXPECT_EQ(r.Send(kInputKeyUp, KPoint{}, 0, 0, 'A'), 0);
    EXPECT_EQ(r.Send(kInputKeyUp, KPoint{}, 0, 0, 46), 1);
    EXPECT_EQ(Xs(curve), (std::vector<double>{0.0, 1.0}));
}

// The graph keeps no undo record of its own: the engine, listening to its
// curve, makes each gesture one settings step of the plug-in, which holds
// the curve whole (points, shapes, flags). After every kind of gesture, one
// undo gives the curve from before it exactly (a drag of many moves too)
// and redo the edited one.
TEST(EnvelopeGraphGestures, ThePluginsUndoTakesEachGestureBack) {
    struct Case {
        const char* name;
        std::function<void(GraphRig&)> gesture;
    };
    const Case cases[] = {
        {"insert", [](GraphRig& r) { r.Send(kInputLeftDoubleClick, r.Pixel(0.3, 0.8)); }},
        {"drag",
         [](GraphRig& r) {
             r.Send(kInputLeftDown, r.Pixel(0.5, 0.5));
             r.Send(kInputMouseMove, r.Pixel(0.6, 0.9), kLeft);
             r.Send(kInputLeftUp, r.Pixel(0.6, 0.9));
         }},
        {"Ctrl-drag",
         [](GraphRig& r) {
             r.Send(kInputLeftDown, KPoint{30, 10}, kCtrl);
             for (int32_t x = 40; x <= 170; x += 10) r.Send(kInputMouseMove, KPoint{x, 10 + x / 4}, kCtrl | kLeft);
             r.Send(kInputLeftUp, KPoint{170, 52});
         }},
        {"wheel", [](GraphRig& r) { r.Send(kInputWheel, r.Pixel(0.5, 0.5), 0, 240); }},
        {"keys",
         [](GraphRig& r) {
             r.Send(kInputKeyUp, KPoint{}, kCtrl, 0, 'A');
             r.Send(kInputKeyUp, KPoint{}, 0, 0, 46);
         }},
        {"erase",
         [](GraphRig& r) {
             r.Send(kInputRightDown, KPoint{0, 50}, kCtrl);
             r.Send(kInputMouseMove, KPoint{200, 50}, kCtrl | kModifierRightButton);
             r.Send(kInputRightUp, KPoint{200, 50});
         }},
    };
    for (const Case& c : cases) {
        testsupport::VandrelTestEngine engine;
        KVandrel& plugin = *engine.engine;
        KEnvelope& curve = plugin.Transformation(0, false);
        curve.FreePoints();
        for (auto [x, y] : {std::pair{0.0, 0.0}, std::pair{0.25, 0.4}, std::pair{0.5, 0.5}, std::pair{1.0, 1.0}})
            curve.AddPoint(KEnvelopePoint(x, y, 0.0));
        curve.GetPoint(0).flags |= kEnvelopePointFixed;  // the ends as a line gets them
        curve.GetPoint(3).flags |= kEnvelopePointFixed;
        curve.GetPoint(2).smoothLeft = curve.GetPoint(2).smoothRight = 0.3;
        curve.Changed();
        GraphRig r;
        r.graph.SetEnvelope(&curve, false);
        r.Attach();

        const std::vector<PointFields> before = Fields(curve);
        ASSERT_FALSE(plugin.IsUndoAvailable()) << c.name;
        c.gesture(r);
        const std::vector<PointFields> edited = Fields(curve);
        ASSERT_NE(edited, before) << c.name;
        plugin.Undo();
        EXPECT_EQ(Fields(curve), before) << c.name;
        ASSERT_TRUE(plugin.IsRedoAvailable()) << c.name;
        plugin.Redo();
        EXPECT_EQ(Fields(curve), edited) << c.name;
        // The graph goes on editing the curve the step put back.
        r.Send(kInputLeftDoubleClick, r.Pixel(0.75, 0.2));
        EXPECT_EQ(curve.GetPointCount(), static_cast<int32_t>(edited.size()) + 1) << c.name;
    }
}

// A drag on the engine's follower curve is heard: with the curve's top end
// pulled down the follower's control signal shrinks, and the compressor
// takes less off the same loud tone.
TEST(EnvelopeGraphGestures, AnEditedFollowerCurveChangesTheEnginesSound) {
    testsupport::VandrelTestEngine e;
    e.Compressor(-30.0, 8.0);
    e.engine->SetTransformationEnabled(0, false, true);
    KEnvelope& curve = e.engine->Transformation(0, false);
    const auto tone = testsupport::SineWave(1000.0, 48000.0, 9600, 0.9);
    const double before = testsupport::PeakDb(e.Run({tone, tone}, 256)[0], 4800, 9600);

    GraphRig r;
    r.graph.SetEnvelope(&curve, false);
    r.Attach();
    r.Send(kInputLeftDown, r.Pixel(1.0, 1.0));
    r.Send(kInputMouseMove, r.Pixel(1.0, 0.1), kLeft);
    r.Send(kInputLeftUp, r.Pixel(1.0, 0.1));
    ASSERT_NEAR(curve.GetValueAt(1.0), 0.1, 0.01);
    const double after = testsupport::PeakDb(e.Run({tone, tone}, 256)[0], 4800, 9600);
    EXPECT_GT(after, before + 3.0);
}

// Input that begins no change (a modified wheel, a key without a meaning)
// leaves no step behind, and neither does the engine's own edit event.
TEST(EnvelopeGraphGestures, OnlyAGestureThatChangesTheCurveIsAStep) {
    testsupport::VandrelTestEngine engine;
    KVandrel& plugin = *engine.engine;
    KEnvelope& curve = plugin.Transformation(0, false);
    GraphRig r;
    r.graph.SetEnvelope(&curve, false);
    r.Attach();
    r.Send(kInputWheel, r.Pixel(0.5, 0.5), kCtrl, 240);
    r.Send(kInputKeyUp, KPoint{}, 0, 0, 'Q');
    curve.Changed();
    const KEventPayload owner{nullptr, &plugin};
    curve.changeEvent.ExecuteImmediately(&owner);
    EXPECT_FALSE(plugin.IsUndoAvailable());
    r.Send(kInputLeftDoubleClick, r.Pixel(0.3, 0.8));
    EXPECT_TRUE(plugin.IsUndoAvailable());
}

TEST(EnvelopeGraphGestures, ARectangleSelectsAndAGroupMovesTogether) {
    GraphRig r;
    r.SetPoints({{0.0, 0.2}, {0.3, 0.2}, {0.5, 0.2}, {0.7, 0.2}, {1.0, 0.2}});
    r.Attach();
    KEnvelope& e = r.Envelope();
    r.Send(kInputLeftDown, r.Pixel(0.25, 0.9));
    r.Send(kInputMouseMove, r.Pixel(0.75, 0.1), kLeft);
    r.Send(kInputLeftUp, r.Pixel(0.75, 0.1));
    EXPECT_EQ(e.CountSelectedPoints(), 3);

    // Grabbing one of the selected points moves all three.
    r.Send(kInputLeftDown, r.Pixel(0.5, 0.2));
    r.Send(kInputMouseMove, r.Pixel(0.5, 0.6), kLeft);
    r.Send(kInputLeftUp, r.Pixel(0.5, 0.6));
    for (int32_t i = 1; i <= 3; ++i) EXPECT_NEAR(e.GetPoint(i).y, 0.6, 0.01) << i;
    EXPECT_DOUBLE_EQ(e.GetPoint(0).y, 0.2);

    // Grabbing an unselected point clears the selection and moves it alone.
    r.Send(kInputLeftDown, r.Pixel(1.0, 0.2));
    r.Send(kInputMouseMove, r.Pixel(1.0, 0.4), kLeft);
    r.Send(kInputLeftUp, r.Pixel(1.0, 0.4));
    EXPECT_EQ(e.CountSelectedPoints(), 0);
    EXPECT_NEAR(e.GetPoint(4).y, 0.4, 0.01);
    EXPECT_NEAR(e.GetPoint(3).y, 0.6, 0.01);

    // Focus loss ends a drag: later moves change nothing.
    r.Send(kInputLeftDown, r.Pixel(1.0, 0.4));
    r.Send(kInputFocusLost, KPoint{});
    EXPECT_EQ(r.Send(kInputMouseMove, r.Pixel(1.0, 0.9), kLeft), 0);
    EXPECT_NEAR(e.GetPoint(4).y, 0.4, 0.01);
}

TEST(EnvelopeGraphGestures, CtrlStrokesDrawAndEraseFreePoints) {
    GraphRig r;
    r.SetPoints({{0.0, 0.5}, {1.0, 0.5}});
    r.Envelope().GetPoint(0).flags |= kEnvelopePointFixed | kEnvelopePointProtected;
    r.Envelope().GetPoint(1).flags |= kEnvelopePointFixed | kEnvelopePointProtected;
    r.Attach();
    KEnvelope& e = r.Envelope();

    // A straight rightward stroke keeps only its end points.
    r.Send(kInputLeftDown, KPoint{40, 20}, kCtrl);
    for (int32_t x = 50; x <= 160; x += 10) r.Send(kInputMouseMove, KPoint{x, 20}, kCtrl | kLeft);
    r.Send(kInputLeftUp, KPoint{160, 20});
    ASSERT_EQ(e.GetPointCount(), 4);
    EXPECT_NEAR(e.GetPoint(1).x, 0.2, 0.01);
    EXPECT_NEAR(e.GetPoint(2).x, 0.8, 0.01);
    EXPECT_NEAR(e.GetPoint(1).y, 0.8, 0.01);

    // Ctrl and the right button erase the free points swept; the ends are not free.
    EXPECT_EQ(r.Send(kInputRightDown, KPoint{0, 50}, kCtrl), 1);
    EXPECT_EQ(r.Send(kInputMouseMove, KPoint{200, 50}, kCtrl | kModifierRightButton), 1);
    EXPECT_EQ(Xs(e), (std::vector<double>{0.0, 1.0}));
    EXPECT_EQ(r.Send(kInputRightDown, KPoint{100, 50}), 0);  // without Ctrl the right button is not ours
}

TEST(EnvelopeGraphGestures, AStrokeThinsOnlyFreePoints) {
    GraphRig r;
    r.SetPoints({{0.0, 0.5}, {0.5, 0.5}, {1.0, 0.5}});
    KEnvelope& e = r.Envelope();
    e.GetPoint(0).flags |= kEnvelopePointFixed | kEnvelopePointProtected;
    e.GetPoint(2).flags |= kEnvelopePointFixed | kEnvelopePointProtected;
    e.GetPoint(1).flags |= kEnvelopePointFixed;  // held in X only: drawing moves it, never removes it
    r.Attach();

    const KPoint held = r.Pixel(0.5, 0.5);
    r.Send(kInputLeftDown, held, kCtrl);
    r.Send(kInputMouseMove, KPoint{held.x + 30, held.y}, kCtrl | kLeft);
    r.Send(kInputLeftUp, KPoint{held.x + 30, held.y});
    ASSERT_EQ(e.GetPointCount(), 4);
    EXPECT_DOUBLE_EQ(e.GetPoint(1).x, 0.5);
    EXPECT_TRUE(e.GetPoint(1).flags & kEnvelopePointFixed);
}

TEST(EnvelopeGraphGestures, AFreeHandleOnAFlatSegmentKeepsItsCurvature) {
    GraphRig r;
    r.SetPoints({{0.0, 0.5}, {1.0, 0.5}});
    KEnvelopePoint& p = r.Envelope().GetPoint(0);
    p.type = kPointTypeFree1;
    p.horizontalCurvature = 0.2;
    p.curvature = 0.3;
    r.Envelope().Changed();
    r.Attach();

    r.Envelope().Evaluate(r.graph.GetEvaluator(), false, true);
    const KEnvelopeXY h = r.graph.GetHandlePosition(0);
    r.Send(kInputLeftDown, r.Pixel(h.x, h.y));
    ASSERT_EQ(r.graph.GetPointerState(0).mode, KEnvelopeGraph::DragCurvature);
    r.Send(kInputMouseMove, r.Pixel(0.75, 0.9), kLeft);
    r.Send(kInputLeftUp, r.Pixel(0.75, 0.9));
    EXPECT_NEAR(p.horizontalCurvature, 0.5, 0.01);
    EXPECT_DOUBLE_EQ(p.curvature, 0.3);
    EXPECT_TRUE(std::isfinite(r.Envelope().GetValueAt(0.5)));
}

TEST(EnvelopeGraphGestures, TheWheelStepsTheSmoothing) {
    struct Case {
        int32_t delta;
        double expected;
    };
    for (const Case c : {Case{40, 0.55}, Case{240, 0.6}, Case{-360, 0.35}, Case{-1200, 0.0}}) {
        GraphRig r;
        r.SetPoints({{0.0, 0.0}, {0.5, 0.5}, {1.0, 1.0}});
        KEnvelopePoint& middle = r.Envelope().GetPoint(1);
        middle.smoothLeft = middle.smoothRight = 0.5;
        r.Attach();
        const KPoint at = r.Pixel(0.5, 0.5);
        EXPECT_EQ(r.Send(kInputWheel, at, 0, c.delta), 1);
        EXPECT_NEAR(middle.smoothLeft, c.expected, 1e-12) << c.delta;
        KInputEvent withCtrl{};
        withCtrl.code = kInputWheel;
        withCtrl.x = at.x;
        withCtrl.y = at.y;
        withCtrl.modifiers = kCtrl;
        withCtrl.wheelDelta = c.delta;
        EXPECT_EQ(r.graph.OnMouse(r.rig.editor, withCtrl), 0);  // a modifier leaves the wheel to the editor
    }
}

TEST(EnvelopeGraphGestures, TheMenuGetsWhatLiesUnderThePointer) {
    envelopetest::GraphRig base;  // only for the editor
    MenuProbeGraph graph;
    KEnvelope& e = *graph.GetEnvelope();
    e.FreePoints();
    for (double x : {0.0, 0.5, 1.0}) e.AddPoint(KEnvelopePoint(x, 0.25, 0.0));
    e.GetPoint(1).type = kPointTypeSmooth1;  // no handle on the second segment
    e.GetPoint(0).type = kPointTypeSmooth1;
    e.Changed();
    base.rig.editor.AddGraph(&graph, true);
    auto pixel = [&](double x, double y) {
        return KPoint{static_cast<int32_t>(graph.GetMapping().XToPixel(x)),
                      static_cast<int32_t>(graph.GetMapping().YToPixel(y))};
    };
    auto rightUp = [&](KPoint at, uint8_t keys = 0) {
        return graphtest::Send(base.rig.editor, kInputRightUp, at.x, at.y, keys);
    };

    EXPECT_EQ(rightUp(pixel(0.5, 0.25)), 1);
    EXPECT_EQ(graph.points, (std::vector<KEnvelopePoint*>{&e.GetPoint(1)}));
    EXPECT_FALSE(graph.insertShown);

    EXPECT_EQ(rightUp(pixel(0.75, 0.25)), 1);  // a line: both of its points
    EXPECT_EQ(graph.points, (std::vector<KEnvelopePoint*>{&e.GetPoint(1), &e.GetPoint(2)}));
    EXPECT_TRUE(graph.insertShown);

    EXPECT_EQ(rightUp(pixel(0.75, 0.9)), 1);  // nothing: the selection, or every point
    EXPECT_EQ(graph.points.size(), 3u);

    EXPECT_EQ(rightUp(pixel(0.75, 0.9), kModifierShift), 0);
    EXPECT_EQ(graph.opened, 3);
}
