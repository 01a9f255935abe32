// The graph editor: its graph list, colours, layout, snapping, gestures,
// wheel, keys, cursors, help and stored state.
#include "gui/controls/KStyleInterface.h"
#include "gui/controls/containers/KZoomer.h"
#include "gui/graphs/scales/KScale.h"
#include "gui/windows/KGpuSettings.h"
#include "io/xml/KXmlNode.h"

#include "../GraphTestSupport.h"
#include "support/RecordingDrawer.h"
#include "support/XmlTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using graphtest::EditorRig;
using graphtest::FixedStyle;
using graphtest::ProbeGraph;
using graphtest::Send;

namespace {

void ExpectView(const EditorRig& rig, std::vector<double> expected, double tolerance = 1e-12) {
    const std::vector<double> view = rig.View();
    for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(view[i], expected[i], tolerance) << "view value " << i;
}

// Labels at 0, 0.25, 0.75 and 1, all major: a grid with nothing in between.
struct QuarterScale : KScale {
    QuarterScale() {
        for (double p : {0.0, 0.25, 0.75, 1.0}) Append(p, KString("q"), 0);
    }
};

std::vector<std::string> HelpItems(const KXmlNode& node) {
    std::vector<std::string> items;
    for (KXmlNode* child = node.GetFirstChild(); child; child = child->GetNextSibling())
        if (child->GetName() == "controlitem") items.push_back(child->Value().GetString().ToUtf8());
    return items;
}

}  // namespace

TEST(KGraph, TheColourRuleScalesAlphaAndNeverReachesZero) {
    struct Case {
        uint32_t custom;
        float factor;
        uint32_t expected;
    };
    const Case cases[] = {
        {0x00FF0000u, 1.0f, 0xFFE0B040u},  // no override: the style colour
        {0x00FFFFFFu, 0.0f, 0x01E0B040u},  // alpha 0 becomes 1
        {0x80112233u, 1.0f, 0x80112233u}, {0xFF112233u, 0.5f, 0x7F112233u}, {0x00FFFFFFu, 0.5f, 0x7FE0B040u},
    };
    EditorRig rig(100, 50);
    FixedStyle style;
    KBitmap target(KSize{4, 4});
    KDrawerToKBitmap drawer(&target, &style, nullptr, 0);
    for (const Case& c : cases) {
        KGraph graph;
        graph.colorIndex = 2;
        graph.customColor = c.custom;
        graph.alphaFactor = c.factor;
        EXPECT_EQ(graph.GetColor(rig.editor, drawer).argb, c.expected) << std::hex << c.custom;
    }
}

TEST(KGraphEditor, TheFirstGraphSetsTheRangesAndGraphsLeaveTheListInOrder) {
    ProbeGraph keep;
    {
        EditorRig rig(100, 50);
        auto first = std::make_unique<ProbeGraph>();
        ProbeGraph second, third;
        rig.editor.AddGraph(first.get(), true);
        rig.editor.xRange[0] = 0.0;  // later graphs never fit again
        rig.editor.AddGraph(&second, true);
        rig.editor.AddGraph(&third, false);
        EXPECT_EQ(rig.editor.xRange[1], 20.0);
        EXPECT_EQ(rig.editor.xRange[0], 0.0);
        EXPECT_EQ(rig.editor.leftYRange[0], -1.0);
        EXPECT_EQ(first->viewChanges, 1);  // told on joining
        first.reset();
        ASSERT_EQ(rig.editor.GraphCount(), 2);
        EXPECT_EQ(rig.editor.Graph(0), &second);
        EXPECT_EQ(rig.editor.Graph(1), &third);

        // The first in the list is painted last: it lies on top. Hidden
        // graphs are left out of both passes.
        std::vector<ProbeGraph*> order;
        second.paintOrder = third.paintOrder = &order;
        third.SetFlag(KGraph::kTopLayer, true);
        rig.editor.AddGraph(&keep, false);
        keep.SetFlag(KGraph::kTopLayer, true);
        keep.SetFlag(KGraph::kVisible, false);
        FixedStyle style;
        graphtest::PaintEditor(rig.editor, style);
        EXPECT_EQ(order, (std::vector<ProbeGraph*>{&second, &third}));
        EXPECT_EQ(keep.painted, 0);
        second.paintOrder = third.paintOrder = nullptr;
    }
    EXPECT_EQ(keep.GetOwner(), nullptr);  // the editor went first
}

