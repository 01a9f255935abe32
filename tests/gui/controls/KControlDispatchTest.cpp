// Scripted input through a window of 1,000 leaf controls, on the headless
// back-end: every event takes the window procedure and the dispatch.
#include "gui/controls/menus/KPopupMenu.h"
#include "gui/controls/standard/KButton.h"
#include "platform/gui/MessageSink.h"
#include "support/ControlTreeRig.h"
#include "support/ScriptedModals.h"

#include <gtest/gtest.h>

using platform::NativePoint;

TEST(KControlDispatch, ClicksReachTheLeafUnderThePointerAndPostTheirClick) {
    ControlTreeRig rig;
    ASSERT_EQ(rig.leaves.size(), 1000u);
    struct Case {
        int32_t panel, column, row;
    };
    const Case cases[] = {{0, 0, 0}, {0, 4, 19}, {3, 2, 7}, {9, 4, 19}, {5, 0, 10}};
    for (const Case& c : cases) {
        ProbeControl* leaf = rig.Leaf(c.panel, c.column, c.row);
        const NativePoint at = ControlTreeRig::CentreOf(c.panel, c.column, c.row);
        EXPECT_EQ(rig.window->FindDeepestChildAt(KPoint{at.x, at.y}), leaf);
        rig.Press(at, true);
        rig.Press(at, false);
        rig.backend.Advance(1000);  // no double click with the next case
        rig.RunPostedEvents();
        EXPECT_EQ(leaf->counts[kInputLeftDown], 1) << c.panel << "," << c.column << "," << c.row;
        EXPECT_EQ(leaf->counts[kInputLeftUp], 1);
        EXPECT_EQ(leaf->clicks, 1);
        EXPECT_TRUE(leaf->HasFocus());
    }
    int32_t clicked = 0;
    for (ProbeControl* leaf : rig.leaves) clicked += leaf->clicks;
    EXPECT_EQ(clicked, 5);
}

TEST(KControlDispatch, OverlappingSiblingsHiddenOrDisabledOnesLetTheNextTakeTheEvent) {
    ControlTreeRig rig;
    // A cover over leaf (2, 1, 1), earlier in the panel's children than nothing:
    // the leaf itself comes first, the cover is found only when the leaf is out.
    ProbeControl* leaf = rig.Leaf(2, 1, 1);
    auto* cover = new ProbeControl(rig.panels[2], KString("Cover"));
    cover->SetPosition(leaf->GetPosition());
    cover->SetSize(ControlTreeRig::kLeafWidth, ControlTreeRig::kLeafHeight);
    rig.window->RecalculateLayout();
    const NativePoint at = ControlTreeRig::CentreOf(2, 1, 1);
    const KPoint point{at.x, at.y};
    EXPECT_EQ(rig.window->FindDeepestChildAt(point), leaf);
    leaf->SetVisible(false);
    EXPECT_EQ(rig.window->FindDeepestChildAt(point), cover);
    leaf->SetVisible(true);
    leaf->SetEnabled(false);
    EXPECT_EQ(rig.window->FindDeepestChildAt(point), cover);
    // A disabled panel: neither it nor its leaves take the click, the window does.
    rig.panels[2]->SetEnabled(false);
    rig.Press(at, true);
    rig.Press(at, false);
    EXPECT_EQ(cover->counts[kInputLeftDown], 0);
    EXPECT_EQ(leaf->counts[kInputLeftDown], 0);
}

TEST(KControlDispatch, HidingOrDisablingTheFocusedLeafMovesTheFocusOnTheTabRing) {
    ControlTreeRig rig;
    ProbeControl* first = rig.Leaf(4, 0, 0);
    ProbeControl* second = rig.Leaf(4, 1, 0);
    ProbeControl* third = rig.Leaf(4, 2, 0);
    first->SetFocus();
    ASSERT_TRUE(first->HasFocus());
    first->SetVisible(false);
    EXPECT_TRUE(second->HasFocus());
    EXPECT_EQ(second->counts[kInputFocusGained], 1);
    second->SetEnabled(false);
    EXPECT_TRUE(third->HasFocus());
    EXPECT_EQ(second->counts[kInputFocusLost], 1);
    // Tab from the last leaf of the window comes round to the first focusable one.
    ProbeControl* last = rig.leaves.back();
    last->SetFocus();
    rig.backend.InjectKey(rig.native, platform::native::VK_TAB, true);
    rig.backend.InjectKey(rig.native, platform::native::VK_TAB, false);
    rig.Pump();
    EXPECT_TRUE(rig.leaves.front()->HasFocus());
}

