// The envelope graph menu: its caption, the property edits and point
// operations on its point list, the point list after a tool replaced the
// points, the curve type icons, and the menu as a window.
#include "EnvelopeGraphRig.h"
#include "core/events/KEventQueue.h"
#include "core/math/KSharedRandom.h"
#include "gui/controls/KInputEvent.h"
#include "gui/controls/entries/KMenuItem.h"
#include "gui/controls/lists/KItemList.h"
#include "gui/controls/standard/KButton.h"
#include "gui/graphs/envelope/KEnvelopeGraphMenu.h"
#include "gui/style/elements/KCaptionButtonBar.h"
#include "support/ControlNamed.h"
#include "support/ControlTreePicture.h"
#include "support/FontTestHome.h"
#include "support/OwnerWindowRig.h"
#include "support/PictureCompare.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

using envelopetest::GraphRig;

namespace {

struct EditCounter : KEventReceiver {
    int32_t count = 0;
    void OnEdit(const KEventPayload&) { ++count; }
};

struct MenuRig : GraphRig {
    MenuRig() {
        SetPoints({{0.0, 0.1}, {0.2, 0.2}, {0.5, 0.3}, {0.6, 0.4}, {1.0, 0.5}});
        Attach();
        Envelope().changeEvent.AddHandler(&edits, &EditCounter::OnEdit);
    }
    std::vector<KEnvelopePoint*> Points(std::initializer_list<int32_t> indices) {
        std::vector<KEnvelopePoint*> list;
        for (int32_t i : indices) list.push_back(&Envelope().GetPoint(i));
        return list;
    }
    KEnvelopeGraphMenu Menu(const std::vector<KEnvelopePoint*>& list, bool showInsert = true) {
        return KEnvelopeGraphMenu(&rig.editor, &graph, &mouse, list, showInsert);
    }
    KPoint mouse{100, 50};
    EditCounter edits;
};

// A tool that replaces every point, the way an import does.
void ReplaceAllPoints(KEnvelopeGraphMenu& menu) {
    KEnvelope& e = *menu.GetEnvelope();
    e.FreePoints();
    e.AddPoint(KEnvelopePoint(0.0, 0.9, 0.0));
    e.AddPoint(KEnvelopePoint(1.0, 0.1, 0.0));
    e.Changed();
}

// A tool whose new points come at the freed points' addresses, as an
// allocator may hand them out: the same objects, new values, new order.
void ReplaceAtTheSameAddresses(KEnvelopeGraphMenu& menu) {
    KEnvelope& e = *menu.GetEnvelope();
    std::vector<KEnvelopePoint*> objects(e.GetPoints().begin(), e.GetPoints().end());
    e.GetPoints().Clear(true, false);
    for (size_t i = 0; i < objects.size(); ++i) {
        KEnvelopePoint* p = objects[objects.size() - 1 - i];
        *p = KEnvelopePoint(static_cast<double>(i) / static_cast<double>(objects.size() - 1), 0.5, 0.0);
        e.GetPoints().Add(p);
    }
    e.Changed();
}

}  // namespace

TEST(EnvelopeGraphMenu, CaptionCountsTheListedPoints) {
    EXPECT_EQ(KEnvelopeGraphMenu::CaptionFor(2, 5).ToUtf8(), "Properties of 2 points");
    EXPECT_EQ(KEnvelopeGraphMenu::CaptionFor(5, 5).ToUtf8(), "Properties of all points");
    EXPECT_EQ(KEnvelopeGraphMenu::CaptionFor(0, 0).ToUtf8(), "Properties of all points");
    EXPECT_EQ(KEnvelopeGraphMenu::CaptionFor(1, 5).ToUtf8(), "Point properties");
    MenuRig r;
    EXPECT_EQ(r.Menu(r.Points({1, 3})).GetCaptionText().ToUtf8(), "Properties of 2 points");
}