TEST(KGraphEditor, AnOwnLayerGraphGetsAnOverlayOnlyWhileTheSoftwareDrawerPaints) {
    const int32_t before = GpuSettings().enable;
    for (const int32_t enable : {2, 0}) {
        GpuSettings().enable = enable;
        EditorRig rig(120, 60, KGraphEditor::kLeftLabels);
        ProbeGraph graph;
        graph.SetFlag(KGraph::kOwnLayer, true);
        rig.editor.AddGraph(&graph, false);
        rig.editor.UpdateRectangles();
        FixedStyle style;
        graphtest::PaintEditor(rig.editor, style);
        KControl* overlay = graph.GetOverlay();
        EXPECT_EQ(overlay != nullptr, enable == 0);
        // The editor paints the graph itself unless its overlay does.
        EXPECT_EQ(graph.painted, enable == 0 ? 0 : 1);
        if (overlay) {
            const KRect& r = rig.editor.GetOverlayRect();
            EXPECT_EQ(r.left, rig.editor.GetPlotRect().left - 2);
            EXPECT_EQ(r.top, 0);
            EXPECT_EQ(overlay->GetWidth(), r.right - r.left + 1);
            EXPECT_EQ(overlay->GetHeight(), r.bottom - r.top + 1);
        }
    }
    GpuSettings().enable = before;
}

TEST(KGraphEditor, MarginsFollowTheLabelsAndTheAxisLines) {
    struct Case {
        uint8_t display;
        uint8_t axis;
        KRect plot;
    };
    KStyleInterface* style = EditorRig(10, 10).editor.GetWindowStyle();
    const int32_t side = style->UnitsToPixelsX(36), below = style->UnitsToPixelsY(12);
    const Case cases[] = {
        {0, 0, KRect{0, 0, 199, 99}},
        {0, KGraphEditor::kAxisLines, KRect{5, 5, 194, 94}},
        {KGraphEditor::kRightLabels, 0, KRect{5, 5, 194 - side, 94}},
        {KGraphEditor::kXLabels | KGraphEditor::kLeftLabels, 0, KRect{5 + side, 5, 194, 94 - below}},
    };
    for (const Case& c : cases) {
        EditorRig rig(200, 100, c.display, c.axis);
        const KRect& plot = rig.editor.GetPlotRect();
        EXPECT_EQ(plot.left, c.plot.left) << int(c.display) << " " << int(c.axis);
        EXPECT_EQ(plot.top, c.plot.top);
        EXPECT_EQ(plot.right, c.plot.right);
        EXPECT_EQ(plot.bottom, c.plot.bottom);
    }
}

TEST(KGraphEditor, SnappingTakesTheNearestGridLineOfTheLastPaintAndTheLargerAtATie) {
    EditorRig rig(201, 101, 0, KGraphEditor::kXGrid | KGraphEditor::kAxisLines);
    EXPECT_EQ(rig.editor.SnapX(0.5), 0.5);  // nothing painted yet
    QuarterScale scale;
    rig.editor.xScale = &scale;
    rig.editor.xMinorDivisions = 1;
    FixedStyle style;
    graphtest::PaintEditor(rig.editor, style);
    EXPECT_EQ(rig.editor.GetSnapCount(false), 2);  // the ends are no grid lines with axis lines on
    EXPECT_EQ(rig.editor.SnapX(0.5), 0.75);
    EXPECT_EQ(rig.editor.SnapX(0.3), 0.25);
    EXPECT_EQ(rig.editor.SnapX(0.1), 0.0);
    EXPECT_EQ(rig.editor.SnapX(1.4), 1.0);
    EXPECT_EQ(rig.editor.SnapY(0.4), 0.4);  // the built-in y grid gives no snap lines
}

