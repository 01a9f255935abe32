// The envelope graph as an object and its geometry: the link to its
// envelope, the view mapping, the grid divisions, the notifications, the
// smoothing areas, the handles and the hit tests.
#include "EnvelopeGraphRig.h"
#include "gui/controls/KStyleInterface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

using envelopetest::GraphRig;

namespace {

struct ObjectEditCounter : KEventReceiver {
    int32_t count = 0;
    void OnEdit(const KEventPayload&) { ++count; }
};

}  // namespace

TEST(EnvelopeGraphObject, MapsTheEnvelopeRangesOntoThePlot) {
    GraphRig r;
    r.Envelope().minX = -1.0;
    r.Envelope().maxX = 3.0;
    r.Attach();
    const KRect& plot = r.rig.editor.GetPlotRect();
    const KEnvelopeViewMapping& m = r.graph.GetMapping();
    EXPECT_DOUBLE_EQ(m.XToPixel(-1.0), plot.left);
    EXPECT_DOUBLE_EQ(m.XToPixel(3.0), plot.right);
    EXPECT_DOUBLE_EQ(m.YToPixel(0.0), plot.bottom);
    EXPECT_DOUBLE_EQ(m.YToPixel(1.0), plot.top);
    EXPECT_DOUBLE_EQ(m.PixelToModelX(m.XToPixel(0.7)), 0.7);
    EXPECT_DOUBLE_EQ(m.xNorm, 0.25);

    // Without bit 5 the X mapping ignores the editor's view; with it, it follows.
    r.rig.editor.ViewReference(0).Set(0.5);
    r.graph.SetFlag(0x20, false);
    r.graph.OnViewChanged(r.rig.editor);
    EXPECT_DOUBLE_EQ(r.graph.GetMapping().XToPixel(-1.0), plot.left);
    r.graph.SetFlag(0x20, true);
    r.graph.OnViewChanged(r.rig.editor);
    EXPECT_DOUBLE_EQ(r.graph.GetMapping().XToPixel(1.0), plot.left);
}

TEST(EnvelopeGraphObject, GridDivisionsBecomeTheEditorsOverrideScales) {
    struct Case {
        int32_t units;
        int32_t labels;  // 0: no override scale
    };
    for (const Case c : {Case{2, 0}, Case{101, 0}, Case{0, 0}, Case{3, 3}, Case{100, 100}}) {
        GraphRig r;
        r.Envelope().overrideUnitsX = c.units;
        r.Envelope().overrideUnitsY = c.units;
        r.Attach();
        KGraphEditor& e = r.rig.editor;
        SCOPED_TRACE(c.units);
        EXPECT_NE(e.paintLock, nullptr);
        if (c.labels == 0) {
            EXPECT_EQ(e.xOverrideScale, nullptr);
            EXPECT_EQ(e.leftYOverrideScale, nullptr);
            continue;
        }
        ASSERT_EQ(e.xOverrideScale, &r.graph.GetGridX());
        ASSERT_EQ(e.leftYOverrideScale, &r.graph.GetGridY());
        ASSERT_EQ(r.graph.GetGridX().Count(), c.labels);
        EXPECT_DOUBLE_EQ(r.graph.GetGridX().Label(0).position, 0.0);
        EXPECT_DOUBLE_EQ(r.graph.GetGridX().Label(c.labels - 1).position, 1.0);
        if (c.labels == 3) { EXPECT_DOUBLE_EQ(r.graph.GetGridX().Label(1).position, 0.5); }
    }
}

TEST(EnvelopeGraphObject, OwnsOnlyWhatItCreated) {
    KEnvelope outside;
    {
        KEnvelopeGraph graph;
        EXPECT_TRUE(graph.OwnsEnvelope());
        graph.SetEnvelope(&outside, false);  // the created envelope is freed here
        EXPECT_FALSE(graph.OwnsEnvelope());
        EXPECT_EQ(graph.GetEnvelope(), &outside);
    }
    outside.SetLine(0.0, 1.0);  // still alive after the graph went
    EXPECT_EQ(outside.GetPointCount(), 2);
}

TEST(EnvelopeGraphObject, WithoutAnEnvelopeNothingIsPaintedOrNotified) {
    GraphRig r;
    r.Attach();
    r.graph.SetEnvelope(nullptr, false);
    EXPECT_EQ(r.graph.GetEnvelopeLock(), nullptr);
    r.graph.NotifyEnvelopeChanged();
    graphtest::FixedStyle style;
    const KBitmap picture = graphtest::PaintEditor(r.rig.editor, style);
    graphtest::EditorRig empty(201, 101);
    const KBitmap ground = graphtest::PaintEditor(empty.editor, style);
    EXPECT_EQ(std::memcmp(picture.Row(0), ground.Row(0), static_cast<size_t>(picture.PixelCount()) * 4), 0);
}