TEST(EnvelopeGraphMenu, PropertyEditsChangeEveryListedPointAndNotifyOnce) {
    MenuRig r;
    r.Envelope().GetPoint(1).flags |= kEnvelopePointFixed;
    auto menu = r.Menu(r.Points({1, 2}));
    menu.OnLockChange(true);
    EXPECT_TRUE(r.Envelope().GetPoint(1).flags & kEnvelopePointLocked);  // fixed points too
    EXPECT_TRUE(r.Envelope().GetPoint(2).flags & kEnvelopePointLocked);
    EXPECT_FALSE(r.Envelope().GetPoint(3).flags & kEnvelopePointLocked);
    EXPECT_EQ(r.edits.count, 1);
    r.Envelope().GetPoint(2).curvature = 0.4;
    menu.OnCurvatureChange(kPointTypeSaw);
    menu.OnClearCurvature();
    EXPECT_EQ(r.Envelope().GetPoint(2).type, kPointTypeSaw);
    EXPECT_EQ(r.Envelope().GetPoint(2).curvature, 0.0);
    menu.OnCurvatureChange(40);  // out of range: kept to the last type
    EXPECT_EQ(r.Envelope().GetPoint(1).type, kPointTypeSines);

    // An empty list still commits: one notification.
    auto empty = r.Menu({});
    const int32_t before = r.edits.count;
    empty.OnClearSmoothing();
    EXPECT_EQ(r.edits.count, before + 1);
}

TEST(EnvelopeGraphMenu, PointOperations) {
    MenuRig r;
    KEnvelope& e = r.Envelope();
    // Distribute moves only the interior points of the list.
    r.Menu(r.Points({0, 1, 4})).OnDistribute();
    std::vector<double> xs;
    for (int32_t i = 0; i < e.GetPointCount(); ++i) xs.push_back(e.GetPoint(i).x);
    EXPECT_EQ(xs, (std::vector<double>{0.0, 0.5, 0.5, 0.6, 1.0}));

    // Mirror X with both ends fixed swaps their levels.
    MenuRig m;
    KEnvelope& f = m.Envelope();
    f.GetPoint(0).flags |= kEnvelopePointFixed;
    f.GetPoint(4).flags |= kEnvelopePointFixed;
    auto mirror = m.Menu(m.Points({0, 1, 2, 3, 4}));
    mirror.OnInvertX();
    EXPECT_DOUBLE_EQ(f.GetPoint(0).y, 0.5);
    EXPECT_DOUBLE_EQ(f.GetPoint(4).y, 0.1);
    EXPECT_DOUBLE_EQ(f.GetPoint(1).x, 0.4);
    EXPECT_EQ(mirror.GetPoints().front(), &f.GetPoint(0));  // the list follows the new order

    // Clear keeps the fixed points; Mirror Y keeps Y-fixed points.
    f.GetPoint(2).flags |= kEnvelopePointProtected;
    auto all = m.Menu(m.Points({0, 1, 2, 3, 4}));
    all.OnInvertY();
    EXPECT_DOUBLE_EQ(f.GetPoint(2).y, 0.3);
    all.CarryOut(KEnvelopeGraphMenu::kResultClear);
    EXPECT_EQ(f.GetPointCount(), 3);

    // Randomize moves every point without a fixed Y, by at most a tenth of the range.
    SharedRandom::SetState(12345);
    const double held = f.GetPoint(1).y;
    const double free = f.GetPoint(0).y;
    m.Menu(m.Points({0})).OnRandomize();
    EXPECT_DOUBLE_EQ(f.GetPoint(1).y, held);
    EXPECT_NE(f.GetPoint(0).y, free);
    EXPECT_LE(std::fabs(f.GetPoint(0).y - free), 0.1 + 1e-12);
}