TEST(KGraphEditor, TheWheelZoomsOneStepPerEventAndScrollsWithShift) {
    EditorRig rig(201, 101);
    Send(rig.editor, kInputWheel, 100, 50, 0, 60);
    ExpectView(rig, {0.1, 0.9, 0.1, 0.9});
    Send(rig.editor, kInputWheel, 100, 50, 0, 120);
    Send(rig.editor, kInputWheel, 100, 50, 0, -240);  // one step out, not two
    ExpectView(rig, {0.1, 0.9, 0.1, 0.9});
    Send(rig.editor, kInputWheel, 100, 50, kModifierShift, -240);  // two steps of 1/16 page to the right
    ExpectView(rig, {0.2, 1.0, 0.1, 0.9}, 1e-8);
    Send(rig.editor, kInputWheel, 100, 50, kModifierControl, 120);  // one step up
    ExpectView(rig, {0.2, 1.0, 0.15, 0.95}, 1e-8);
}

TEST(KGraphEditor, TheWheelOverTheLeftMarginZoomsYEvenWhenItIsOffOrLocked) {
    EditorRig rig(241, 101, KGraphEditor::kLeftLabels);
    KGraphView view;
    view.LY = 1;
    rig.editor.BindViewRange(view);
    const KRect& plot = rig.editor.GetPlotRect();
    Send(rig.editor, kInputWheel, plot.left - 10, (plot.top + plot.bottom) / 2, 0, 120);
    EXPECT_DOUBLE_EQ(view.MaxX - view.MinX, 1.0);
    EXPECT_NEAR(view.MaxY - view.MinY, 0.8, 1e-12);
    Send(rig.editor, kInputWheel, (plot.left + plot.right) / 2, 50, 0, 120);  // inside: y zooming is off
    EXPECT_NEAR(view.MaxY - view.MinY, 0.8, 1e-12);
}

TEST(KGraphEditor, AnAltDragZoomsIntoItsRectangleAndAClickLeavesTheView) {
    EditorRig rig(201, 101);
    ProbeGraph graph;
    graph.mouseAnswer = 7;
    rig.editor.AddGraph(&graph, false);
    EXPECT_EQ(Send(rig.editor, kInputLeftDown, 50, 50, kModifierAlt), 1);
    EXPECT_EQ(Send(rig.editor, kInputLeftUp, 50, 50), 1);  // consumed, nothing zoomed
    ExpectView(rig, {0.0, 1.0, 0.0, 1.0});

    Send(rig.editor, kInputLeftDown, 50, 75, kModifierAlt);
    KCursorImage* extra = nullptr;
    EXPECT_EQ(rig.editor.GetCursorAt(KPoint{60, 60}, extra), 2);
    EXPECT_EQ(Send(rig.editor, kInputMouseMove, 150, 25), 1);
    EXPECT_EQ(Send(rig.editor, kInputLeftUp, 150, 25), 1);
    ExpectView(rig, {0.25, 0.75, 0.25, 0.75});
    EXPECT_EQ(graph.mouseEvents, 0);

    // Alt + Ctrl pans; the release after a pan goes on to the graphs.
    Send(rig.editor, kInputLeftDown, 100, 50, kModifierAlt | kModifierControl);
    Send(rig.editor, kInputMouseMove, 50, 25);
    ExpectView(rig, {0.375, 0.875, 0.125, 0.625});  // the content follows the pointer
    EXPECT_EQ(Send(rig.editor, kInputLeftUp, 50, 25), 7);
    EXPECT_EQ(graph.mouseEvents, 1);
}

