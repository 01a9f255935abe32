#include "platform/window/HeadlessWindowBackend.h"
#include "platform/window/WindowPump.h"

#include <gtest/gtest.h>

#include <vector>

using namespace platform;
using namespace platform::native;

namespace {

std::vector<uint32_t> g_dispatched;
HeadlessWindowBackend* g_backend = nullptr;

int64_t Record(NativeWindow window, uint32_t message, uint64_t wParam, int64_t lParam) {
    g_dispatched.push_back(message);
    return g_backend->DefWindowProc(window, message, wParam, lParam);
}

struct Headless : ::testing::Test {
    Headless() {
        g_backend = &backend;
        g_dispatched.clear();
        NativeWindowCreate create;
        create.width = 100;
        create.height = 50;
        create.proc = Record;
        window = backend.CreateWindow(create);
        backend.ShowWindow(window, SW_SHOWNORMAL);
    }
    HeadlessWindowBackend backend;
    NativeWindow window = 0;
};

TEST_F(Headless, PaintsAndTimersComeOnlyWhenNothingElseIsQueued) {
    backend.SetTimer(window, 5, 10);
    backend.Advance(10);
    backend.PostMessage(window, WM_USER + 1, 0, 0);
    backend.PostMessage(window, WM_USER + 2, 0, 0);
    NativeMessage m;
    while (backend.PeekMessage(m, 0, 0, 0, PM_REMOVE)) {
        backend.DispatchMessage(m);
        if (g_dispatched.size() > 8) break;
    }
    // The paint stays until validated; the timer is re-armed a period later.
    EXPECT_EQ(g_dispatched, (std::vector<uint32_t>{WM_USER + 1, WM_USER + 2, WM_PAINT, WM_TIMER}));
}

TEST_F(Headless, InvalidationsMergeIntoOneUpdateRectangle) {
    NativeMessage m;
    while (backend.PeekMessage(m, 0, 0, 0, PM_REMOVE)) backend.DispatchMessage(m);
    const NativeRect a{10, 10, 20, 20};
    const NativeRect b{30, 5, 40, 15};
    backend.InvalidateRect(window, &a);
    backend.InvalidateRect(window, &b);
    NativeRect update;
    ASSERT_TRUE(backend.GetUpdateRect(window, update));
    EXPECT_EQ(update, (NativeRect{10, 5, 40, 20}));
    EXPECT_EQ(backend.BeginPaint(window), update);
    EXPECT_FALSE(backend.GetUpdateRect(window, update));
    EXPECT_EQ(backend.Invalidations().size(), 3u);  // the show, then the two
}

TEST_F(Headless, GetMessageWaitsForTimersOnTheFakeClockAndRunsDryWithout) {
    const uint32_t start = backend.Now();
    NativeMessage m;
    while (backend.PeekMessage(m, 0, 0, 0, PM_REMOVE)) backend.DispatchMessage(m);
    backend.SetTimer(window, 1, 40);
    ASSERT_TRUE(backend.GetMessage(m));
    EXPECT_EQ(m.message, WM_TIMER);
    EXPECT_EQ(backend.Now() - start, 40u);
    backend.KillTimer(window, 1);
    EXPECT_FALSE(backend.GetMessage(m));
    EXPECT_TRUE(backend.RanDry());
}

TEST_F(Headless, PumpHandsOnAQuitAndCountsWhatItDispatched) {
    WindowPump pump(backend);
    backend.PostMessage(window, WM_USER, 0, 0);
    EXPECT_EQ(pump.Pump(), 2);  // the posted message and the first paint
    EXPECT_FALSE(pump.QuitReceived());
    backend.PostQuitMessage(0);
    pump.Pump();
    EXPECT_TRUE(pump.QuitReceived());
}

TEST(DoubleClickSynthesizer, SameButtonWithinTheIntervalAndTheBox) {
    struct Case {
        int32_t button;
        NativePoint second;
        uint32_t after;
        NativeWindow window;
        bool isDouble;
    };
    // clang-format off
    const Case cases[] = {
        {0, {100, 100}, 300, 1, true},
        {0, {102, 98},  499, 1, true},   // inside the 4 x 4 box, inside the interval
        {0, {103, 100}, 100, 1, false},  // outside the box
        {0, {100, 100}, 501, 1, false},  // too late
        {1, {100, 100}, 100, 1, false},  // another button
        {0, {100, 100}, 100, 2, false},  // another window
    };
    // clang-format on
    for (const Case& c : cases) {
        DoubleClickSynthesizer clicks;
        EXPECT_FALSE(clicks.Press(1, 0, NativePoint{100, 100}, 1000));
        EXPECT_EQ(clicks.Press(c.window, c.button, c.second, 1000 + c.after), c.isDouble)
            << c.second.x << "," << c.second.y << " after " << c.after;
    }
    DoubleClickSynthesizer clicks;
    clicks.Press(1, 0, {0, 0}, 0);
    EXPECT_TRUE(clicks.Press(1, 0, {0, 0}, 10));
    EXPECT_FALSE(clicks.Press(1, 0, {0, 0}, 20));  // a third press starts a new pair
}

}  // namespace