TEST(KControlDispatch, TheCapturingLeafGetsTheReleaseAndClicksOnlyInsideItself) {
    ControlTreeRig rig;
    ProbeControl* a = rig.Leaf(1, 0, 0);
    ProbeControl* b = rig.Leaf(6, 3, 12);
    rig.Press(ControlTreeRig::CentreOf(1, 0, 0), true);
    EXPECT_EQ(rig.window->GetCapturePath(), rig.panels[1]);
    EXPECT_EQ(rig.panels[1]->GetCapturePath(), a);
    EXPECT_EQ(rig.backend.GetCapture(), rig.native);
    rig.Move(ControlTreeRig::CentreOf(6, 3, 12));
    rig.Press(ControlTreeRig::CentreOf(6, 3, 12), false);
    rig.RunPostedEvents();
    EXPECT_EQ(a->counts[kInputMouseMove], 1);
    EXPECT_EQ(a->counts[kInputLeftUp], 1);
    EXPECT_EQ(a->clicks, 0);
    EXPECT_EQ(b->counts[kInputMouseMove] + b->counts[kInputLeftUp], 0);
    EXPECT_EQ(rig.window->GetCapturePath(), nullptr);
    EXPECT_EQ(rig.backend.GetCapture(), 0u);
    // Back to the same place: press and release inside it clicks.
    rig.backend.Advance(1000);
    rig.Press(ControlTreeRig::CentreOf(1, 0, 0), true);
    rig.Press(ControlTreeRig::CentreOf(1, 0, 0), false);
    rig.RunPostedEvents();
    EXPECT_EQ(a->clicks, 1);
}

TEST(KControlDispatch, DragAndDropBetweenTwoLeavesTellsBothEnds) {
    ControlTreeRig rig;
    ProbeControl* source = rig.Leaf(0, 2, 3);
    ProbeControl* target = rig.Leaf(8, 1, 15);
    source->dragData = KString("preset:Warm");
    target->acceptsDrops = true;
    rig.Press(ControlTreeRig::CentreOf(0, 2, 3), true);
    KWindows* windows = KWindows::Get();
    ASSERT_EQ(windows->GetDragSource(), source);
    EXPECT_EQ(rig.window->GetCapturePath(), nullptr);  // the moves go wherever the pointer is
    rig.Move(ControlTreeRig::CentreOf(4, 0, 0));
    EXPECT_EQ(rig.backend.Cursors().back().standardId, platform::native::IDC_HAND);  // 15: no drop here
    rig.Move(ControlTreeRig::CentreOf(8, 1, 15));
    EXPECT_EQ(rig.backend.Cursors().back().standardId, platform::native::IDC_PIN);  // 14: would accept
    rig.Press(ControlTreeRig::CentreOf(8, 1, 15), false);
    EXPECT_EQ(windows->GetDragSource(), nullptr);
    EXPECT_EQ(target->dropSource, source);
    EXPECT_TRUE(target->dropped == KString("preset:Warm"));
    EXPECT_EQ(target->dropPoint, (KPoint{ControlTreeRig::kLeafWidth / 2, ControlTreeRig::kLeafHeight / 2}));
    EXPECT_EQ(source->dragTarget, target);
    EXPECT_TRUE(source->dragAccepted);
    EXPECT_EQ(target->counts[kInputLeftUp], 0);  // the drop is not the target's release
}

TEST(KControlDispatch, ADragEndsSilentlyOnAnyPressAndTellsTheFocusOnEscape) {
    ControlTreeRig rig;
    ProbeControl* source = rig.Leaf(0, 0, 0);
    source->dragData = KString("x");
    rig.Press(ControlTreeRig::CentreOf(0, 0, 0), true);
    rig.Move(ControlTreeRig::CentreOf(2, 0, 0));
    rig.Press(ControlTreeRig::CentreOf(2, 0, 0), true, 1);  // a right press abandons it
    EXPECT_EQ(KWindows::Get()->GetDragSource(), nullptr);
    EXPECT_EQ(source->dragsFinished, 0);
    rig.Press(ControlTreeRig::CentreOf(2, 0, 0), false, 1);
    rig.backend.Advance(1000);
    rig.Press(ControlTreeRig::CentreOf(0, 0, 0), true);
    ASSERT_EQ(KWindows::Get()->GetDragSource(), source);
    rig.backend.InjectKey(rig.native, platform::native::VK_ESCAPE, true);
    rig.Pump();
    EXPECT_EQ(KWindows::Get()->GetDragSource(), nullptr);
    EXPECT_EQ(source->dragsFinished, 1);  // the source holds the focus
    EXPECT_FALSE(source->dragAccepted);
}

namespace {

// A dialog owned by the tree's window with an "Ok"/"Cancel" row.
struct Dialog {
    Dialog(ControlTreeRig& rig, int32_t defaultButton) {
        window = std::make_unique<KControl>(rig.module->GetRoot(), KString("Dialog"));
        window->SetStateBit(10, 0, false);
        window->AddOkCancelButtons(defaultButton, &ok, KTextLabel(), KTextLabel());
        window->CreateWindow(rig.window.get(), KString("Question"), false, KPoint{300, 300}, KSize{200, 100}, false);
    }
    std::unique_ptr<KControl> window;
    KButton* ok = nullptr;
};

}  // namespace