TEST(EnvelopeGraphObject, NotificationsAdvanceTheCounterAndNameThePoint) {
    GraphRig r;
    r.SetPoints({{0.0, 0.0}, {0.3, 0.5}, {0.6, 0.2}, {1.0, 1.0}});
    r.Attach();
    ObjectEditCounter counter;
    r.Envelope().changeEvent.AddHandler(&counter, &ObjectEditCounter::OnEdit);
    const int32_t before = r.Envelope().GetChangeCounter();
    r.graph.NotifyPointChanged(2);
    EXPECT_EQ(counter.count, 1);
    EXPECT_EQ(r.graph.GetLastNotifiedPoint(), 2);
    EXPECT_NE(r.Envelope().GetChangeCounter(), before);

    // A line fires for both of its points; a drag of a selection once per selected point.
    KEnvelopeGraph::PointerState line;
    line.mode = KEnvelopeGraph::DragLine;
    line.index = 1;
    r.graph.NotifyDragged(line);
    EXPECT_EQ(counter.count, 3);
    EXPECT_EQ(r.graph.GetLastNotifiedPoint(), 2);
    r.Envelope().GetPoint(0).flags |= kEnvelopePointSelected;
    r.Envelope().GetPoint(3).flags |= kEnvelopePointSelected;
    KEnvelopeGraph::PointerState group;
    group.mode = KEnvelopeGraph::DragSelection;
    group.index = 0;
    r.graph.NotifyDragged(group);
    EXPECT_EQ(counter.count, 5);
    EXPECT_EQ(r.graph.GetLastNotifiedPoint(), 3);

    std::vector<KEnvelopePoint*> list;
    r.graph.GetSelection(list);
    EXPECT_EQ(list, (std::vector<KEnvelopePoint*>{&r.Envelope().GetPoint(0), &r.Envelope().GetPoint(3)}));
    r.Envelope().DeselectAllPoints();
    r.graph.GetSelection(list);
    EXPECT_EQ(list.size(), 4u);
}

TEST(EnvelopeGraphGeometry, SmoothingLimitsOfThreePoints) {
    struct Case {
        int32_t index;
        bool proportional;
        double left, right;
    };
    for (const Case c :
         {Case{1, false, 0.1, 0.6}, Case{1, true, 0.1, 0.3}, Case{0, false, -0.1, 0.1}, Case{2, false, 0.6, 1.4}}) {
        KEnvelope e;
        e.AddPoint(KEnvelopePoint(0.0, 0.0, 0.0));
        e.AddPoint(KEnvelopePoint(0.2, 0.5, 0.0));
        e.AddPoint(KEnvelopePoint(1.0, 1.0, 0.0));
        for (int32_t i = 0; i < 3; ++i) e.GetPoint(i).flags &= ~kEnvelopePointProportional;
        if (c.proportional) e.GetPoint(c.index).flags |= kEnvelopePointProportional;
        double left = 0.0, right = 0.0;
        GetEnvelopeSmoothingLimits(e, c.index, left, right);
        SCOPED_TRACE(c.index);
        EXPECT_NEAR(left, c.left, 1e-12);
        EXPECT_NEAR(right, c.right, 1e-12);
    }
    // The area follows the smoothing shares; locked sides take the left share for both.
    KEnvelope e;
    e.AddPoint(KEnvelopePoint(0.0, 0.0, 0.0));
    e.AddPoint(KEnvelopePoint(0.2, 0.5, 0.0));
    e.AddPoint(KEnvelopePoint(1.0, 1.0, 0.0));
    KEnvelopePoint& middle = e.GetPoint(1);
    middle.flags = 0;
    middle.smoothLeft = 0.5;
    middle.smoothRight = 1.0;
    double left = 0.0, right = 0.0;
    GetEnvelopeSmoothingRange(e, 1, left, right);
    EXPECT_NEAR(left, 0.15, 1e-12);
    EXPECT_NEAR(right, 0.6, 1e-12);
    middle.flags = kEnvelopePointSidesLocked;
    GetEnvelopeSmoothingRange(e, 1, left, right);
    EXPECT_NEAR(right, 0.4, 1e-12);
}