TEST(EnvelopeGraphMenu, StepSequenceBuildsStairs) {
    MenuRig r;
    KEnvelope& e = r.Envelope();
    e.GetPoint(0).flags |= kEnvelopePointFixed;
    r.graph.stepCount = 8;
    for (int32_t i = 0; i < 8; ++i) r.graph.stepValues[i] = 0.1 * (i + 1);
    // The first new point may take the freed first point's address: the list
    // must follow the new points all the same.
    auto menu = r.Menu(r.Points({0}));
    menu.ApplyStepSequence();
    ASSERT_EQ(e.GetPointCount(), 9);
    for (int32_t i = 0; i <= 8; ++i) {
        EXPECT_DOUBLE_EQ(e.GetPoint(i).x, i * 0.125);
        EXPECT_DOUBLE_EQ(e.GetPoint(i).y, 0.1 * (std::min(i, 7) + 1));
        EXPECT_EQ(e.GetPoint(i).type, kPointTypeStairs);
    }
    EXPECT_TRUE(e.GetPoint(0).flags & kEnvelopePointFixed);
    EXPECT_FALSE(e.GetPoint(8).flags & kEnvelopePointFixed);
    // The list now names the new points, never the freed ones.
    for (KEnvelopePoint* p : menu.GetPoints()) EXPECT_GE(p->x, 0.0);
    EXPECT_EQ(menu.GetPoints().size(), 9u);

    // Without an editor to run, the step sequencer only prepares its steps.
    MenuRig fresh;
    fresh.Envelope().referenceValue = 0.25;
    fresh.Menu(fresh.Points({0})).OnStepSequencer();
    EXPECT_EQ(fresh.graph.stepCount, 8);
    EXPECT_DOUBLE_EQ(fresh.graph.stepValues[31], 0.25);
    EXPECT_EQ(fresh.Envelope().GetPointCount(), 5);
}

// After a tool replaced the points, no handler may reach the freed ones (ASan watches).
TEST(EnvelopeGraphMenu, HandlersAfterAToolNeverTouchFreedPoints) {
    KEnvelopeGraphMenu::toolHandlers[KEnvelopeGraphMenu::ImportCSV] = ReplaceAllPoints;
    MenuRig r;
    auto menu = r.Menu(r.Points({1, 2, 3}));
    menu.RunTool(KEnvelopeGraphMenu::ImportCSV);
    KEnvelopeGraphMenu::toolHandlers[KEnvelopeGraphMenu::ImportCSV] = nullptr;
    ASSERT_EQ(menu.GetPoints().size(), 2u);
    EXPECT_EQ(menu.GetPoints()[0], &r.Envelope().GetPoint(0));
    menu.OnLockChange(true);
    menu.OnInvertY();
    menu.OnDistribute();
    menu.CarryOut(KEnvelopeGraphMenu::kResultClear);
    EXPECT_EQ(r.Envelope().GetPointCount(), 0);
}

TEST(EnvelopeGraphMenu, AToolsNewPointsAtOldAddressesStillRebuildTheList) {
    KEnvelopeGraphMenu::toolHandlers[KEnvelopeGraphMenu::ImportCSV] = ReplaceAtTheSameAddresses;
    MenuRig r;
    auto menu = r.Menu(r.Points({1, 2, 3}));
    menu.RunTool(KEnvelopeGraphMenu::ImportCSV);
    KEnvelopeGraphMenu::toolHandlers[KEnvelopeGraphMenu::ImportCSV] = nullptr;
    ASSERT_EQ(menu.GetPoints().size(), 5u);
    for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(menu.GetPoints()[i], &r.Envelope().GetPoint(i));

    // A tool that leaves the envelope alone leaves the list alone.
    auto kept = r.Menu(r.Points({1, 2}));
    kept.RunTool(KEnvelopeGraphMenu::ExportCSV);
    EXPECT_EQ(kept.GetPoints(), r.Points({1, 2}));
}

