#include "gui/windows/KCursorImage.h"
#include "gui/windows/KMessageLoopCounter.h"
#include "gui/windows/KWin32WindowData.h"
#include "support/HeadlessWindowRig.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace platform::native;
using platform::NativeMessage;

namespace {

int32_t g_timerMessages = 0;
int64_t CountTimers(platform::NativeWindow, uint32_t message, uint64_t, int64_t) {
    if (message == WM_TIMER) ++g_timerMessages;
    return 0;
}

TEST(KWin32WindowSystem, PendingMessagesStopAt1024AndLeaveTheRestQueued) {
    HeadlessWindowRig rig;
    RecordingControl* window = rig.MakeWindow();
    ASSERT_NE(window, nullptr);
    rig.Pump();  // the first paint
    for (int i = 0; i < 2000; ++i) rig.backend.PostMessage(rig.Native(window), WM_USER + 50, 0, 0);
    EXPECT_EQ(rig.system->ProcessPendingMessages(), 1024);
    EXPECT_EQ(rig.backend.QueuedCount(), 2000 - 1024);
}

TEST(KWin32WindowSystem, SteadyTimersEndPendingMessagesAfterEleven) {
    HeadlessWindowRig rig;
    const platform::NativeWindow timer = CreateTemporaryBackgroundWindow(&CountTimers);
    rig.backend.SetTimer(timer, 1, 0);  // due at every look
    g_timerMessages = 0;
    EXPECT_EQ(rig.system->ProcessPendingMessages(), 11);
    EXPECT_EQ(g_timerMessages, 11);
    // A posted message in between starts the run again.
    g_timerMessages = 0;
    rig.backend.PostMessage(timer, WM_USER + 1, 0, 0);
    EXPECT_EQ(rig.system->ProcessPendingMessages(), 12);
    DestroyTemporaryBackgroundWindow(timer);
}

TEST(KWin32WindowSystem, PendingMessagesDoNothingWhilePumpingIsSuspended) {
    HeadlessWindowRig rig;
    RecordingControl* window = rig.MakeWindow();
    rig.backend.PostMessage(rig.Native(window), WM_USER + 50, 0, 0);
    KWin32WindowSystem::SuspendMessagePumping();
    EXPECT_EQ(rig.system->ProcessPendingMessages(), 0);
    KWin32WindowSystem::ResumeMessagePumping();
    EXPECT_GT(rig.system->ProcessPendingMessages(), 0);
}

TEST(KWin32WindowSystem, WindowDpiOf72GivesThreeQuarters) {
    HeadlessWindowRig rig;
    RecordingControl* window = rig.MakeWindow({0, 0}, {200, 100});
    rig.backend.SetWindowDpi(72);
    rig.system->UpdateWindowScale(window);
    EXPECT_DOUBLE_EQ(rig.system->GetWindowScale(window), 0.75);
    EXPECT_EQ(window->GetWidth(), 150);  // rescaled by new / old
}

TEST(KWin32WindowSystem, MonitorScaleHasAFloorOfOne) {
    HeadlessWindowRig rig([](DataHome&) {});
    rig.backend.SetWindowDpi(0);  // no per-window query
    std::vector<platform::NativeMonitor> monitors(1);
    monitors[0].bounds = monitors[0].workArea = platform::NativeRect{0, 0, 800, 600};
    monitors[0].dpi = 72;
    monitors[0].primary = true;
    rig.backend.SetMonitors(monitors);
    KWin32WindowSystem system(rig.backend);
    system.RegisterWindowClass(KWindows::Get());
    EXPECT_DOUBLE_EQ(system.GetSystemScale(), 1.0);
    monitors[0].dpi = 144;
    rig.backend.SetMonitors(monitors);
    KWin32WindowSystem scaled(rig.backend);
    scaled.RegisterWindowClass(KWindows::Get());
    EXPECT_DOUBLE_EQ(scaled.GetSystemScale(), 1.5);
}

TEST(KWin32WindowSystem, WithoutHdpiTheScaleStaysOne) {
    HeadlessWindowRig rig;
    GpuSettings().hdpi = false;
    rig.backend.SetWindowDpi(144);
    KWin32WindowSystem system(rig.backend);
    system.RegisterWindowClass(KWindows::Get());
    RecordingControl* window = rig.MakeWindow({0, 0}, {200, 100});
    rig.system->UpdateWindowScale(window);
    EXPECT_DOUBLE_EQ(system.GetWindowScale(window), 1.0);
    EXPECT_EQ(window->GetWidth(), 200);
}

TEST(KWin32WindowSystem, ControlWithoutWindowGetsNeutralAnswers) {
    HeadlessWindowRig rig;
    KControl lonely(rig.module->GetRoot(), KString("Lonely"));
    EXPECT_EQ(rig.system->GetWindowRect(&lonely), (KRect{0, 0, -1, -1}));
    EXPECT_EQ(rig.system->GetWindowMousePosition(&lonely), (KPoint{0, 0}));
    EXPECT_FALSE(rig.system->IsWindowVisible(&lonely));
    EXPECT_EQ(rig.system->GetNativeHandle(&lonely), 0u);
}

TEST(KWin32WindowSystem, RecordLandsInSlotSevenAndTwoSystemsNameTheirClassesApart) {
    HeadlessWindowRig rig;
    RecordingControl* window = rig.MakeWindow();
    EXPECT_EQ(window->TagSlots().Find(KWin32WindowData::kTag), 7);
    EXPECT_EQ(KWin32WindowData::kTag, 0x44573357u);
    KWin32WindowSystem second(rig.backend);
    second.RegisterWindowClass(KWindows::Get());
    EXPECT_TRUE(second.GetClassName().StartsWith(KString("KWindow")));
    EXPECT_FALSE(second.GetClassName() == rig.system->GetClassName());
}

TEST(KWin32WindowSystem, WindowThatCouldNotBeMadeIsReportedAndLeavesNoRecord) {
    HeadlessWindowRig rig;
    rig.backend.FailNextWindows(1);
    RecordingControl window(rig.module->GetRoot(), "Failing");
    EXPECT_FALSE(window.EnsureNativeWindow(true, false));
    EXPECT_FALSE(window.HasNativeWindow());
    EXPECT_EQ(window.TagSlots().Find(KWin32WindowData::kTag), -1);
    const auto boxes = platform::RecordedWarningBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Sorry, your system is out of resources.\n\nInformation: Could not create a window.");
    // The next attempt works.
    EXPECT_TRUE(window.EnsureNativeWindow(true, false));
    EXPECT_TRUE(window.HasNativeWindow());
    window.DestroyWindow();
}

TEST(KWin32WindowSystem, EndModalLoopTwiceKeepsTheFirstResult) {
    HeadlessWindowRig rig;
    RecordingControl* window = rig.MakeWindow();
    rig.system->EndModalLoop(window, 3);
    rig.system->EndModalLoop(window, 5);
    EXPECT_EQ(window->GetEndResult(), 3);
    EXPECT_EQ(rig.system->RunModalLoop(window), 3);
    EXPECT_EQ(rig.backend.QueuedCount(), 0);  // one end message only, taken by the loop
}

TEST(KWin32WindowSystem, ModalLoopPassesTheQuitOn) {
    HeadlessWindowRig rig;
    RecordingControl* window = rig.MakeWindow();
    rig.backend.PostQuitMessage(7);
    EXPECT_EQ(rig.system->RunModalLoop(window), 0);
    NativeMessage message;
    ASSERT_TRUE(rig.backend.PeekMessage(message, 0, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, WM_QUIT);
    EXPECT_EQ(message.wParam, 7u);
}

TEST(KWin32WindowSystem, ModalLoopEndsOnItsEndMessageAndDispatchesOthers) {
    HeadlessWindowRig rig;
    RecordingControl* window = rig.MakeWindow();
    RecordingControl* other = rig.MakeWindow();
    rig.Pump();
    // Another window's end message is dispatched (default processing).
    rig.backend.PostMessage(rig.Native(other), WM_USER, 0, reinterpret_cast<intptr_t>(other));
    rig.backend.PostMessage(rig.Native(window), WM_CLOSE, 0, 0);
    window->SetStateBit(1, 2, true);  // shown with a result: closing posts its end message
    EXPECT_EQ(rig.system->RunModalLoop(window), 0);
    EXPECT_EQ(rig.backend.QueuedCount(), 0);
}

TEST(KWin32WindowSystem, MaximizeRemembersTheFirstRectangleAndRestoreGivesItBack) {
    HeadlessWindowRig rig;
    RecordingControl* window = rig.MakeWindow({30, 40}, {200, 150});
    const KRect before = rig.system->GetWindowRect(window);
    EXPECT_EQ(before, (KRect{30, 40, 229, 189}));
    rig.system->MaximizeWindow(window);
    EXPECT_TRUE(rig.system->IsWindowMaximized(window));
    EXPECT_EQ(rig.system->GetWindowRect(window), (KRect{0, 0, 1919, 1039}));
    rig.system->MaximizeWindow(window);
    rig.system->RestoreWindow(window);
    EXPECT_FALSE(rig.system->IsWindowMaximized(window));
    EXPECT_EQ(rig.system->GetWindowRect(window), before);
    // Neither minimized nor maximized: nothing happens.
    rig.system->RestoreWindow(window);
    EXPECT_EQ(rig.system->GetWindowRect(window), before);
}

TEST(KWin32WindowSystem, ShowFromAWorkerIsPostedAndHappensOnTheGuiThread) {
    HeadlessWindowRig rig;
    RecordingControl* window = rig.MakeWindow();
    std::thread worker([&] { rig.system->ShowNativeWindow(window); });
    worker.join();
    EXPECT_FALSE(rig.system->IsWindowVisible(window));
    rig.Pump();
    EXPECT_TRUE(rig.system->IsWindowVisible(window));
}

TEST(KWin32WindowSystem, HidingBlocksClicksForOneHundredMilliseconds) {
    HeadlessWindowRig rig;
    RecordingControl* window = rig.MakeWindow();
    window->SetStateBit(1, 3, true);  // active
    rig.system->ShowNativeWindow(window);
    rig.system->HideNativeWindow(window);
    const platform::NativeWindow native = rig.Native(window);
    EXPECT_EQ(KWindowProc(native, WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(5, 5)), 1);
    EXPECT_EQ(KWindowProc(native, WM_MOUSEMOVE, 0, MakeLParam(6, 6)), 0);
    EXPECT_EQ(window->CountOf(kInputMouseMove), 1);
    EXPECT_EQ(window->CountOf(kInputLeftDown), 0);
    rig.backend.Advance(100);
    KWindowProc(native, WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(5, 5));
    EXPECT_EQ(window->CountOf(kInputLeftDown), 1);
}

// An embedded editor is closed by its host, never by a click of ours: a
// press in another window right after it reaches that window.
TEST(KWin32WindowSystem, HidingAnEmbeddedEditorBlocksNoClick) {
    HeadlessWindowRig rig;
    RecordingControl* open = rig.MakeWindow();
    open->SetStateBit(1, 3, true);  // active
    RecordingControl* closing = rig.MakeWindow({400, 100}, {200, 150}, true);
    rig.system->ShowNativeWindow(open);
    rig.system->ShowNativeWindow(closing);
    rig.system->HideNativeWindow(closing);
    KWindowProc(rig.Native(open), WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(5, 5));
    EXPECT_EQ(open->CountOf(kInputLeftDown), 1);
}

TEST(KWin32WindowSystem, MovingTheMouseToWhereItIsMovesNothingAndKeepsMoves) {
    HeadlessWindowRig rig;
    RecordingControl* window = rig.MakeWindow({100, 100}, {200, 150});
    EXPECT_TRUE(rig.system->SetWindowMousePosition(window, {10, 10}));
    EXPECT_EQ(rig.backend.GetCursorPos(), (platform::NativePoint{110, 110}));
    EXPECT_EQ(rig.backend.CursorMoves(), 1);
    rig.Pump();
    rig.backend.InjectMouseMove(rig.Native(window), {10, 10});
    EXPECT_TRUE(rig.system->SetWindowMousePosition(window, {10, 10}));
    EXPECT_EQ(rig.backend.CursorMoves(), 1);
    EXPECT_EQ(rig.backend.QueuedCount(), 1);
    // A real jump removes the waiting moves.
    EXPECT_TRUE(rig.system->SetWindowMousePosition(window, {20, 20}));
    EXPECT_EQ(rig.backend.QueuedCount(), 0);
}

TEST(KWin32WindowSystem, CursorIdsMapToStandardCursorsAndImagesToCachedOnes) {
    HeadlessWindowRig rig;
    RecordingControl* window = rig.MakeWindow();
    rig.system->SetMouseCursor(window, nullptr, 13);
    ASSERT_EQ(rig.backend.Cursors().size(), 1u);
    EXPECT_EQ(rig.backend.Cursors()[0].standardId, 0u);  // hidden
    rig.system->SetMouseCursor(window, nullptr, 4);
    EXPECT_EQ(rig.backend.Cursors()[1].standardId, IDC_HAND);
    std::vector<uint32_t> pixels(16 * 16, 0x00FF0000);  // alpha 0 everywhere
    KCursorImage image;
    image.width = image.height = 16;
    image.pixels = pixels.data();
    rig.system->SetMouseCursor(window, &image, 20);
    ASSERT_EQ(rig.backend.Cursors().size(), 3u);
    const platform::NativeCursor made = rig.backend.Cursors()[2].custom;
    ASSERT_NE(made, 0u);
    for (uint32_t p : rig.backend.CursorPixels(made)) EXPECT_EQ(p, 0u);
    EXPECT_EQ(image.slots.Find(KFourCharTag('W', '3', 'C', 'D')), 3);
    rig.system->SetMouseCursor(window, &image, 20);
    EXPECT_EQ(rig.backend.Cursors()[3].custom, made);  // cached
}

TEST(KWin32WindowSystem, EmbeddedWindowKeepsItsPositionAndChecksItsScaleEvery200Ms) {
    HeadlessWindowRig rig;
    RecordingControl* window = rig.MakeWindow({50, 60}, {200, 100}, true);
    const platform::NativeWindow host = 0x7000;  // a host's window
    rig.system->SetHostWindow(window, host);
    EXPECT_EQ(rig.backend.ParentOf(rig.Native(window)), host);
    EXPECT_EQ(rig.backend.StyleOf(rig.Native(window)), WS_CHILD_WINDOW);
    rig.system->SetWindowRect(window, KRect{300, 300, 499, 399});
    EXPECT_EQ(rig.system->GetWindowRect(window), (KRect{0, 0, 199, 99}));
    rig.Pump();
    rig.backend.SetWindowDpi(192);
    rig.backend.Advance(200);
    rig.Pump();
    EXPECT_DOUBLE_EQ(rig.system->GetWindowScale(window), 2.0);
    rig.system->SetHostWindow(window, 0);
    EXPECT_EQ(rig.backend.StyleOf(rig.Native(window)), WS_POPUP_WINDOW);
}

TEST(KWin32WindowSystem, EmbeddedEditorDoesNotTakeTheKeyboardFocusUnlessAllowed) {
    HeadlessWindowRig rig;
    RecordingControl* window = rig.MakeWindow({0, 0}, {100, 100}, true);
    rig.system->ShowNativeWindow(window);
    rig.system->ActivateWindow(window);
    EXPECT_NE(rig.backend.GetFocus(), rig.Native(window));
    GpuSettings().enablePluginKeyboardInput = true;
    rig.system->ActivateWindow(window);
    EXPECT_EQ(rig.backend.GetFocus(), rig.Native(window));
}

TEST(KWin32WindowSystem, CountedSectionOfAnotherThreadGivesDefaultProcessing) {
    HeadlessWindowRig rig;
    RecordingControl* window = rig.MakeWindow();
    window->SetStateBit(1, 3, true);
    std::atomic<bool> inside{false};
    std::atomic<bool> release{false};
    std::thread worker([&] {
        KMessageLoopCounter counted(*rig.system);
        inside = true;
        while (!release) std::this_thread::yield();
    });
    while (!inside) std::this_thread::yield();
    KWindowProc(rig.Native(window), WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(1, 1));
    release = true;
    worker.join();
    EXPECT_EQ(window->CountOf(kInputLeftDown), 0);
    KWindowProc(rig.Native(window), WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(1, 1));
    EXPECT_EQ(window->CountOf(kInputLeftDown), 1);
}

}  // namespace

TEST(KWin32WindowSystem, ALoopEndedFromAHandlerTakesItsEndMessageWithIt) {
    HeadlessWindowRig rig;
    RecordingControl* window = rig.MakeWindow();
    window->onEvent = [&](KInputEvent& event) {
        if (event.code == kInputKeyDown) rig.system->EndModalLoop(window, 4);
    };
    rig.backend.InjectKey(rig.Native(window), platform::native::VK_SPACE, true);
    EXPECT_EQ(rig.system->RunModalLoop(window), 4);
    // Nothing is left to end the window's next loop at once.
    EXPECT_EQ(rig.backend.QueuedCount(), 0);
}
