// The X11 back-end against a real X server (Xvfb in CI, see
// scripts/with_xvfb.sh); every test skips when no display can be opened.
#include "platform/window/X11WindowBackend.h"

#include "platform/window/X11DropUris.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

using namespace platform;
using namespace platform::native;

namespace {

X11WindowBackend* gX11WindowBackendBackend = nullptr;
std::vector<NativeMessage> g_seen;

int64_t X11WindowBackendRecord(NativeWindow window, uint32_t message, uint64_t wParam, int64_t lParam) {
    NativeMessage m;
    m.window = window;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    g_seen.push_back(m);
    return gX11WindowBackendBackend->DefWindowProc(window, message, wParam, lParam);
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
        gX11WindowBackendBackend = backend_.get();
        g_seen.clear();
        hostWindow_ = XCreateSimpleWindow(host_, DefaultRootWindow(host_), 0, 0, 400, 300, 0, 0, 0);
        XMapWindow(host_, hostWindow_);
        XSync(host_, False);
        NativeWindowCreate create;
        create.width = 200;
        create.height = 100;
        create.proc = X11WindowBackendRecord;
        window_ = backend_->CreateWindow(create);
        ASSERT_NE(window_, 0u);
        ASSERT_TRUE(backend_->SetParent(window_, hostWindow_));
        backend_->ShowWindow(window_, SW_SHOWNORMAL);
        XSync(backend_->XDisplay(), False);
    }
    void TearDown() override {
        if (backend_ && window_) backend_->DestroyWindow(window_);
        backend_.reset();
        gX11WindowBackendBackend = nullptr;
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

// A host's toolkit sets the process's X error handler whenever it opens or
// closes an error trap (GTK 2 on each push and pop, from its own threads),
// and its handler may end the process. An error of our requests (the focus
// asked for a window the window manager has not mapped yet: the host's
// window around it is still unmapped) must not reach it; the host's own
// errors still do.
int g_hostHandlerCalls = 0;
int CountingHostHandler(Display*, XErrorEvent*) {
    ++g_hostHandlerCalls;
    return 0;
}

TEST_F(X11Host, OurErrorsNeverReachTheHandlerTheHostSetLater) {
    const Window unmapped = XCreateSimpleWindow(host_, DefaultRootWindow(host_), 0, 0, 100, 100, 0, 0, 0);
    XSync(host_, False);
    NativeWindowCreate create;
    create.width = 50;
    create.height = 50;
    create.proc = X11WindowBackendRecord;
    const NativeWindow inside = backend_->CreateWindow(create);
    ASSERT_NE(inside, 0u);
    ASSERT_TRUE(backend_->SetParent(inside, unmapped));
    backend_->ShowWindow(inside, SW_SHOWNORMAL);

    g_hostHandlerCalls = 0;
    const XErrorHandler before = XSetErrorHandler(CountingHostHandler);
    backend_->SetFocus(inside);  // BadMatch: the window is not viewable
    XSync(backend_->XDisplay(), False);
    EXPECT_EQ(g_hostHandlerCalls, 0);
    XSetInputFocus(host_, unmapped, RevertToParent, CurrentTime);  // the host's own error
    XSync(host_, False);
    EXPECT_EQ(g_hostHandlerCalls, 1);
    XSetErrorHandler(before);

    backend_->DestroyWindow(inside);
    XDestroyWindow(host_, unmapped);
    XSync(host_, False);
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

TEST_F(X11Host, AnOpenMenuWindowTakesTheKeysAndHandsThemBackWhenItCloses) {
    // The focus can be given only once the server shows the window, which
    // on a busy machine may be a while after it was asked to: ask until the
    // server answers with our window.
    const auto focusBy = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    Window focused = 0;
    for (int revert = 0; focused != static_cast<Window>(window_) && std::chrono::steady_clock::now() < focusBy;) {
        backend_->SetFocus(window_);
        XSync(backend_->XDisplay(), False);
        XGetInputFocus(backend_->XDisplay(), &focused, &revert);
        if (focused != static_cast<Window>(window_)) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(focused, static_cast<Window>(window_));
    NativeWindowCreate create;
    create.width = 80;
    create.height = 60;
    create.exStyle = WS_EX_NOACTIVATE;
    create.proc = X11WindowBackendRecord;
    const NativeWindow menu = backend_->CreateWindow(create);
    ASSERT_NE(menu, 0u);
    // A submenu takes them over, and its parent gets them back when it closes.
    const NativeWindow submenu = backend_->CreateWindow(create);
    ASSERT_NE(submenu, 0u);
    const KeyCode space = XKeysymToKeycode(host_, XK_space);
    // The window the next space press reaches.
    auto pressReaches = [&]() -> NativeWindow {
        XTestFakeKeyEvent(host_, space, True, 0);
        XTestFakeKeyEvent(host_, space, False, 0);
        XFlush(host_);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (std::chrono::steady_clock::now() < end) {
            NativeMessage m;
            while (backend_->PeekMessage(m, 0, 0, 0, PM_REMOVE)) {
                if (m.message == WM_KEYDOWN && m.wParam == VK_SPACE) return m.window;
                backend_->DispatchMessage(m);
            }
            backend_->WaitForMessages(20);
        }
        return 0;
    };
    EXPECT_EQ(pressReaches(), window_);
    backend_->ShowWindow(menu, SW_SHOWNORMAL);
    EXPECT_EQ(pressReaches(), menu);
    backend_->ShowWindow(submenu, SW_SHOWNORMAL);
    EXPECT_EQ(pressReaches(), submenu);
    backend_->ShowWindow(submenu, SW_HIDE);
    EXPECT_EQ(pressReaches(), menu);
    backend_->SetFocus(menu);
    EXPECT_EQ(pressReaches(), menu);
    backend_->DestroyWindow(menu);
    EXPECT_EQ(pressReaches(), window_);
    backend_->DestroyWindow(submenu);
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

// The host's connection plays a drag source of another program: it owns
// the drag selection, talks the drag protocol to our window by client
// messages and hands over a URI list when asked.
class X11DragSource : public X11Host {
protected:
    void SetUp() override {
        X11Host::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        source_ = XCreateSimpleWindow(host_, DefaultRootWindow(host_), 0, 0, 1, 1, 0, 0, 0);
        selection_ = XInternAtom(host_, "XdndSelection", False);
        uriList_ = XInternAtom(host_, "text/uri-list", False);
        XSetSelectionOwner(host_, selection_, source_, CurrentTime);
        // Off the screen's origin, so the drop point must be made the window's own.
        XMoveWindow(host_, hostWindow_, 40, 25);
        XSync(host_, False);
    }
    void Send(const char* type, long l1, long l2, long l3 = 0, long l4 = 0) {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = static_cast<Window>(window_);
        e.xclient.message_type = XInternAtom(host_, type, False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = static_cast<long>(source_);
        e.xclient.data.l[1] = l1;
        e.xclient.data.l[2] = l2;
        e.xclient.data.l[3] = l3;
        e.xclient.data.l[4] = l4;
        XSendEvent(host_, static_cast<Window>(window_), False, NoEventMask, &e);
        XFlush(host_);
    }
    void Drag(NativePoint client) {
        Send("XdndEnter", 5L << 24, static_cast<long>(uriList_));
        const NativePoint root = backend_->ClientToScreen(window_, client);
        Send("XdndPosition", 0, (long{root.x} << 16) | root.y, CurrentTime,
             static_cast<long>(XInternAtom(host_, "XdndActionCopy", False)));
    }
    // Runs both sides until the source got a reply of this type (or 2 s passed).
    bool AwaitReply(const char* type, XClientMessageEvent& reply) {
        const Atom wanted = XInternAtom(host_, type, False);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (std::chrono::steady_clock::now() < end) {
            // Our side reads its events only: the messages they make stay queued.
            backend_->DrainEvents();
            while (XPending(host_) > 0) {
                XEvent e;
                XNextEvent(host_, &e);
                if (e.type == SelectionRequest) Answer(e.xselectionrequest);
                if (e.type == ClientMessage && e.xclient.message_type == wanted) {
                    reply = e.xclient;
                    return true;
                }
            }
            backend_->WaitForMessages(10);
        }
        return false;
    }
    void Answer(const XSelectionRequestEvent& request) {
        XEvent notify{};
        notify.xselection.type = SelectionNotify;
        notify.xselection.requestor = request.requestor;
        notify.xselection.selection = request.selection;
        notify.xselection.target = request.target;
        notify.xselection.time = request.time;
        notify.xselection.property = None;
        if (request.target == uriList_) {
            XChangeProperty(host_, request.requestor, request.property, uriList_, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(list_.data()), static_cast<int>(list_.size()));
            notify.xselection.property = request.property;
        }
        XSendEvent(host_, request.requestor, False, NoEventMask, &notify);
        XFlush(host_);
    }

    Window source_ = 0;
    Atom selection_ = 0;
    Atom uriList_ = 0;
    std::string list_ = "file:///tmp/first.wav\r\nhttp://example.invalid/x.wav\r\nfile:///tmp/my%20sample.aif\r\n";
};

TEST_F(X11DragSource, AcceptingWindowGetsTheDroppedPathsAndPoint) {
    backend_->DragAcceptFiles(window_, true);
    XSync(backend_->XDisplay(), False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    ASSERT_EQ(XGetWindowProperty(host_, static_cast<Window>(window_), XInternAtom(host_, "XdndAware", False), 0, 1,
                                 False, XA_ATOM, &type, &format, &count, &after, &data),
              Success);
    ASSERT_EQ(count, 1u);
    EXPECT_EQ(reinterpret_cast<const long*>(data)[0], 5);
    XFree(data);

    Drag(NativePoint{30, 20});
    XClientMessageEvent status{};
    ASSERT_TRUE(AwaitReply("XdndStatus", status));
    EXPECT_EQ(static_cast<NativeWindow>(status.data.l[0]), window_);
    EXPECT_EQ(status.data.l[1] & 1, 1);
    Send("XdndDrop", 0, CurrentTime);
    XClientMessageEvent finished{};
    ASSERT_TRUE(AwaitReply("XdndFinished", finished));
    EXPECT_EQ(finished.data.l[1] & 1, 1);

    const auto drops = Collect({WM_DROPFILES}, 1);
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_EQ(SignedLowWord(static_cast<uint64_t>(drops[0].lParam)), 30);
    EXPECT_EQ(SignedHighWord(static_cast<uint64_t>(drops[0].lParam)), 20);
    const std::vector<std::u16string> paths = backend_->DragQueryFiles(drops[0].wParam);
    EXPECT_EQ(paths, (std::vector<std::u16string>{u"/tmp/first.wav", u"/tmp/my sample.aif"}));
    backend_->DragFinish(drops[0].wParam);
    EXPECT_TRUE(backend_->DragQueryFiles(drops[0].wParam).empty());
    // One drop, one message.
    NativeMessage more;
    EXPECT_FALSE(backend_->PeekMessage(more, window_, WM_DROPFILES, WM_DROPFILES, 0));
}

TEST_F(X11DragSource, WindowThatTakesNoFilesDeclines) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(host_, static_cast<Window>(window_), XInternAtom(host_, "XdndAware", False), 0, 1, False,
                       XA_ATOM, &type, &format, &count, &after, &data);
    EXPECT_EQ(type, static_cast<Atom>(None));
    if (data) XFree(data);

    Drag(NativePoint{10, 10});
    XClientMessageEvent status{};
    ASSERT_TRUE(AwaitReply("XdndStatus", status));
    EXPECT_EQ(status.data.l[1] & 1, 0);
    EXPECT_EQ(status.data.l[4], static_cast<long>(None));
    Send("XdndDrop", 0, CurrentTime);
    XClientMessageEvent finished{};
    ASSERT_TRUE(AwaitReply("XdndFinished", finished));
    EXPECT_EQ(finished.data.l[1] & 1, 0);
    NativeMessage drop;
    EXPECT_FALSE(backend_->PeekMessage(drop, window_, WM_DROPFILES, WM_DROPFILES, 0));
}

TEST_F(X11DragSource, UriListAmongMoreThanThreeTypesIsFound) {
    // Past three types a source lists them on its window and only says so.
    backend_->DragAcceptFiles(window_, true);
    const long types[] = {static_cast<long>(XInternAtom(host_, "text/plain", False)),
                          static_cast<long>(XInternAtom(host_, "UTF8_STRING", False)),
                          static_cast<long>(XInternAtom(host_, "STRING", False)), static_cast<long>(uriList_)};
    XChangeProperty(host_, source_, XInternAtom(host_, "XdndTypeList", False), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(types), 4);
    XSync(host_, False);
    Send("XdndEnter", (5L << 24) | 1, types[0], types[1], types[2]);
    const NativePoint root = backend_->ClientToScreen(window_, NativePoint{5, 5});
    Send("XdndPosition", 0, (long{root.x} << 16) | root.y);
    XClientMessageEvent status{};
    ASSERT_TRUE(AwaitReply("XdndStatus", status));
    EXPECT_EQ(status.data.l[1] & 1, 1);
}

TEST(X11DropUris, OnlyLocalFileUrisBecomePaths) {
    struct Case {
        const char* list;
        std::vector<std::u16string> paths;
    };
    const Case cases[] = {
        {"file:///a/b.wav\r\n", {u"/a/b.wav"}},
        {"file:///a/b.wav", {u"/a/b.wav"}},
        {"# comment\r\nfile://localhost/x%20y%2Fz\n", {u"/x y/z"}},
        {"FILE:///Upper", {u"/Upper"}},
        {"file:///caf%C3%A9/%F0%9D%84%9E", {u"/caf\u00e9/\U0001D11E"}},
        {"http://host/a\r\nfile://elsewhere.invalid/a\r\nfile:relative", {}},
        {"file:///bad%2\r\nfile:///bad%zz\r\nfile:///nul%00\r\nfile:///%FF\r\nfile:///ok", {u"/ok"}},
        {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(FilePathsOfUriList(c.list), c.paths) << c.list;
}

// The work area the window manager announces on the root window.
class X11WorkArea : public ::testing::Test {
protected:
    void SetUp() override {
        display_ = XOpenDisplay(nullptr);
        if (!display_) GTEST_SKIP() << "no X display";
        backend_ = X11WindowBackend::Open();
        ASSERT_TRUE(backend_);
        root_ = DefaultRootWindow(display_);
        workArea_ = XInternAtom(display_, "_NET_WORKAREA", False);
        desktop_ = XInternAtom(display_, "_NET_CURRENT_DESKTOP", False);
    }
    void TearDown() override {
        backend_.reset();
        if (display_) {
            XDeleteProperty(display_, root_, workArea_);
            XDeleteProperty(display_, root_, desktop_);
            XCloseDisplay(display_);
        }
    }
    void SetCardinals(Atom property, const std::vector<long>& values) {
        XChangeProperty(display_, root_, property, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(values.data()), static_cast<int>(values.size()));
        XSync(display_, False);
    }
    NativeRect Screen() const {
        return NativeRect{0, 0, DisplayWidth(display_, DefaultScreen(display_)),
                          DisplayHeight(display_, DefaultScreen(display_))};
    }

    Display* display_ = nullptr;
    std::unique_ptr<X11WindowBackend> backend_;
    Window root_ = 0;
    Atom workArea_ = 0;
    Atom desktop_ = 0;
};

TEST_F(X11WorkArea, WholeScreenWithoutTheProperty) {
    XDeleteProperty(display_, root_, workArea_);
    XSync(display_, False);
    const NativeMonitor monitor = backend_->PrimaryMonitor();
    EXPECT_EQ(monitor.bounds, Screen());
    EXPECT_EQ(monitor.workArea, Screen());
}

TEST_F(X11WorkArea, FirstOrCurrentDesktopsAreaIsTheWorkArea) {
    const NativeRect screen = Screen();
    ASSERT_GT(screen.right, 300);
    ASSERT_GT(screen.bottom, 200);
    SetCardinals(workArea_, {0, 24, screen.right, screen.bottom - 24, 48, 0, screen.right - 48, screen.bottom});
    const std::vector<NativeMonitor> monitors = backend_->Monitors();
    ASSERT_EQ(monitors.size(), 1u);
    EXPECT_EQ(monitors[0].bounds, screen);
    EXPECT_EQ(monitors[0].workArea, (NativeRect{0, 24, screen.right, screen.bottom}));
    SetCardinals(desktop_, {1});
    EXPECT_EQ(backend_->PrimaryMonitor().workArea, (NativeRect{48, 0, screen.right, screen.bottom}));
    // A desktop the list has no area for falls back to the first.
    SetCardinals(desktop_, {7});
    EXPECT_EQ(backend_->PrimaryMonitor().workArea, (NativeRect{0, 24, screen.right, screen.bottom}));
    // An area reaching past the screen is cut to it.
    SetCardinals(workArea_, {100, 50, screen.right, screen.bottom});
    EXPECT_EQ(backend_->PrimaryMonitor().workArea, (NativeRect{100, 50, screen.right, screen.bottom}));
}

}  // namespace