TEST(EnvelopeGraphMenuIcons, ShapesAndHandleDots) {
    KAlphaMask icons[kPointTypeCount];
    for (int32_t t = 0; t < kPointTypeCount; ++t) DrawCurveTypeIcon(icons[t], t);
    auto at = [&](int32_t t, int32_t x, int32_t y) { return icons[t].Row(y)[x]; };
    // Type 0's dot: F(0.5) = 0.25, row 34.5 truncated to 34.
    EXPECT_EQ(at(0, 24, 34), 255);
    EXPECT_EQ(at(0, 24, 31), 0);
    EXPECT_EQ(std::memcmp(icons[6].Coverage(), icons[7].Coverage(), 48 * 48), 0);
    for (int32_t t : {2, 8, 9}) EXPECT_GT(at(t, 45, 3), 0) << t;
    for (int32_t t : {0, 1, 3, 10}) EXPECT_EQ(at(t, 45, 3), 0) << t;
    EXPECT_EQ(at(3, 45, 37), 255);  // the free type's end dot
}

TEST(EnvelopeGraphMenuIcons, MaskPrimitives) {
    KAlphaMask mask;
    mask.Create(KSize{8, 8});
    mask.Fill(0);
    DrawMaskLine(mask, 2.0, 2.0, 2.0, 2.0, 200);  // one plot at the point
    EXPECT_EQ(mask.Row(2)[2], 200);
    EXPECT_EQ(mask.Row(2)[3] + mask.Row(3)[2] + mask.Row(3)[3], 0);
    DrawMaskLine(mask, 2.0, 2.0, 2.0, 2.0, 200);  // twice saturates
    EXPECT_EQ(mask.Row(2)[2], 255);
    DrawMaskLine(mask, 20.0, 20.0, 30.0, 30.0, 255);  // outside: nothing
    FillMaskCircle(mask, 4, 4, 2, 255);
    EXPECT_EQ(mask.Row(4)[4], 255);
    EXPECT_GT(mask.Row(4)[6], 0);
    EXPECT_EQ(mask.Row(4)[7], 0);
}

TEST(EnvelopeGraphMenu, GridDivisionsReachTheEditor) {
    MenuRig r;
    auto menu = r.Menu(r.Points({0}));
    menu.SetGridDivisions(0, 5);
    EXPECT_EQ(r.Envelope().overrideUnitsX, 5);
    ASSERT_EQ(r.rig.editor.xOverrideScale, &r.graph.GetGridX());
    EXPECT_EQ(r.graph.GetGridX().Count(), 5);
    menu.SetGridDivisions(0, 0);  // "Disable"
    EXPECT_EQ(r.Envelope().overrideUnitsX, 0);
    EXPECT_EQ(r.rig.editor.xOverrideScale, nullptr);
    EXPECT_EQ(r.edits.count, 0);  // options fire no edit event
}

namespace {

void Toggle(KControl& box) {
    KInputEvent click;
    click.target = &box;
    click.code = kInputLeftUp;
    box.OnEvent(click);
}

}  // namespace

// A click on each check box of the menu reaches the envelope at once.
TEST(EnvelopeGraphMenu, CheckBoxesChangeTheGraph) {
    MenuRig r;
    KEnvelope& e = r.Envelope();
    auto menu = r.Menu(r.Points({1, 2}));
    KControl* locked = testsupport::ControlNamed(menu, "Locked");
    ASSERT_NE(locked, nullptr);
    Toggle(*locked);
    EXPECT_TRUE(e.GetPoint(1).flags & kEnvelopePointLocked);
    EXPECT_TRUE(e.GetPoint(2).flags & kEnvelopePointLocked);
    EXPECT_FALSE(e.GetPoint(3).flags & kEnvelopePointLocked);
    EXPECT_EQ(r.edits.count, 1);
    Toggle(*locked);
    EXPECT_FALSE(e.GetPoint(1).flags & kEnvelopePointLocked);
    const int32_t edits = r.edits.count;
    struct Case {
        const char* box;
        uint8_t KEnvelope::*option;
    };
    for (const Case& c : {Case{"DrawingMode", &KEnvelope::drawingMode}, Case{"SnaptogridX", &KEnvelope::snapToGridX},
                          Case{"SnaptogridY", &KEnvelope::snapToGridY}}) {
        KControl* box = testsupport::ControlNamed(menu, c.box);
        ASSERT_NE(box, nullptr) << c.box;
        const uint8_t before = e.*c.option;
        Toggle(*box);
        EXPECT_NE(e.*c.option, before) << c.box;
        Toggle(*box);
        EXPECT_EQ(e.*c.option, before) << c.box;
    }
    EXPECT_EQ(r.edits.count, edits);  // options fire no edit event
}