TEST(KGraphEditor, GesturesNeedAZoomableAxisAndTheRightModifiers) {
    EditorRig off(201, 101, 0);
    ProbeGraph graph;
    off.editor.AddGraph(&graph, false);
    Send(off.editor, kInputLeftDown, 50, 50, kModifierAlt);
    Send(off.editor, kInputMouseMove, 150, 25);
    Send(off.editor, kInputLeftUp, 150, 25);
    ExpectView(off, {0.0, 1.0, 0.0, 1.0});
    EXPECT_EQ(graph.mouseEvents, 3);  // all went to the graph

    EditorRig rig(201, 101);
    Send(rig.editor, kInputRightDoubleClick, 100, 50, kModifierAlt | kModifierControl);
    ExpectView(rig, {0.0, 1.0, 0.0, 1.0});
    Send(rig.editor, kInputRightDoubleClick, 100, 50, kModifierAlt);
    ExpectView(rig, {0.1, 0.9, 0.1, 0.9});
    Send(rig.editor, kInputLeftDoubleClick, 100, 50, kModifierAlt | kModifierShift);
    ExpectView(rig, {0.1, 0.9, 0.1, 0.9});
    Send(rig.editor, kInputLeftDoubleClick, 100, 50, kModifierAlt);
    ExpectView(rig, {0.0, 1.0, 0.0, 1.0});
}

TEST(KGraphEditor, ArrowKeysMoveTheViewBySixteenthsOfThePage) {
    EditorRig rig(201, 101);
    Send(rig.editor, kInputWheel, 100, 50, 0, 120);
    EXPECT_EQ(Send(rig.editor, kInputKeyDown, 0, 0, 0, 0, 39), 1);  // right
    EXPECT_EQ(Send(rig.editor, kInputKeyDown, 0, 0, 0, 0, 38), 1);  // up
    ExpectView(rig, {0.15, 0.95, 0.15, 0.95}, 1e-8);
    EXPECT_EQ(Send(rig.editor, kInputKeyUp, 0, 0, 0, 0, 38), 1);
    ExpectView(rig, {0.15, 0.95, 0.15, 0.95}, 1e-8);
}

TEST(KGraphEditor, CursorsShowTheGestureAndTheMarginsZoom) {
    EditorRig rig(241, 121,
                  KGraphEditor::kZoomX | KGraphEditor::kZoomY | KGraphEditor::kXLabels | KGraphEditor::kLeftLabels);
    const KRect& plot = rig.editor.GetPlotRect();
    KCursorImage* extra = nullptr;
    EXPECT_EQ(rig.editor.GetCursorAt(KPoint{plot.left - 3, plot.top + 5}, extra), 11);
    EXPECT_EQ(rig.editor.GetCursorAt(KPoint{plot.left + 5, plot.bottom + 3}, extra), 12);
    Send(rig.editor, kInputLeftDown, plot.left + 5, plot.top + 5, kModifierAlt | kModifierControl);
    EXPECT_EQ(rig.editor.GetCursorAt(KPoint{plot.left - 3, plot.top + 5}, extra), 9);
}

