#include "gui/windows/KWin32WindowData.h"
#include "plugin/host/KHostIdentity.h"
#include "support/HeadlessWindowRig.h"

#include <gtest/gtest.h>

using namespace platform::native;

namespace {

// A pointer message's wParam: pointer id, in contact, first button.
uint64_t Touch(uint32_t id, bool contact = true) {
    return id | (contact ? POINTER_MESSAGE_FLAG_INCONTACT : 0) | POINTER_MESSAGE_FLAG_FIRSTBUTTON;
}

struct ProcRig : HeadlessWindowRig {
    ProcRig() : HeadlessWindowRig(GuiStyle::Neutral) {
        window = MakeWindow({100, 100}, {200, 150});
        window->SetStateBit(1, 3, true);  // active: clicks go straight in
        native = Native(window);
        system->ShowNativeWindow(window);
        window->SetStateBit(0, 3, true);  // shown
        Pump();
    }
    int64_t Send(uint32_t message, uint64_t wParam, int64_t lParam) {
        return KWindowProc(native, message, wParam, lParam);
    }
    RecordingControl* window = nullptr;
    platform::NativeWindow native = 0;
};

TEST(KWindowProc, UnwantedDoubleClickArrivesAsASecondPressWithTheCursorState) {
    ProcRig rig;
    rig.backend.SetCursorPos({150, 160});  // client (50, 60)
    rig.backend.SetKeyDown(VK_SHIFT, true);
    rig.Send(WM_LBUTTONDBLCLK, MK_LBUTTON, MakeLParam(7, 8));
    ASSERT_EQ(rig.window->events.size(), 2u);
    EXPECT_EQ(rig.window->events[0].code, kInputLeftDoubleClick);
    EXPECT_EQ(rig.window->events[1].code, kInputLeftDown);
    EXPECT_EQ(rig.window->events[1].x, 50);
    EXPECT_EQ(rig.window->events[1].y, 60);
    EXPECT_EQ(rig.window->events[1].modifiers, kModifierShift);
    // A control that takes double clicks gets no second press.
    rig.window->events.clear();
    rig.window->results[kInputRightDoubleClick] = 1;
    EXPECT_EQ(rig.Send(WM_RBUTTONDBLCLK, MK_RBUTTON, MakeLParam(7, 8)), 1);
    EXPECT_EQ(rig.window->events.size(), 1u);
}

TEST(KWindowProc, InjectedPressesWithinTheIntervalAndBoxBecomeADoubleClick) {
    ProcRig rig;
    // Not resizable: the presses near the corner are the window's, not a resize.
    rig.window->SetStateBit(9, 3, false);
    rig.window->SetStateBit(9, 4, false);
    rig.backend.InjectButton(rig.native, 0, true, {10, 10});
    rig.backend.InjectButton(rig.native, 0, false, {10, 10});
    rig.backend.Advance(300);
    rig.backend.InjectButton(rig.native, 0, true, {12, 11});
    rig.backend.InjectButton(rig.native, 0, false, {12, 11});
    rig.backend.Advance(300);
    rig.backend.InjectButton(rig.native, 0, true, {12, 11});  // a third press starts a new pair
    rig.Pump();
    std::vector<int32_t> codes;
    for (const KInputEvent& e : rig.window->events) codes.push_back(e.code);
    EXPECT_EQ(codes, (std::vector<int32_t>{kInputLeftDown, kInputLeftUp, kInputLeftDoubleClick, kInputLeftDown,
                                           kInputLeftUp, kInputLeftDown}));
}

TEST(KWindowProc, WheelCarriesTheCursorsClientPositionNotTheScreenPoint) {
    ProcRig rig;
    rig.backend.InjectWheel(rig.native, 1, {30, 40});
    rig.backend.InjectWheel(rig.native, -2, {30, 40});
    rig.Pump();
    ASSERT_EQ(rig.window->CountOf(kInputWheel), 2);
    EXPECT_EQ(rig.window->events[0].wheelDelta, 120);
    EXPECT_EQ(rig.window->events[1].wheelDelta, -240);
    EXPECT_EQ(rig.window->events[0].x, 30);
    EXPECT_EQ(rig.window->events[0].y, 40);
}

TEST(KWindowProc, InactiveWindowOnlySetsTheCursorOnMovesAndIsActivatedByAClick) {
    ProcRig rig;
    rig.window->SetStateBit(1, 3, false);
    rig.Send(WM_MOUSEMOVE, 0, MakeLParam(5, 5));
    EXPECT_TRUE(rig.window->events.empty());
    rig.Send(WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(5, 5));
    EXPECT_TRUE(rig.window->IsActiveWindow());
    EXPECT_EQ(rig.window->CountOf(kInputLeftDown), 1);
    EXPECT_EQ(rig.window->events.back().modifiers, kModifierLeftButton);
}

// The X server reports the focus an activating press asked for only after
// the press took the mouse: that late notice must leave the press alone.
TEST(KWindowProc, FocusNoticeAfterAnActivatingPressKeepsThePressCapture) {
    ProcRig rig;
    rig.window->SetStateBit(1, 3, false);
    rig.Send(WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(5, 5));
    ASSERT_TRUE(rig.window->IsActiveWindow());
    rig.backend.SetCapture(rig.native);  // as the pressed control takes the mouse
    rig.Send(WM_SETFOCUS, 0, 0);
    EXPECT_EQ(rig.backend.GetCapture(), rig.native);
    EXPECT_TRUE(rig.window->IsActiveWindow());
    // Without a press in progress the notice activates as ever.
    rig.backend.ReleaseCapture();
    rig.window->SetStateBit(1, 3, false);
    rig.Send(WM_SETFOCUS, 0, 0);
    EXPECT_TRUE(rig.window->IsActiveWindow());
}

TEST(KWindowProc, UnhandledKeysGoToTheHostsMainWindowExceptInBitwig) {
    ProcRig rig;
    rig.backend.SetForeignHostMainWindow(0x9000);
    rig.Send(WM_KEYDOWN, VK_SPACE, 1);
    ASSERT_EQ(rig.backend.ForeignPosts().size(), 1u);
    EXPECT_EQ(rig.backend.ForeignPosts()[0].window, 0x9000u);
    EXPECT_EQ(rig.backend.ForeignPosts()[0].message, WM_KEYDOWN);
    EXPECT_EQ(rig.backend.ForeignPosts()[0].wParam, VK_SPACE);
    EXPECT_EQ(rig.window->events.back().keyCode, static_cast<int32_t>(VK_SPACE));
    // A key the editor handles stays.
    rig.window->results[kInputCharacter] = 1;
    rig.Send(WM_CHAR, u'a', 1);
    EXPECT_EQ(rig.backend.ForeignPosts().size(), 1u);
    SetHostIsBitwig();
    rig.Send(WM_KEYUP, VK_SPACE, 1);
    ClearHostIsBitwig();
    EXPECT_EQ(rig.backend.ForeignPosts().size(), 1u);
}

TEST(KWindowProc, KeysAreSwallowedWhileKeyboardInputIsOff) {
    ProcRig rig;
    rig.backend.SetForeignHostMainWindow(0x9000);
    rig.system->SetInputEnabled(true, false);
    EXPECT_EQ(rig.Send(WM_KEYDOWN, VK_SPACE, 1), 0);
    EXPECT_TRUE(rig.window->events.empty());
    EXPECT_TRUE(rig.backend.ForeignPosts().empty());
}

TEST(KWindowProc, TapsThreeHundredMillisecondsApartMakeADoubleTap) {
    ProcRig rig;
    const int64_t at = MakeLParam(120, 130);  // screen: client (20, 30)
    rig.Send(WM_POINTERDOWN, Touch(1), at);
    rig.Send(WM_POINTERUP, Touch(1, false), at);
    rig.backend.Advance(300);
    rig.Send(WM_POINTERDOWN, Touch(2), at);
    rig.Send(WM_POINTERUP, Touch(2, false), at);
    std::vector<int32_t> codes;
    for (const KInputEvent& e : rig.window->events) codes.push_back(e.code);
    // Nobody takes the double click, so the second tap also presses.
    EXPECT_EQ(codes, (std::vector<int32_t>{kInputLeftDown, kInputLeftUp, kInputLeftDoubleClick, kInputLeftDown,
                                           kInputLeftUp}));
    EXPECT_EQ(rig.window->events[0].x, 20);
    EXPECT_EQ(rig.window->events[0].touchPointer, 1);
    // Taps 500 ms apart are two presses.
    rig.window->events.clear();
    rig.backend.Advance(500);
    rig.Send(WM_POINTERDOWN, Touch(3), at);
    EXPECT_EQ(rig.window->CountOf(kInputLeftDoubleClick), 0);
}

TEST(KWindowProc, SecondFingerCloseByMakesARightClick) {
    ProcRig rig;
    rig.Send(WM_POINTERDOWN, Touch(1), MakeLParam(120, 130));
    rig.backend.Advance(150);
    EXPECT_EQ(rig.Send(WM_POINTERDOWN, Touch(2), MakeLParam(125, 132)), 0);
    rig.Send(WM_POINTERUP, Touch(1, false), MakeLParam(120, 130));
    rig.Send(WM_POINTERUP, Touch(2, false), MakeLParam(125, 132));
    std::vector<int32_t> codes;
    for (const KInputEvent& e : rig.window->events) codes.push_back(e.code);
    EXPECT_EQ(codes, (std::vector<int32_t>{kInputLeftDown, kInputLeftUp, kInputRightDown, kInputRightUp}));
}

TEST(KWindowProc, HoveringPenDoesNothingAndASixteenthPointerTakesTheFirstSlot) {
    ProcRig rig;
    rig.Send(WM_POINTERDOWN, Touch(1, false), MakeLParam(120, 130));
    EXPECT_TRUE(rig.window->events.empty());
    KWin32WindowData& record = *KWin32WindowData::Of(rig.window);
    for (int64_t id = 1; id <= 15; ++id) EXPECT_EQ(KWin32WindowSystem::FindTouchSlot(record, id, true), id - 1);
    EXPECT_EQ(KWin32WindowSystem::FindTouchSlot(record, 16, true), 0);
    EXPECT_EQ(KWin32WindowSystem::FindTouchSlot(record, 5, false), -1);
}

TEST(KWindowProc, DestroyedTouchTargetIsForgotten) {
    ProcRig rig;
    auto* child = new RecordingControl(rig.window, "Child");
    child->SetPosition({10, 10});
    child->SetSize(50, 50);
    // Placed as layout places it.
    child->SetWindowPosition({10, 10});
    child->SetVisibleRect({0, 0, 49, 49});
    child->results[kInputLeftDown] = 1;  // it takes its press (an unhandled one goes on to the window)
    rig.Send(WM_POINTERDOWN, Touch(1), MakeLParam(120, 120));
    ASSERT_EQ(child->CountOf(kInputLeftDown), 1);
    delete child;
    KWin32WindowData& record = *KWin32WindowData::Of(rig.window);
    for (KControl* target : record.touchTargets) EXPECT_EQ(target, nullptr);
    rig.Send(WM_POINTERUPDATE, Touch(1), MakeLParam(121, 121));
    rig.Send(WM_POINTERUP, Touch(1, false), MakeLParam(121, 121));
    EXPECT_TRUE(rig.window->events.empty());
}

TEST(KWindowProc, DroppedPathsKeepTheirFullLengthAndALeadingDoubleSeparator) {
    ProcRig rig;
    rig.window->acceptFiles = 1;
    rig.window->SetStateBit(10, 5, true);  // takes dropped files
    std::u16string longPath = u"C:\\";
    for (int i = 0; i < 2000; ++i) longPath += u'a';
    rig.backend.InjectDroppedFiles(rig.native, {u"\\\\server\\\\share\\\\take.wav", longPath}, {5, 5});
    rig.Pump();
    ASSERT_EQ(rig.window->dropped.size(), 2u);
    EXPECT_EQ(rig.window->dropped[0].ToUtf16(), u"\\\\server\\share\\take.wav");
    EXPECT_EQ(rig.window->dropped[1].Length(), 2003);
}

TEST(KWindowProc, CloseOfAWindowShownWithAResultPostsItsEndMessage) {
    ProcRig rig;
    rig.window->SetStateBit(1, 2, true);
    rig.Send(WM_CLOSE, 0, 0);
    platform::NativeMessage message;
    ASSERT_TRUE(rig.backend.PeekMessage(message, 0, WM_USER, WM_USER, PM_REMOVE));
    EXPECT_EQ(message.lParam, reinterpret_cast<intptr_t>(rig.window));
}

TEST(KWindowProc, SizingIsHeldBetweenTheMinimalAndMaximalSizes) {
    ProcRig rig;
    rig.window->SetMinimalSize(100, 80);
    rig.window->SetMaximalSize(300, 200);
    rig.window->SetStateBit(9, 4, false);  // not vertically resizable
    platform::NativeRect dragged{10, 10, 1000, 20};
    rig.Send(WM_SIZING, 0, reinterpret_cast<intptr_t>(&dragged));
    EXPECT_EQ(dragged, (platform::NativeRect{10, 10, 311, 91}));
}

}  // namespace

namespace {

TEST(KWindowProc, FocusMessagesMakeTheWindowActiveAndInactive) {
    ProcRig rig;
    rig.window->SetStateBit(1, 3, false);
    rig.Send(WM_SETFOCUS, 0, 0);
    EXPECT_TRUE(rig.window->IsActiveWindow());
    ASSERT_EQ(rig.window->CountOf(kInputActivation), 1);
    EXPECT_EQ(rig.window->events.back().extra1, 1u);
    RecordingControl* other = rig.MakeWindow();
    rig.Send(WM_KILLFOCUS, rig.Native(other), 0);
    EXPECT_FALSE(rig.window->IsActiveWindow());
    EXPECT_EQ(rig.window->events.back().extra2, reinterpret_cast<uintptr_t>(other));
    // A foreign window getting the focus is no framework window.
    rig.Send(WM_KILLFOCUS, 0x5555, 0);
    EXPECT_EQ(rig.window->events.back().extra2, 0u);
}

}  // namespace