namespace {

KMenuItem* ItemNamed(KControl& root, const char* name) {
    for (const auto& item : root.AttachedItems())
        if (item->name == KString::FromLatin1(name)) return dynamic_cast<KMenuItem*>(item.get());
    for (int32_t i = 0; i < root.ChildCount(); ++i)
        if (KMenuItem* found = ItemNamed(*root.Child(i), name)) return found;
    return nullptr;
}

}  // namespace

// The curvature and smoothing sections start from the first listed point
// and write every listed point.
TEST(EnvelopeGraphMenu, PropertySectionsFollowTheFirstPoint) {
    MenuRig r;
    KEnvelope& e = r.Envelope();
    KEnvelopePoint& first = e.GetPoint(2);
    first.type = kPointTypeSaw;
    first.flags = kEnvelopePointProportional;
    first.smoothingType = 1;
    e.GetPoint(3).type = kPointTypeStairs;
    e.GetPoint(3).flags = kEnvelopePointDefaultFlags;
    auto menu = r.Menu(r.Points({2, 3}));
    KItemList* selector = menu.GetCurvatureSelector();
    ASSERT_NE(selector, nullptr);
    EXPECT_EQ(selector->GetCount(), kPointTypeCount);
    EXPECT_EQ(selector->GetItemLabel(12).GetText().ToUtf8(), "Sines");
    EXPECT_EQ(selector->GetSelection(), kPointTypeSaw);

    selector->SetSelection(kPointTypeTriangles, true);
    GetMainEventQueue().ExecutePendingEvents();
    EXPECT_EQ(e.GetPoint(2).type, kPointTypeTriangles);
    EXPECT_EQ(e.GetPoint(3).type, kPointTypeTriangles);

    struct Case {
        const char* item;
        bool initial;
    };
    for (const Case& c : {Case{"IntegralCurvature", false}, Case{"LockSides", false}, Case{"Proportional", true},
                          Case{"FasterSmoothness", true}}) {
        KMenuItem* item = ItemNamed(menu, c.item);
        ASSERT_NE(item, nullptr) << c.item;
        EXPECT_EQ(*item->value.Get() != 0, c.initial) << c.item;
        EXPECT_FALSE(item->help.IsEmpty()) << c.item;
        *item->value.Get() = c.initial ? 0 : 1;
        KControlEventArgs args{nullptr, nullptr};
        item->OnAction.ExecuteImmediately(&args);
    }
    for (int32_t i : {2, 3}) {
        const KEnvelopePoint& p = e.GetPoint(i);
        EXPECT_TRUE(p.flags & kEnvelopePointIntegralCount) << i;
        EXPECT_TRUE(p.flags & kEnvelopePointSidesLocked) << i;
        EXPECT_FALSE(p.flags & kEnvelopePointProportional) << i;
        EXPECT_EQ(p.smoothingType, 0) << i;
    }

    // Each section's Clear button clears its values on every listed point, the type stays.
    e.GetPoint(3).curvature = 0.4;
    e.GetPoint(3).smoothLeft = 0.1;
    for (const char* section : {"Curvature", "Smoothing"}) {
        KControl* panel = testsupport::ControlNamed(menu, section);
        ASSERT_NE(panel, nullptr) << section;
        auto* clear = dynamic_cast<KButton*>(testsupport::ControlNamed(*panel, "Clear"));
        ASSERT_NE(clear, nullptr) << section;
        KMouseEventArgs click{nullptr, clear, nullptr, KPoint{1, 1}};
        clear->OnClick.ExecuteImmediately(&click);
    }
    EXPECT_EQ(e.GetPoint(3).curvature, 0.0);
    EXPECT_EQ(e.GetPoint(3).smoothLeft, 0.0);
    EXPECT_EQ(e.GetPoint(3).type, kPointTypeTriangles);

    // The step sequencer button reaches its handler (no editor installed: the steps are only prepared).
    auto* steps = dynamic_cast<KButton*>(testsupport::ControlNamed(menu, "StepSequencer"));
    ASSERT_NE(steps, nullptr);
    r.graph.stepCount = -1;
    KMouseEventArgs click{nullptr, steps, nullptr, KPoint{1, 1}};
    steps->OnClick.ExecuteImmediately(&click);
    EXPECT_EQ(r.graph.stepCount, 8);

    // Without points there are no sections.
    auto none = r.Menu({});
    EXPECT_EQ(none.GetCurvatureSelector(), nullptr);
    EXPECT_EQ(testsupport::ControlNamed(none, "Curvature"), nullptr);
    EXPECT_EQ(ItemNamed(none, "LockSides"), nullptr);
    EXPECT_NE(testsupport::ControlNamed(none, "StepSequencer"), nullptr);
}