TEST(EnvelopeGraphGeometry, HandlePositions) {
    GraphRig r;
    r.SetPoints({{0.0, 0.0}, {1.0, 1.0}});
    r.Attach();
    KEnvelopePoint& p = r.Envelope().GetPoint(0);
    p.type = kPointTypeFree1;
    p.horizontalCurvature = 0.5;
    p.curvature = -0.5;
    r.Envelope().Changed();
    KEnvelopeXY h = r.graph.GetHandlePosition(0);
    EXPECT_DOUBLE_EQ(h.x, 0.75);
    EXPECT_DOUBLE_EQ(h.y, 0.25);

    // An on-curve type sits on the curve halfway along X.
    p.type = kPointTypeMode1;
    r.Envelope().Changed();
    r.Envelope().Evaluate(r.graph.GetEvaluator(), false, true);
    h = r.graph.GetHandlePosition(0);
    EXPECT_DOUBLE_EQ(h.x, 0.5);
    EXPECT_DOUBLE_EQ(h.y, r.Envelope().GetValueAt(0.5));
    EXPECT_FALSE(EnvelopeTypeHasHandle(kPointTypeSmooth1));
    EXPECT_TRUE(EnvelopeTypeHasHandle(kPointTypeStairs));
    EXPECT_FALSE(EnvelopeTypeHandleOnCurve(kPointTypeStairs));
}

TEST(EnvelopeGraphGeometry, HitTests) {
    GraphRig r;
    r.SetPoints({{0.0, 0.0}, {0.5, 0.5}, {1.0, 0.5}});
    r.Attach();
    KGraphEditor& e = r.rig.editor;
    const int32_t unit = e.GetWindowStyle()->UnitsToPixelsX(1);
    const KPoint middle = r.Pixel(0.5, 0.5);
    EXPECT_EQ(r.graph.HitTestPoint(e, false, middle.x + 6 * unit, middle.y), 1);
    EXPECT_EQ(r.graph.HitTestPoint(e, false, middle.x + 11 * unit, middle.y), -1);
    EXPECT_EQ(r.graph.HitTestPoint(e, true, middle.x + 11 * unit, middle.y), 1);  // touch grabs twice as far

    // On the flat second segment, over the line; beyond the last point there is none.
    const KPoint onLine = r.Pixel(0.75, 0.5);
    EXPECT_EQ(r.graph.HitTestLine(e, false, onLine.x, onLine.y + 2 * unit), 1);
    EXPECT_EQ(r.graph.HitTestLine(e, false, onLine.x, onLine.y + 3 * unit + 1), -1);
    const KPoint last = r.Pixel(1.0, 0.5);
    EXPECT_EQ(r.graph.HitTestLine(e, false, last.x + 1, last.y), -1);

    // The handle of the first segment (Mode 2, on the curve, halfway).
    r.Envelope().Evaluate(r.graph.GetEvaluator(), false, true);
    const KEnvelopeXY h = r.graph.GetHandlePosition(0);
    const KPoint hp = r.Pixel(h.x, h.y);
    EXPECT_EQ(r.graph.HitTestHandle(e, false, hp.x + 4 * unit, hp.y), 0);
    EXPECT_EQ(r.graph.HitTestHandle(e, false, hp.x + 5 * unit, hp.y), -1);

    // The smoothing bar reaches 8 units around the point; the side is where the pointer is.
    bool leftSide = false;
    EXPECT_EQ(r.graph.HitTestSmoothing(e, false, middle.x - 8 * unit, middle.y + 6 * unit, leftSide), 1);
    EXPECT_TRUE(leftSide);
    EXPECT_EQ(r.graph.HitTestSmoothing(e, false, middle.x + 3, middle.y, leftSide), 1);
    EXPECT_FALSE(leftSide);
    EXPECT_EQ(r.graph.HitTestSmoothing(e, false, middle.x, middle.y + 7 * unit, leftSide), -1);
}

TEST(EnvelopeGraphGeometry, PixelMappingSnapsToTheEditorsGridOnlyWhenItHasOne) {
    GraphRig r;
    r.Attach();
    KGraphEditor& e = r.rig.editor;
    const double column = r.graph.GetMapping().XToPixel(0.43);
    EXPECT_DOUBLE_EQ(r.graph.PixelToX(e, column, true), r.graph.PixelToX(e, column, false));
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    r.graph.GetVisibleRange(e, x0, y0, x1, y1);
    EXPECT_EQ((std::vector<double>{x0, y0, x1, y1}), (std::vector<double>{0.0, 0.0, 1.0, 1.0}));
}