TEST(KGraphEditor, HelpListsTheZoomItemsAndEveryNamedVisibleGraph) {
    struct Case {
        uint8_t zoom;
        size_t items;
    };
    for (const Case c :
         {Case{0, 0}, Case{KGraphEditor::kZoomX, 1}, Case{KGraphEditor::kZoomX | KGraphEditor::kZoomY, 4}}) {
        EditorRig rig(100, 50, c.zoom);
        KXmlNode node(KString("help"));
        rig.editor.WriteHelpInfo(node);
        EXPECT_EQ(xmltest::AttributeText(node, "controlname"), "Graph editor");
        EXPECT_EQ(xmltest::AttributeText(node, "control"), "Graph editor will show and edit one or more graphs.");
        EXPECT_EQ(HelpItems(node).size(), c.items);
        EXPECT_EQ(xmltest::AttributeText(node, "info"), "<missing>");
    }
    EditorRig rig(100, 50);
    rig.editor.SetHelp(KString("Own."));
    ProbeGraph named, unnamed, hidden;
    named.helpName = "Marker";
    named.helpItems = {"drag it", "click it"};
    unnamed.helpItems = {"ignored"};
    hidden.helpName = "Hidden";
    hidden.SetFlag(KGraph::kVisible, false);
    rig.editor.AddGraph(&named, false);
    rig.editor.AddGraph(&unnamed, false);
    rig.editor.AddGraph(&hidden, false);
    KXmlNode node(KString("help"));
    rig.editor.WriteHelpInfo(node);
    EXPECT_EQ(xmltest::AttributeText(node, "info"), "Own.<header1>Marker</header1><li>drag it</li><li>click it</li>");
}

TEST(KGraphEditor, WindowStateKeepsOneItemPerGraphAndReadsTheViewBack) {
    EditorRig rig(201, 101);
    ProbeGraph first, second;
    first.stored = "one";
    rig.editor.AddGraph(&first, false);
    rig.editor.AddGraph(&second, false);
    KXmlNode node(KString("state"));
    EXPECT_TRUE(rig.editor.SaveWindowState(node));
    ASSERT_NE(node.FindSubItem(KString("graph0")), nullptr);
    ASSERT_NE(node.FindSubItem(KString("graph1")), nullptr);  // kept although empty
    EXPECT_EQ(xmltest::AttributeText(*node.FindSubItem(KString("graph0")), "state"), "one");

    node.FindSubItem(KString("graph1"))->Delete();
    rig.editor.GetXZoomer()->SetRange(0.0, 1.0, 0.5, 0.25, false);
    const int32_t changes = second.viewChanges;
    rig.editor.LoadWindowState(node);
    EXPECT_EQ(first.loaded, "one");
    EXPECT_EQ(second.loaded, "<none>");
    EXPECT_GT(second.viewChanges, changes);
    ExpectView(rig, {0.5, 0.75, 0.0, 1.0});
}

TEST(KGraphView, StoreWritesOnlyWhatDiffersAndKeepsReadViewsOrdered) {
    KXmlNode parent(KString("settings"));
    KGraphView whole;
    whole.Store(parent, KStoreContext{1}, KString("View"));
    EXPECT_EQ(parent.FindSubItem(KString("View")), nullptr);  // defaults leave no trace

    KGraphView zoomed{0.25, 0.5, 0.0, 0.75, 1, 0};
    zoomed.Store(parent, KStoreContext{1}, KString("View"));
    KGraphView read;
    read.Store(parent, KStoreContext{0}, KString("View"));
    EXPECT_EQ(read.MinX, 0.25);
    EXPECT_EQ(read.MaxX, 0.5);
    EXPECT_EQ(read.MinY, 0.0);
    EXPECT_EQ(read.MaxY, 0.75);
    EXPECT_EQ(read.LX, 1);
    EXPECT_EQ(read.LY, 0);

    struct Case {
        double minX, maxX;
        double readMinX, readMaxX;
    };
    const Case cases[] = {
        {0.5, 0.3, 0.5, 0.5 + 1e-10},
        {1.2, 1.5, 0.9999999999, 1.0},
        {0.1, 3.0, 0.1, 1.0},
        {std::nan(""), std::nan(""), 0.0, 1.0},  // a broken chunk reads as the whole view
    };
    for (const Case& c : cases) {
        KXmlNode settings(KString("settings"));
        KXmlNode* item = settings.GetOrAddSubItem(KString("View"));
        KVariant v;
        v.SetDouble(c.minX);
        item->SetAttribute(KXmlName("MinX"), v);
        v.SetDouble(c.maxX);
        item->SetAttribute(KXmlName("MaxX"), v);
        KGraphView view;
        view.Store(settings, KStoreContext{0}, KString("View"));
        EXPECT_DOUBLE_EQ(view.MinX, c.readMinX) << c.minX;
        EXPECT_DOUBLE_EQ(view.MaxX, c.readMaxX) << c.maxX;
        EXPECT_EQ(view.MaxY, 1.0);
    }
}