// The menu as a window of the built-in style: its picture, and the entries
// of its sections as buttons of the sections' caption bars, a click on one
// turning its entry over and reaching every listed point.
TEST(EnvelopeGraphMenuWindow, PictureAndSectionEntriesAsCaptionButtons) {
    FontTestHome fonts;
    OwnerWindowRig rig;
    KGraphEditor editor(rig.owner.get(), KString("Graph"));
    editor.SetSize(201, 101);
    KEnvelopeGraph graph;
    KEnvelope& e = *graph.GetEnvelope();
    e.FreePoints();
    for (double x : {0.0, 0.3, 0.7, 1.0}) e.AddPoint(KEnvelopePoint(x, x * x, 0.0));
    e.Changed();
    editor.AddGraph(&graph, true);
    const KPoint mouse{10, 10};
    KEnvelopeGraphMenu menu(&editor, &graph, &mouse, {&e.GetPoint(1), &e.GetPoint(2)}, false);
    menu.UpdateMinimalSize();
    menu.SetSize(menu.GetMinimalSize().width, menu.GetMinimalSize().height);
    menu.ShowWindow();
    rig.Pump();
    vexholt_test::ExpectMatchesPicture(testsupport::PaintControlTreePicture(menu), "envelope_graph_menu");

    KMenuItem* item = ItemNamed(menu, "LockSides");
    ASSERT_NE(item, nullptr);
    KControl* panel = testsupport::ControlNamed(menu, "Smoothing");
    ASSERT_NE(panel, nullptr);
    KCaptionButtonBar* bar = KCaptionButtonBar::Find(panel);
    ASSERT_NE(bar, nullptr);
    KControl* button = bar->ButtonOf(item);
    ASSERT_NE(button, nullptr);
    const bool before = *item->value.Get() != 0;
    for (const bool expected : {!before, before}) {
        const KPoint at = button->GetWindowPosition();
        const KSize size = button->GetEffectiveSize();
        KInputEvent event{};
        event.x = at.x + size.width / 2;
        event.y = at.y + size.height / 2;
        event.code = kInputLeftDown;
        button->HandleMouseEvent(event, false);
        event.code = kInputLeftUp;
        button->HandleMouseEvent(event, false);
        GetMainEventQueue().ExecutePendingEvents();
        EXPECT_EQ(*item->value.Get() != 0, expected);
        for (int32_t i : {1, 2}) EXPECT_EQ((e.GetPoint(i).flags & kEnvelopePointSidesLocked) != 0, expected) << i;
    }
}
