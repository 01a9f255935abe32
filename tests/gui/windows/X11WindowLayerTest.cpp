// The window layer on the X11 back-end (Xvfb in CI, see scripts/with_xvfb.sh):
// an editor window embedded into a foreign X11 window gets XTest input as
// framework events, and a host-driven pump keeps the GUI tick. Skips
// without a display.
#include "platform/window/WindowPump.h"
#include "platform/window/X11WindowBackend.h"
#include "support/HeadlessWindowRig.h"
#include "support/SanitizerBuild.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <gtest/gtest.h>
#include <poll.h>

#include <X11/keysym.h>

#include <chrono>
#include <thread>

using namespace platform::native;

namespace {

struct X11WindowLayerTickCounter : KEventReceiver {
    int32_t ticks = 0;
    void OnTick(const KEventPayload&) { ++ticks; }
};

class X11WindowLayer : public ::testing::Test {
protected:
    void SetUp() override {
        host_ = XOpenDisplay(nullptr);
        if (!host_) GTEST_SKIP() << "no X display";
        backend_ = platform::X11WindowBackend::Open();
        ASSERT_TRUE(backend_);
        previous_ = platform::SetWindowBackend(backend_.get());
        GpuSettings().Reset();
#ifdef VEXHOLT_ADDRESS_SANITIZER
        // Mesa's GLX software driver keeps two small blocks to the end of the
        // process and is unloaded before the leak check, so they cannot be
        // named in a suppression; these tests are about input, which the
        // software painter serves the same.
        GpuSettings().enable = 0;
#endif
        module_ = std::make_unique<KWindowsModule>();
        auto system = std::make_unique<KWin32WindowSystem>(*backend_);
        system_ = system.get();
        // The neutral style: injected points are the window's client points.
        module_->SetStyle(&KStyle::Neutral());
        module_->InitializeGui(nullptr, nullptr, std::move(system));
        module_->SetStyle(nullptr);
        hostWindow_ = XCreateSimpleWindow(host_, DefaultRootWindow(host_), 0, 0, 400, 300, 0, 0, 0);
        XMapWindow(host_, hostWindow_);
        XSync(host_, False);
    }
    void TearDown() override {
        editor_.reset();
        module_.reset();
        if (backend_) platform::SetWindowBackend(previous_);
        backend_.reset();
        GpuSettings().Reset();
        if (host_) {
            XDestroyWindow(host_, hostWindow_);
            XCloseDisplay(host_);
        }
    }
    // The host's run loop: waits on the pump's descriptor up to its
    // deadline, then pumps, until `until` holds or `limit` passed.
    void RunHostLoop(platform::WindowPump& pump, std::chrono::milliseconds limit, const std::function<bool()>& until) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end && !until()) {
            pollfd fd{pump.FileDescriptor(), POLLIN, 0};
            const int32_t deadline = pump.NextDeadline();
            poll(&fd, 1, deadline < 0 || deadline > 50 ? 50 : deadline);
            pump.Pump();
        }
    }

    DataHome home_;
    Display* host_ = nullptr;
    Window hostWindow_ = 0;
    std::unique_ptr<platform::X11WindowBackend> backend_;
    platform::WindowBackend* previous_ = nullptr;
    std::unique_ptr<KWindowsModule> module_;
    KWin32WindowSystem* system_ = nullptr;
    std::unique_ptr<RecordingControl> editor_;
};