TEST(KGraphEditor, ABoundViewMovesTheZoomersAtTheNextLayout) {
    EditorRig rig(201, 101);
    KGraphView view;
    rig.editor.BindViewRange(view);
    view.MinX = 0.4;
    view.MaxX = 0.6;
    rig.editor.UpdateRectangles();
    EXPECT_DOUBLE_EQ(rig.editor.GetXZoomer()->GetPosition(), 0.4);
    EXPECT_NEAR(rig.editor.GetXZoomer()->GetLength(), 0.2, 1e-12);
    Send(rig.editor, kInputWheel, 100, 50, 0, -120);  // the zoomers write the record back
    EXPECT_NEAR(view.MaxX - view.MinX, 0.25, 1e-12);
}

TEST(KGraphEditor, TheBuiltInGridDividesBySpacingAndMarksEveryFourthLine) {
    // 241 x 121 pixels, spacings 60 and 30 style units (unscaled): x lines
    // (241 / 60) x 4 x 2 - 1 = 31, y lines (121 / 30) x 4 - 1 = 15.
    EditorRig rig(241, 121, 0, KGraphEditor::kXGrid | KGraphEditor::kYGrid);
    rig.editor.gridColor = 0xFF808080u;
    RecordingDrawer drawer(241, 121);
    rig.editor.PaintContent(drawer);
    int32_t vertical[2] = {0, 0}, horizontal[2] = {0, 0};
    for (const std::string& call : drawer.calls) {
        int32_t l, t, r, b;
        unsigned colour;
        if (std::sscanf(call.c_str(), "FillRectangle %d,%d,%d,%d %X", &l, &t, &r, &b, &colour) != 5) continue;
        const int32_t major = colour == 0xFF808080u ? 1 : 0;
        EXPECT_TRUE(major || colour == 0x80808080u) << call;  // the minor lines at half the alpha
        if (l == r && t == 0 && b == 120) ++vertical[major];
        if (t == b && l == 0 && r == 240) ++horizontal[major];
    }
    EXPECT_EQ(vertical[0] + vertical[1], 31);
    EXPECT_EQ(vertical[1], 7);
    EXPECT_EQ(horizontal[0] + horizontal[1], 15);
    EXPECT_EQ(horizontal[1], 3);
}

TEST(KGraphEditor, TheZoomersTakeTheBottomAndTheRightStripsBesideThePlot) {
    EditorRig rig(200, 100);
    KZoomer* x = rig.editor.GetXZoomer();
    KZoomer* y = rig.editor.GetYZoomer();
    x->SetMinimalSize(0, 10);
    y->SetMinimalSize(12, 0);
    rig.editor.UpdateRectangles();
    const KRect& plot = rig.editor.GetPlotRect();
    EXPECT_EQ(plot.right, 187);
    EXPECT_EQ(plot.bottom, 89);
    EXPECT_EQ(static_cast<KControl*>(x)->GetPosition(), (KPoint{0, 90}));  // the zoomer's own GetPosition is its view
    EXPECT_EQ(x->GetWidth(), 188);
    EXPECT_EQ(static_cast<KControl*>(y)->GetPosition(), (KPoint{188, 0}));
    EXPECT_EQ(y->GetHeight(), 90);
    rig.editor.SetPlainDisplay();  // no zooming: the strips go and the plot takes the control
    rig.editor.UpdateRectangles();
    EXPECT_FALSE(x->IsVisible());
    EXPECT_EQ(rig.editor.GetPlotRect().right, 199);
}
