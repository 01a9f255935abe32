// The X11 back-end against a real X server (Xvfb in CI, see
// scripts/with_xvfb.sh); every test skips when no display can be opened.
#include "platform/window/X11WindowBackend.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

using namespace platform;
using namespace platform::native;

namespace {

X11WindowBackend* g_backend = nullptr;
std::vector<NativeMessage> g_seen;

int64_t Record(NativeWindow window, uint32_t message, uint64_t wParam, int64_t lParam) {
    NativeMessage m;
    m.window = window;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    g_seen.push_back(m);
    return g_backend->DefWindowProc(window, message, wParam, lParam);
}

// A host application's window on its own connection, with our editor
// window inside it at its origin.
class X11Host : public ::testing::Test {
protected:
    void SetUp() override {
        host_ = XOpenDisplay(nullptr);
        if (!host_) GTEST_SKIP() << "no X display";
        backend_ = X11WindowBackend::Open();
        ASSERT_TRUE(backend_);
        g_backend = backend_.get();
        g_seen.clear();
        hostWindow_ = XCreateSimpleWindow(host_, DefaultRootWindow(host_), 0, 0, 400, 300, 0, 0, 0);
        XMapWindow(host_, hostWindow_);
        XSync(host_, False);
        NativeWindowCreate create;
        create.width = 200;
        create.height = 100;
        create.proc = Record;
        window_ = backend_->CreateWindow(create);
        ASSERT_NE(window_, 0u);
        ASSERT_TRUE(backend_->SetParent(window_, hostWindow_));
        backend_->ShowWindow(window_, SW_SHOWNORMAL);
        XSync(backend_->XDisplay(), False);
    }
    void TearDown() override {
        if (backend_ && window_) backend_->DestroyWindow(window_);
        backend_.reset();
        g_backend = nullptr;
        if (host_) {
            XDestroyWindow(host_, hostWindow_);
            XCloseDisplay(host_);
        }
    }
    // Dispatches until `count` messages of the codes asked for arrived (or 2 s passed).
    std::vector<NativeMessage> Collect(const std::vector<uint32_t>& codes, size_t count) {
        std::vector<NativeMessage> found;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (found.size() < count && std::chrono::steady_clock::now() < end) {
            NativeMessage m;
            while (backend_->PeekMessage(m, 0, 0, 0, PM_REMOVE)) {
                backend_->DispatchMessage(m);
                for (uint32_t code : codes)
                    if (m.message == code && m.window == window_) found.push_back(m);
            }
            backend_->WaitForMessages(20);
        }
        return found;
    }
    void Click(unsigned int button) {
        XTestFakeButtonEvent(host_, button, True, 0);
        XTestFakeButtonEvent(host_, button, False, 0);
        XFlush(host_);
    }

    Display* host_ = nullptr;
    Window hostWindow_ = 0;
    std::unique_ptr<X11WindowBackend> backend_;
    NativeWindow window_ = 0;
};

TEST_F(X11Host, WindowIsReparentedIntoTheForeignWindow) {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    ASSERT_TRUE(XQueryTree(host_, static_cast<Window>(window_), &root, &parent, &children, &count));
    if (children) XFree(children);
    EXPECT_EQ(parent, hostWindow_);
    EXPECT_EQ(backend_->FindHostMainWindow(), hostWindow_);
    NativeRect rect;
    ASSERT_TRUE(backend_->GetWindowRect(window_, rect));
    EXPECT_EQ(rect, (NativeRect{0, 0, 200, 100}));
    // The first paint comes once the queue is empty.
    EXPECT_FALSE(Collect({WM_PAINT}, 1).empty());
}

TEST_F(X11Host, DoubleClicksAreSynthesizedAndWheelStepsArrive) {
    XTestFakeMotionEvent(host_, -1, 50, 40, 0);
    XFlush(host_);
    Click(1);
    Click(1);
    const auto clicks = Collect({WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK}, 4);
    ASSERT_EQ(clicks.size(), 4u);
    EXPECT_EQ(clicks[0].message, WM_LBUTTONDOWN);
    EXPECT_EQ(clicks[1].message, WM_LBUTTONUP);
    EXPECT_EQ(clicks[2].message, WM_LBUTTONDBLCLK);
    EXPECT_EQ(clicks[3].message, WM_LBUTTONUP);
    EXPECT_EQ(SignedLowWord(static_cast<uint64_t>(clicks[2].lParam)), 50);
    EXPECT_EQ(SignedHighWord(static_cast<uint64_t>(clicks[2].lParam)), 40);
    EXPECT_TRUE(clicks[2].wParam & MK_LBUTTON);
    Click(4);
    Click(5);
    const auto wheel = Collect({WM_MOUSEWHEEL}, 2);
    ASSERT_EQ(wheel.size(), 2u);
    EXPECT_EQ(WheelDelta(wheel[0].wParam), WHEEL_DELTA);
    EXPECT_EQ(WheelDelta(wheel[1].wParam), -WHEEL_DELTA);
}

TEST_F(X11Host, PostsFromAnotherThreadWakeTheWaitingLoop) {
    std::thread poster([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        backend_->PostMessage(window_, WM_USER + 9, 1, 2);
    });
    const auto start = std::chrono::steady_clock::now();
    const auto posted = Collect({WM_USER + 9}, 1);
    poster.join();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

}  // namespace