TEST_F(X11WindowLayer, EmbeddedEditorGetsDoubleClicksAndWheelStepsAsEvents) {
    editor_ = std::make_unique<RecordingControl>(module_->GetRoot(), "Editor");
    editor_->SetStateBit(1, 3, true);
    editor_->SetSize(200, 100);
    editor_->SetCaption(KString("Editor"), 0);
    ASSERT_TRUE(editor_->EnsureNativeWindow(false, true));
    system_->SetHostWindow(editor_.get(), hostWindow_);
    system_->ShowNativeWindow(editor_.get());
    XSync(backend_->XDisplay(), False);
    XTestFakeMotionEvent(host_, -1, 30, 20, 0);
    for (unsigned int button : {1u, 1u, 4u, 5u}) {
        XTestFakeButtonEvent(host_, button, True, 0);
        XTestFakeButtonEvent(host_, button, False, 0);
    }
    XFlush(host_);
    platform::WindowPump pump(*backend_);
    RunHostLoop(pump, std::chrono::seconds(2), [&] { return editor_->CountOf(kInputWheel) >= 2; });
    std::vector<int32_t> codes;
    for (const KInputEvent& e : editor_->events)
        if (e.code != kInputMouseMove && e.code != kInputActivation) codes.push_back(e.code);
    // Nobody takes the double click, so it also arrives as a second press.
    EXPECT_EQ(codes, (std::vector<int32_t>{kInputLeftDown, kInputLeftUp, kInputLeftDoubleClick, kInputLeftDown,
                                           kInputLeftUp, kInputWheel, kInputWheel}));
    std::vector<int32_t> deltas;
    for (const KInputEvent& e : editor_->events)
        if (e.code == kInputWheel) deltas.push_back(e.wheelDelta);
    EXPECT_EQ(deltas, (std::vector<int32_t>{120, -120}));
}

// Two editors of one process, each in a host window of its own: the host
// closes one, and a press in the other at once is the user's, not the tail
// of a click that closed a window of ours.
TEST_F(X11WindowLayer, APressRightAfterAnotherEditorClosedReachesTheOpenEditor) {
    const Window otherHost = XCreateSimpleWindow(host_, DefaultRootWindow(host_), 400, 0, 200, 100, 0, 0, 0);
    XMapWindow(host_, otherHost);
    XSync(host_, False);
    auto openEditor = [&](Window into) {
        auto editor = std::make_unique<RecordingControl>(module_->GetRoot(), "Editor");
        editor->SetStateBit(1, 3, true);
        editor->SetSize(200, 100);
        editor->SetCaption(KString("Editor"), 0);
        EXPECT_TRUE(editor->EnsureNativeWindow(false, true));
        system_->SetHostWindow(editor.get(), into);
        system_->ShowNativeWindow(editor.get());
        return editor;
    };
    editor_ = openEditor(hostWindow_);
    std::unique_ptr<RecordingControl> other = openEditor(otherHost);
    XSync(backend_->XDisplay(), False);
    platform::WindowPump pump(*backend_);
    XTestFakeMotionEvent(host_, -1, 30, 20, 0);
    XSync(host_, False);
    // Closed as a plug-in editor closes: hidden, then its window destroyed.
    other->OnCloseWindow();
    other.reset();
    XTestFakeButtonEvent(host_, 1, True, 0);
    XTestFakeButtonEvent(host_, 1, False, 0);
    XSync(host_, False);
    RunHostLoop(pump, std::chrono::seconds(5), [&] { return editor_->CountOf(kInputLeftUp) >= 1; });
    EXPECT_EQ(editor_->CountOf(kInputLeftDown), 1);
    EXPECT_EQ(editor_->CountOf(kInputLeftUp), 1);
    XDestroyWindow(host_, otherHost);
}

TEST_F(X11WindowLayer, HostDrivenPumpKeepsTheTick) {
    X11WindowLayerTickCounter counter;
    KWindows::Get()->TickEvent.AddHandler(&counter, &X11WindowLayerTickCounter::OnTick);
    platform::WindowPump pump(*backend_);
    EXPECT_GE(pump.FileDescriptor(), 0);
    const auto start = std::chrono::steady_clock::now();
    RunHostLoop(pump, std::chrono::seconds(3), [&] { return counter.ticks >= 8; });
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_GE(counter.ticks, 8);
    // Eight ticks of 25 ms cannot come sooner than seven periods.
    EXPECT_GE(elapsed, std::chrono::milliseconds(175));
}