TEST(KControlDispatch, EnterEndsAModalDialogWithItsDefaultButtonsValue) {
    struct Case {
        int32_t defaultButton;
        int32_t result;
    };
    for (const Case c : {Case{0, 1}, Case{1, 2}}) {
        ControlTreeRig rig;
        Dialog dialog(rig, c.defaultButton);
        const platform::NativeWindow native = rig.Native(dialog.window.get());
        rig.backend.InjectKey(native, platform::native::VK_RETURN, true);
        rig.backend.InjectKey(native, platform::native::VK_RETURN, false);
        EXPECT_EQ(dialog.window->ShowModal(), c.result) << c.defaultButton;
        EXPECT_FALSE(rig.backend.IsWindowVisible(native));
        EXPECT_FALSE(dialog.window->IsShownWithResult());
        // The click that closed it does not land in the window below for 100 ms; moves do.
        ProbeControl* leaf = rig.Leaf(0, 0, 0);
        rig.Move(ControlTreeRig::CentreOf(0, 0, 0));
        rig.Press(ControlTreeRig::CentreOf(0, 0, 0), true);
        EXPECT_EQ(leaf->counts[kInputLeftDown], 0);
        EXPECT_GE(leaf->counts[kInputMouseMove], 1);
        rig.backend.Advance(100);
        rig.Press(ControlTreeRig::CentreOf(0, 0, 0), false);
        rig.Press(ControlTreeRig::CentreOf(0, 0, 0), true);
        EXPECT_EQ(leaf->counts[kInputLeftDown], 1);
    }
}

TEST(KControlDispatch, ClickingTheButtonsOrClosingEndsTheDialog) {
    ControlTreeRig rig;
    Dialog dialog(rig, 0);
    KControl* cancel = dialog.window->Child(1);
    const platform::NativeWindow native = rig.Native(dialog.window.get());
    // Without fonts a button has no text extent: the dialog gives them a width.
    dialog.ok->SetMinimalClientSize(KSize{60, 24});
    cancel->SetMinimalClientSize(KSize{60, 24});
    // Shown once to be laid out: click Cancel's middle.
    dialog.window->ShowWindow();
    const KPoint at{cancel->GetWindowPosition().x + cancel->GetWidth() / 2,
                    cancel->GetWindowPosition().y + cancel->GetHeight() / 2};
    ASSERT_GT(cancel->GetWidth(), 0);
    rig.backend.InjectButton(native, 0, true, {at.x, at.y});
    rig.backend.InjectButton(native, 0, false, {at.x, at.y});
    EXPECT_EQ(dialog.window->ShowModal(), 2);
    // A modal loop ended by Escape through a dialog that closes on Escape.
    rig.backend.Advance(1000);
    rig.backend.InjectKey(native, platform::native::VK_ESCAPE, true);
    EXPECT_EQ(dialog.window->ShowModal(), 2);
}

TEST(KControlDispatch, RightClickOnAControlWithHelpOffersTheHelpMenuUnlessSomeoneListens) {
    ControlTreeRig rig;
    ProbeControl* leaf = rig.Leaf(3, 3, 3);
    leaf->SetHelp(KString("<name>Gain</name>"));
    // The user who reads the help box and closes it.
    ScriptedModals user(rig);
    user.AnswerBox(ScriptedModals::Press(1));
    static int32_t offered = 0;
    static ControlTreeRig* at = nullptr;
    offered = 0;
    at = &rig;
    // The user goes down to the one row, "Help", and takes it.
    const auto previous = KPopupMenu::SetResponder([](KPopupMenu& menu) {
        ++offered;
        if (menu.GetCount() != 1 || menu.GetModel().GetItem(0)->GetLabel().GetText().Find(KString("<b>Help</b>")) < 0)
            return;
        const platform::NativeWindow native = at->Native(&menu);
        for (const uint32_t key : {platform::native::VK_DOWN, platform::native::VK_RETURN}) {
            at->backend.InjectKey(native, key, true);
            at->backend.InjectKey(native, key, false);
        }
    });
    rig.Press(ControlTreeRig::CentreOf(3, 3, 3), true, 1);
    rig.Press(ControlTreeRig::CentreOf(3, 3, 3), false, 1);
    EXPECT_EQ(offered, 1);
    ASSERT_EQ(user.boxes.size(), 1u) << "no help box";
    EXPECT_EQ(user.boxes[0].title, "Help");
    EXPECT_GE(user.boxes[0].message.Find(KString("<p><s/><name>Gain</name>")), 0);
    // With a handler connected the click is posted instead.
    leaf->RightClickEvent.AddHandler(leaf, &ProbeControl::OnClicked);
    rig.backend.Advance(1000);
    rig.Press(ControlTreeRig::CentreOf(3, 3, 3), true, 1);
    rig.Press(ControlTreeRig::CentreOf(3, 3, 3), false, 1);
    rig.RunPostedEvents();
    EXPECT_EQ(offered, 1);
    EXPECT_EQ(leaf->clicks, 1);
    KPopupMenu::SetResponder(previous);
}