TEST_F(X11WindowLayer, UnhandledKeysOfAnEmbeddedEditorReachTheHostWindow) {
    XSelectInput(host_, hostWindow_, KeyPressMask);
    XSync(host_, False);
    editor_ = std::make_unique<RecordingControl>(module_->GetRoot(), "Editor");
    editor_->SetSize(200, 100);
    editor_->SetCaption(KString("Editor"), 0);
    ASSERT_TRUE(editor_->EnsureNativeWindow(false, true));
    system_->SetHostWindow(editor_.get(), hostWindow_);
    system_->ShowNativeWindow(editor_.get());
    KWindowProc(system_->GetNativeHandle(editor_.get()), WM_KEYDOWN, VK_SPACE, 1);
    EXPECT_EQ(editor_->CountOf(kInputKeyDown), 1);
    XEvent event{};
    bool received = false;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!received && std::chrono::steady_clock::now() < end) {
        XSync(host_, False);
        received = XCheckTypedWindowEvent(host_, hostWindow_, KeyPress, &event);
        if (!received) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(received);
    EXPECT_EQ(XLookupKeysym(&event.xkey, 0), static_cast<KeySym>(XK_space));
}

// The server ends the editor's connection (XKillClient on its window, as a
// window manager's kill does, or the server going away): Xlib's default
// would exit the host. The host lives, the back-end knows its connection is
// lost, the editor's window layer keeps pumping, ticking and painting
// without a server, and the next window opens a new connection.
TEST_F(X11WindowLayer, AKilledConnectionLeavesTheHostAliveAndALaterConnectionWorks) {
    editor_ = std::make_unique<RecordingControl>(module_->GetRoot(), "Editor");
    editor_->SetSize(200, 100);
    editor_->SetCaption(KString("Editor"), 0);
    ASSERT_TRUE(editor_->EnsureNativeWindow(false, true));
    system_->SetHostWindow(editor_.get(), hostWindow_);
    system_->ShowNativeWindow(editor_.get());
    XSync(backend_->XDisplay(), False);
    platform::WindowPump pump(*backend_);
    RunHostLoop(pump, std::chrono::milliseconds(200), [] { return false; });
    ASSERT_FALSE(backend_->IsConnectionLost());
    const int watched = pump.FileDescriptor();

    XKillClient(host_, static_cast<XID>(system_->GetNativeHandle(editor_.get())));
    XSync(host_, False);
    RunHostLoop(pump, std::chrono::seconds(5), [&] { return backend_->IsConnectionLost(); });
    ASSERT_TRUE(backend_->IsConnectionLost()) << "the back-end did not see its connection end";
    // Ticks, paints and posted messages go on without the server.
    editor_->Invalidate();
    RunHostLoop(pump, std::chrono::milliseconds(200), [] { return false; });
    KWindows::Get()->OnTimer();
    EXPECT_EQ(pump.FileDescriptor(), -1) << "a host would keep watching a closed connection";
    // A host's loop that still watches the old descriptor is not woken for ever.
    pollfd old{watched, POLLIN, 0};
    EXPECT_EQ(poll(&old, 1, 0), 0) << "the broken connection's descriptor stays readable";

    // The next window (a later editor's) opens a new connection in place:
    // whatever holds the back-end keeps it.
    platform::NativeWindowCreate create;
    create.width = 50;
    create.height = 40;
    const platform::NativeWindow window = backend_->CreateWindow(create);
    ASSERT_NE(window, 0u);
    EXPECT_FALSE(backend_->IsConnectionLost());
    EXPECT_GE(pump.FileDescriptor(), 0);
    XWindowAttributes attributes{};
    EXPECT_NE(XGetWindowAttributes(host_, static_cast<Window>(window), &attributes), 0);
    EXPECT_EQ(attributes.width, 50);
    backend_->DestroyWindow(window);
}

}  // namespace
