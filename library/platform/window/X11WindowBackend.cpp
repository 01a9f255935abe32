#include "platform/window/X11WindowBackend.h"

#include "platform/system/MillisecondClock.h"
#include "platform/system/PlatformThread.h"
#include "platform/window/DoubleClickSynthesizer.h"
#include "platform/window/NativeTimers.h"
#include "platform/window/X11DropUris.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
// XESetWireToError; the header also defines min and max as macros.
#include <X11/Xlibint.h>
#undef min
#undef max
#include <X11/Xresource.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/keysym.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <type_traits>

namespace platform {

using namespace native;

namespace {

// Helper windows that only receive timers are ours alone: no X window stands
// behind them, and their ids lie above every X resource id.
constexpr NativeWindow kVirtualWindowBase = NativeWindow{1} << 40;
// After the connection broke no event wakes a wait: posted messages are
// looked for at this interval.
constexpr int32_t kLostWaitMs = 10;

// X errors of our requests (a host window that vanished, a focus request for
// an unmapped window) must not end the host: they are noted and ignored.
std::atomic<int> g_lastError{0};
// The list outlives every other static: a back-end made on first use is closed
// at exit after the statics of this file may already be gone, and the error
// handler can still be called while other libraries shut down.
// Nothing on the heap and nothing to destroy: the backends that use it may
// be destroyed after it when our library unloads, and a plug-in library is
// unloaded and loaded again in one host process.
struct OurDisplays {
    static constexpr std::size_t kCapacity = 32;
    std::mutex lock;
    std::array<Display*, kCapacity> list{};
    std::size_t count = 0;

    bool Contains(Display* display) const {
        return std::find(list.begin(), list.begin() + count, display) != list.begin() + count;
    }
    // A display beyond the capacity is not ours for the error handler.
    void Add(Display* display) {
        if (count < kCapacity) list[count++] = display;
    }
    void Remove(Display* display) {
        auto end = std::remove(list.begin(), list.begin() + count, display);
        count = static_cast<std::size_t>(end - list.begin());
    }
};
static_assert(std::is_trivially_destructible_v<OurDisplays>);

OurDisplays& Ours() {
    static OurDisplays ours;
    return ours;
}

// A broken connection of ours (the server gone, or our client killed) must
// not end the host either: Xlib's default I/O error handling exits the
// process. Our displays get an exit handler of their own that marks the
// back-end lost and returns (Xlib then answers every later call on that
// display without the server); the process-wide I/O error handler stays
// quiet for them and passes other displays on to the one it replaced.
XIOErrorHandler g_previousIOHandler = nullptr;

int QuietForOurDisplays(Display* display) {
    {
        OurDisplays& ours = Ours();
        std::lock_guard<std::mutex> hold(ours.lock);
        if (ours.Contains(display)) return 0;
    }
    return g_previousIOHandler ? g_previousIOHandler(display) : 0;
}

void MarkLost(Display*, void* lost) {
    if (lost) static_cast<std::atomic<bool>*>(lost)->store(true);
}

// Xlib turns an error from the wire into an event through the display's own
// table before it calls the process-wide handler, and an entry that answers
// False drops the error there. The process-wide handler is not ours to rely
// on: a host's toolkit sets it on each error trap it opens and closes, from
// its own threads (GTK 2 on every push and pop), so an error of ours could
// reach a handler that ends the process. Our displays' errors stop in their
// own tables.
Bool NoteOurError(Display*, XErrorEvent* error, xError*) {
    g_lastError.store(error->error_code);
    return False;
}

uint32_t VirtualKeyOf(KeySym sym) {
    if (sym >= XK_a && sym <= XK_z) return static_cast<uint32_t>('A' + (sym - XK_a));
    if (sym >= XK_A && sym <= XK_Z) return static_cast<uint32_t>('A' + (sym - XK_A));
    if (sym >= XK_0 && sym <= XK_9) return static_cast<uint32_t>('0' + (sym - XK_0));
    if (sym >= XK_F1 && sym <= XK_F24) return VK_F1 + static_cast<uint32_t>(sym - XK_F1);
    switch (sym) {
    case XK_space: return VK_SPACE;
    case XK_Return:
    case XK_KP_Enter: return VK_RETURN;
    case XK_Escape: return VK_ESCAPE;
    case XK_Tab: return VK_TAB;
    case XK_BackSpace: return VK_BACK;
    case XK_Delete: return VK_DELETE;
    case XK_Insert: return VK_INSERT;
    case XK_Home: return VK_HOME;
    case XK_End: return VK_END;
    case XK_Prior: return VK_PRIOR;
    case XK_Next: return VK_NEXT;
    case XK_Left: return VK_LEFT;
    case XK_Up: return VK_UP;
    case XK_Right: return VK_RIGHT;
    case XK_Down: return VK_DOWN;
    case XK_Shift_L:
    case XK_Shift_R: return VK_SHIFT;
    case XK_Control_L:
    case XK_Control_R: return VK_CONTROL;
    case XK_Alt_L:
    case XK_Alt_R: return VK_MENU;
    default: return 0;
    }
}

KeySym KeySymOf(uint32_t vk) {
    if (vk >= 'A' && vk <= 'Z') return XK_a + (vk - 'A');
    if (vk >= '0' && vk <= '9') return XK_0 + (vk - '0');
    if (vk >= VK_F1 && vk < VK_F1 + 24) return XK_F1 + (vk - VK_F1);
    switch (vk) {
    case VK_SPACE: return XK_space;
    case VK_RETURN: return XK_Return;
    case VK_ESCAPE: return XK_Escape;
    case VK_TAB: return XK_Tab;
    case VK_BACK: return XK_BackSpace;
    case VK_DELETE: return XK_Delete;
    case VK_INSERT: return XK_Insert;
    case VK_HOME: return XK_Home;
    case VK_END: return XK_End;
    case VK_PRIOR: return XK_Prior;
    case VK_NEXT: return XK_Next;
    case VK_LEFT: return XK_Left;
    case VK_UP: return XK_Up;
    case VK_RIGHT: return XK_Right;
    case VK_DOWN: return XK_Down;
    case VK_SHIFT: return XK_Shift_L;
    case VK_CONTROL: return XK_Control_L;
    case VK_MENU: return XK_Alt_L;
    default: return NoSymbol;
    }
}

unsigned int FontCursorOf(uint32_t id) {
    switch (id) {
    case IDC_IBEAM: return XC_xterm;
    case IDC_WAIT: return XC_watch;
    case IDC_CROSS: return XC_crosshair;
    case IDC_SIZENWSE: return XC_bottom_right_corner;
    case IDC_SIZEWE: return XC_sb_h_double_arrow;
    case IDC_SIZENS: return XC_sb_v_double_arrow;
    case IDC_SIZEALL: return XC_fleur;
    case IDC_NO: return XC_X_cursor;
    case IDC_HAND:
    case IDC_PIN: return XC_hand2;
    default: return XC_left_ptr;
    }
}

uint64_t ButtonFlags(unsigned int state) {
    uint64_t flags = 0;
    if (state & Button1Mask) flags |= MK_LBUTTON;
    if (state & Button2Mask) flags |= MK_MBUTTON;
    if (state & Button3Mask) flags |= MK_RBUTTON;
    if (state & ShiftMask) flags |= MK_SHIFT;
    if (state & ControlMask) flags |= MK_CONTROL;
    return flags;
}

}  // namespace

struct X11WindowBackend::State {
    struct Win {
        NativeWindowProc proc = nullptr;
        void* userData = nullptr;
        NativeWindow parent = 0;
        uint32_t style = 0;
        int32_t width = 1;
        int32_t height = 1;
        bool visible = false;
        bool virtualWindow = false;
        bool trackLeave = false;
        bool acceptFiles = false;
        bool hasUpdate = false;
        // The update region holds a part the system added (an expose, a new
        // size, a show), not only what InvalidateRect asked for.
        bool systemUpdate = false;
        // Kept for presenting pictures (PresentTargetOf).
        GC presentGc = nullptr;
        Visual* presentVisual = nullptr;
        int presentDepth = 0;
        // Override-redirect (menus): no window manager gives it the focus.
        bool unmanaged = false;
        NativeRect update;
    };
    // The drag (XDND) that is over one of our windows now.
    struct Drag {
        Window source = 0;
        NativeWindow target = 0;
        bool offersUris = false;
        bool accepted = false;
        bool converting = false;
        NativePoint rootPoint;
    };
    Display* display = nullptr;
    // Set by the display's exit handler when the connection broke: nothing
    // more comes from the server, and no window of this connection lives.
    std::atomic<bool> lost{false};
    bool quieted = false;  // the lost connection's descriptor made quiet
    // What Open was given, for a new connection after a broken one.
    std::string displayName;
    bool hasDisplayName = false;
    // Broken connections replaced by a new one: kept until the back-end
    // goes, since other layers may still hold their pointers.
    std::vector<Display*> lostDisplays;
    Window root = 0;
    // Shown unmanaged windows, the one that holds the keyboard last.
    std::vector<NativeWindow> keyboardHolders;
    // Grabs the keyboard for the last holder, or lets it go when none is left.
    void GrabKeyboardForTopHolder() {
        if (keyboardHolders.empty()) {
            // Done once the server has it: keys sent right after the last
            // menu closed go to the focused window, not to the closed menu.
            XUngrabKeyboard(display, CurrentTime);
            XSync(display, False);
            return;
        }
        const Window holder = static_cast<Window>(keyboardHolders.back());
        // The map of an override-redirect window is done once the server has it.
        XSync(display, False);
        if (XGrabKeyboard(display, holder, False, GrabModeAsync, GrabModeAsync, CurrentTime) != GrabSuccess)
            XSetInputFocus(display, holder, RevertToParent, CurrentTime);
    }
    void ReleaseKeyboardHolder(NativeWindow window) {
        const auto before = keyboardHolders.size();
        std::erase(keyboardHolders, window);
        if (keyboardHolders.size() != before) GrabKeyboardForTopHolder();
    }
    void MakeKeyboardHolder(NativeWindow window) {
        std::erase(keyboardHolders, window);
        keyboardHolders.push_back(window);
        GrabKeyboardForTopHolder();
    }
    Window wakeWindow = 0;
    Atom wmProtocols = 0;
    Atom wmDelete = 0;
    Atom wakeAtom = 0;
    Atom netWmName = 0;
    Atom utf8String = 0;
    Atom xdndAware = 0;
    Atom xdndEnter = 0;
    Atom xdndPosition = 0;
    Atom xdndStatus = 0;
    Atom xdndLeave = 0;
    Atom xdndDrop = 0;
    Atom xdndFinished = 0;
    Atom xdndSelection = 0;
    Atom xdndTypeList = 0;
    Atom xdndActionCopy = 0;
    Atom uriList = 0;
    Atom dropProperty = 0;
    Atom netWorkArea = 0;
    Atom netCurrentDesktop = 0;
    Drag drag;
    std::map<uint64_t, std::vector<std::u16string>> drops;
    // The hosts' windows that hold one of ours, as far as we follow them:
    // their size, and the colour their background was given.
    struct HostWindow {
        int32_t width = 0;
        int32_t height = 0;
        bool shaded = false;
        uint32_t shade = 0;
    };
    std::map<NativeWindow, HostWindow> hostWindows;
    uint64_t nextDrop = 1;
    uint64_t guiThread = 0;
    std::map<NativeWindow, Win> windows;
    NativeWindow nextVirtual = kVirtualWindowBase;
    mutable std::mutex queueLock;
    std::deque<NativeMessage> queue;
    bool quitPosted = false;
    int32_t quitCode = 0;
    NativeTimerList timers;
    DoubleClickSynthesizer clicks;
    NativeWindow capture = 0;
    std::map<uint32_t, Cursor> standardCursors;
    Cursor hiddenCursor = 0;
    std::map<NativeCursor, Cursor> customCursors;
    NativeCursor nextCursor = 1;

    Win* Find(NativeWindow w) {
        auto it = windows.find(w);
        return it == windows.end() ? nullptr : &it->second;
    }
    const Win* Find(NativeWindow w) const {
        auto it = windows.find(w);
        return it == windows.end() ? nullptr : &it->second;
    }
    // A host's window that holds one of ours: its size changes reach us
    // (our own connection's interest in it; the host's is its own).
    void WatchHostWindow(NativeWindow parent) {
        if (parent == 0 || static_cast<Window>(parent) == root || Find(parent) != nullptr ||
            hostWindows.count(parent) != 0)
            return;
        XWindowAttributes a{};
        if (!XGetWindowAttributes(display, static_cast<Window>(parent), &a)) return;
        XSelectInput(display, static_cast<Window>(parent), a.your_event_mask | StructureNotifyMask);
        hostWindows[parent] = HostWindow{a.width, a.height, false, 0};
    }
    void Queue(NativeWindow window, uint32_t message, uint64_t wParam, int64_t lParam) {
        NativeMessage m;
        m.window = window;
        m.message = message;
        m.wParam = wParam;
        m.lParam = lParam;
        m.time = TimeGetTime();
        std::lock_guard<std::mutex> hold(queueLock);
        queue.push_back(m);
    }
    // The connection broke: its windows are gone with it (no paint, input
    // or message for them follows: drawing into a window of a broken
    // connection is never tried), and so are its cursors and grabs.
    void ForgetLostConnection() {
        if (!quieted) {
            // The broken connection's socket reads as its end for ever: a
            // host's run loop that watches its descriptor would call us in a
            // busy loop. The number now names a descriptor that never
            // becomes readable (Xlib reads nothing more from it, and closes
            // it with the display).
            quieted = true;
            const int quiet = eventfd(0, EFD_CLOEXEC);
            if (quiet >= 0) {
                dup2(quiet, ConnectionNumber(display));
                close(quiet);
            }
        }
        // A kept graphics context is Xlib's memory too, freed by Xlib
        // without the server.
        for (auto& [id, w] : windows) {
            if (w.virtualWindow || !w.presentGc) continue;
            XFreeGC(display, w.presentGc);
            w.presentGc = nullptr;
        }
        {
            std::lock_guard<std::mutex> hold(queueLock);
            std::erase_if(windows, [](const auto& entry) { return !entry.second.virtualWindow; });
            std::erase_if(queue, [&](const NativeMessage& m) { return m.window != 0 && !Find(m.window); });
        }
        keyboardHolders.clear();
        capture = 0;
        drag = Drag{};
        drops.clear();
        hostWindows.clear();
        standardCursors.clear();
        customCursors.clear();
        hiddenCursor = 0;
    }
    void Invalidate(NativeWindow window, const NativeRect* rect, bool bySystem = true) {
        Win* w = Find(window);
        if (!w || w->virtualWindow) return;
        const NativeRect client{0, 0, w->width, w->height};
        AddToUpdateRegion(w->update, w->hasUpdate, rect, client);
        w->systemUpdate = w->systemUpdate || bySystem;
    }
};

_XDisplay* OpenGuardedDisplay(const char* displayName, std::atomic<bool>* lost) {
    XInitThreads();
    Display* display = XOpenDisplay(displayName);
    if (!display) return nullptr;
    XSetIOErrorExitHandler(display, MarkLost, lost);
    // Codes 1 to 255: the core errors and every extension's (GLX's among them).
    for (int code = 1; code < 256; ++code) XESetWireToError(display, code, NoteOurError);
    OurDisplays& ours = Ours();
    std::lock_guard<std::mutex> hold(ours.lock);
    ours.Add(display);
    if (ours.count == 1) {
        XIOErrorHandler previousIO = XSetIOErrorHandler(QuietForOurDisplays);
        if (previousIO != QuietForOurDisplays) g_previousIOHandler = previousIO;
    }
    return display;
}

namespace {

void ForgetGuardedDisplay(_XDisplay* display) {
    OurDisplays& ours = Ours();
    std::lock_guard<std::mutex> hold(ours.lock);
    ours.Remove(display);
    // A host outlives our library: once our last display is closed the I/O
    // error handler goes back to what was there, unless someone replaced ours since.
    if (ours.count == 0) {
        const XIOErrorHandler currentIO = XSetIOErrorHandler(g_previousIOHandler);
        if (currentIO != QuietForOurDisplays) XSetIOErrorHandler(currentIO);
        g_previousIOHandler = nullptr;
    }
}

}  // namespace

void CloseGuardedDisplay(_XDisplay* display) {
    if (!display) return;
    XCloseDisplay(display);
    ForgetGuardedDisplay(display);
}

void X11WindowBackend::Connect(_XDisplay* display) {
    State& s = *state_;
    s.display = display;
    s.lost.store(false);
    s.quieted = false;
    s.root = DefaultRootWindow(display);
    s.wmProtocols = XInternAtom(display, "WM_PROTOCOLS", False);
    s.wmDelete = XInternAtom(display, "WM_DELETE_WINDOW", False);
    s.wakeAtom = XInternAtom(display, "VEXHOLT_WAKE", False);
    s.netWmName = XInternAtom(display, "_NET_WM_NAME", False);
    s.utf8String = XInternAtom(display, "UTF8_STRING", False);
    s.xdndAware = XInternAtom(display, "XdndAware", False);
    s.xdndEnter = XInternAtom(display, "XdndEnter", False);
    s.xdndPosition = XInternAtom(display, "XdndPosition", False);
    s.xdndStatus = XInternAtom(display, "XdndStatus", False);
    s.xdndLeave = XInternAtom(display, "XdndLeave", False);
    s.xdndDrop = XInternAtom(display, "XdndDrop", False);
    s.xdndFinished = XInternAtom(display, "XdndFinished", False);
    s.xdndSelection = XInternAtom(display, "XdndSelection", False);
    s.xdndTypeList = XInternAtom(display, "XdndTypeList", False);
    s.xdndActionCopy = XInternAtom(display, "XdndActionCopy", False);
    s.uriList = XInternAtom(display, "text/uri-list", False);
    s.dropProperty = XInternAtom(display, "VEXHOLT_DROP", False);
    s.netWorkArea = XInternAtom(display, "_NET_WORKAREA", False);
    s.netCurrentDesktop = XInternAtom(display, "_NET_CURRENT_DESKTOP", False);
    s.wakeWindow = XCreateSimpleWindow(display, s.root, 0, 0, 1, 1, 0, 0, 0);
    XFlush(display);
}

bool X11WindowBackend::Reconnect() {
    State& s = *state_;
    Display* display = OpenGuardedDisplay(s.hasDisplayName ? s.displayName.c_str() : nullptr, &s.lost);
    if (!display) return false;
    s.ForgetLostConnection();
    // The old connection's memory stays until the back-end goes: other
    // layers (GL) may still hold its pointer, and Xlib answers calls on it
    // without the server.
    s.lostDisplays.push_back(s.display);
    Connect(display);
    return true;
}

std::unique_ptr<X11WindowBackend> X11WindowBackend::Open(const char* displayName) {
    auto state = std::make_unique<State>();
    Display* display = OpenGuardedDisplay(displayName, &state->lost);
    if (!display) return nullptr;
    state->hasDisplayName = displayName != nullptr;
    if (displayName) state->displayName = displayName;
    state->guiThread = CurrentThreadId();
    std::unique_ptr<X11WindowBackend> backend(new X11WindowBackend(std::move(state)));
    backend->Connect(display);
    return backend;
}

X11WindowBackend::X11WindowBackend(std::unique_ptr<State> state) : state_(std::move(state)) {}

X11WindowBackend::~X11WindowBackend() {
    Display* display = state_->display;
    for (auto& [id, w] : state_->windows) {
        if (w.presentGc) XFreeGC(display, w.presentGc);
        if (!w.virtualWindow) XDestroyWindow(display, static_cast<Window>(id));
    }
    for (auto& [id, cursor] : state_->standardCursors) XFreeCursor(display, cursor);
    for (auto& [id, cursor] : state_->customCursors) XFreeCursor(display, cursor);
    if (state_->hiddenCursor) XFreeCursor(display, state_->hiddenCursor);
    XDestroyWindow(display, state_->wakeWindow);
    // The GL layer has let go of them by now (it goes with the last window).
    for (Display* lost : state_->lostDisplays) CloseGuardedDisplay(lost);
    CloseGuardedDisplay(display);
}

_XDisplay* X11WindowBackend::XDisplay() const { return state_->display; }

bool X11WindowBackend::IsConnectionLost() const { return state_->lost.load(); }

void X11WindowBackend::SetDoubleClickInterval(uint32_t milliseconds) { state_->clicks.SetInterval(milliseconds); }

// ---- events

void X11WindowBackend::DrainEvents() {
    State& s = *state_;
    if (s.lost.load()) {
        s.ForgetLostConnection();
        return;
    }
    while (XPending(s.display) > 0) {
        XEvent e;
        XNextEvent(s.display, &e);
        const NativeWindow window = e.xany.window;
        State::Win* w = s.Find(window);
        if (!w) {
            if (e.type == ConfigureNotify && e.xconfigure.window == e.xconfigure.event) {
                auto host = s.hostWindows.find(window);
                if (host != s.hostWindows.end())
                    host->second.width = e.xconfigure.width, host->second.height = e.xconfigure.height;
            } else if (e.type == DestroyNotify && e.xdestroywindow.window == e.xdestroywindow.event) {
                s.hostWindows.erase(window);
            }
            continue;
        }
        switch (e.type) {
        case Expose: {
            const NativeRect r{e.xexpose.x, e.xexpose.y, e.xexpose.x + e.xexpose.width, e.xexpose.y + e.xexpose.height};
            s.Invalidate(window, &r);
            break;
        }
        case ConfigureNotify:
            if (e.xconfigure.width != w->width || e.xconfigure.height != w->height) {
                w->width = e.xconfigure.width;
                w->height = e.xconfigure.height;
                s.Invalidate(window, nullptr);
                s.Queue(window, WM_SIZE, SIZE_RESTORED, MakeLParam(w->width, w->height));
            }
            break;
        case MapNotify: w->visible = true; break;
        case UnmapNotify: w->visible = false; break;
        case ButtonPress:
        case ButtonRelease: {
            const unsigned int b = e.xbutton.button;
            const NativePoint screen{e.xbutton.x_root, e.xbutton.y_root};
            if (b == 4 || b == 5) {
                if (e.type == ButtonPress) {
                    const uint32_t delta =
                        static_cast<uint16_t>(static_cast<int16_t>(b == 4 ? WHEEL_DELTA : -WHEEL_DELTA));
                    s.Queue(window, WM_MOUSEWHEEL,
                            MakeWParam(static_cast<uint32_t>(ButtonFlags(e.xbutton.state)), delta),
                            MakeLParam(screen.x, screen.y));
                }
                break;
            }
            if (b < 1 || b > 3) break;
            const int32_t button = b == 1 ? 0 : b == 3 ? 1 : 2;
            uint64_t flags = ButtonFlags(e.xbutton.state);
            const uint64_t own = button == 0 ? MK_LBUTTON : button == 1 ? MK_RBUTTON : MK_MBUTTON;
            uint32_t message;
            if (e.type == ButtonPress) {
                flags |= own;
                message = s.clicks.Press(window, button, screen, static_cast<uint32_t>(e.xbutton.time))
                              ? DoubleClickSynthesizer::DoubleClickMessage(button)
                              : DoubleClickSynthesizer::DownMessage(button);
            } else {
                flags &= ~own;
                message = DoubleClickSynthesizer::UpMessage(button);
            }
            s.Queue(window, message, flags, MakeLParam(e.xbutton.x, e.xbutton.y));
            break;
        }
        case MotionNotify:
            s.Queue(window, WM_MOUSEMOVE, ButtonFlags(e.xmotion.state), MakeLParam(e.xmotion.x, e.xmotion.y));
            break;
        case LeaveNotify:
            if (w->trackLeave && e.xcrossing.mode == NotifyNormal) {
                w->trackLeave = false;
                s.Queue(window, WM_MOUSELEAVE, 0, 0);
            }
            break;
        case KeyPress:
        case KeyRelease: {
            char text[16] = {};
            KeySym sym = NoSymbol;
            const int length = XLookupString(&e.xkey, text, sizeof text, &sym, nullptr);
            const uint32_t vk = VirtualKeyOf(sym);
            if (vk) s.Queue(window, e.type == KeyPress ? WM_KEYDOWN : WM_KEYUP, vk, 1);
            if (e.type == KeyPress) {
                if (sym >= 0x01000100 && sym <= 0x0100FFFF)
                    s.Queue(window, WM_CHAR, static_cast<uint64_t>(sym & 0xFFFF), 1);
                else if (length == 1)
                    s.Queue(window, WM_CHAR, static_cast<uint8_t>(text[0]), 1);
            }
            break;
        }
        // A menu's keyboard grab moves no focus: the editor keeps it.
        case FocusIn:
            if (e.xfocus.mode != NotifyGrab && e.xfocus.mode != NotifyUngrab) s.Queue(window, WM_SETFOCUS, 0, 0);
            break;
        case FocusOut:
            if (e.xfocus.mode != NotifyGrab && e.xfocus.mode != NotifyUngrab) s.Queue(window, WM_KILLFOCUS, 0, 0);
            break;
        case ClientMessage:
            if (e.xclient.message_type == s.wmProtocols && static_cast<Atom>(e.xclient.data.l[0]) == s.wmDelete)
                s.Queue(window, WM_CLOSE, 0, 0);
            else
                OnDragMessage(e);
            break;
        case SelectionNotify: OnDropData(e); break;
        default: break;
        }
    }
    if (s.lost.load()) s.ForgetLostConnection();
}

// ---- windows

NativeWindow X11WindowBackend::CreateWindow(const NativeWindowCreate& create) {
    State& s = *state_;
    State::Win w;
    w.proc = create.proc;
    w.style = create.style;
    w.width = std::max(create.width, 1);
    w.height = std::max(create.height, 1);
    w.acceptFiles = (create.exStyle & WS_EX_ACCEPTFILES) != 0;
    if (create.background) {
        w.virtualWindow = true;
        std::lock_guard<std::mutex> hold(s.queueLock);
        const NativeWindow id = s.nextVirtual++;
        s.windows.emplace(id, w);
        return id;
    }
    XSetWindowAttributes attributes{};
    attributes.event_mask = ExposureMask | StructureNotifyMask | ButtonPressMask | ButtonReleaseMask |
                            PointerMotionMask | KeyPressMask | KeyReleaseMask | FocusChangeMask | LeaveWindowMask |
                            EnterWindowMask;
    // A window after the connection broke (the next editor) opens a new one.
    if (s.lost.load() && !Reconnect()) return 0;
    attributes.background_pixel = BlackPixel(s.display, DefaultScreen(s.display));
    const bool unmanaged = (create.exStyle & WS_EX_NOACTIVATE) != 0 && !create.parent;
    attributes.override_redirect = unmanaged ? True : False;
    g_lastError.store(0);
    const Window parent = create.parent ? static_cast<Window>(create.parent) : s.root;
    const Window x = XCreateWindow(s.display, parent, create.x, create.y, static_cast<unsigned>(w.width),
                                   static_cast<unsigned>(w.height), 0, CopyFromParent, InputOutput, CopyFromParent,
                                   CWEventMask | CWBackPixel | CWOverrideRedirect, &attributes);
    XSync(s.display, False);
    if (!x || g_lastError.load() != 0) return 0;
    XSetWMProtocols(s.display, x, &s.wmDelete, 1);
    w.parent = create.parent;
    w.unmanaged = unmanaged;
    s.WatchHostWindow(create.parent);
    {
        std::lock_guard<std::mutex> hold(s.queueLock);
        s.windows.emplace(static_cast<NativeWindow>(x), w);
    }
    SetTitle(x, create.title);
    if (w.acceptFiles) DragAcceptFiles(x, true);
    return x;
}

void X11WindowBackend::DestroyWindow(NativeWindow window) {
    State& s = *state_;
    State::Win* w = s.Find(window);
    if (!w) return;
    const bool real = !w->virtualWindow;
    if (w->presentGc) XFreeGC(s.display, w->presentGc);
    {
        std::lock_guard<std::mutex> hold(s.queueLock);
        s.windows.erase(window);
        std::erase_if(s.queue, [&](const NativeMessage& m) { return m.window == window; });
    }
    s.timers.KillAll(window);
    if (s.capture == window) s.capture = 0;
    s.ReleaseKeyboardHolder(window);
    if (s.drag.target == window) s.drag = State::Drag{};
    if (real) {
        XDestroyWindow(s.display, static_cast<Window>(window));
        XFlush(s.display);
    }
}

bool X11WindowBackend::IsWindow(NativeWindow window) const { return state_->Find(window) != nullptr; }

bool X11WindowBackend::PresentTargetOf(NativeWindow window, void*& gc, void*& visual, int& depth) {
    State& s = *state_;
    State::Win* w = s.Find(window);
    if (!w || w->virtualWindow) return false;
    if (!w->presentGc) {
        XWindowAttributes attributes{};
        if (!XGetWindowAttributes(s.display, static_cast<Window>(window), &attributes)) return false;
        w->presentVisual = attributes.visual;
        w->presentDepth = attributes.depth;
        w->presentGc = XCreateGC(s.display, static_cast<Window>(window), 0, nullptr);
        if (!w->presentGc) return false;
    }
    gc = w->presentGc;
    visual = w->presentVisual;
    depth = w->presentDepth;
    return true;
}

void X11WindowBackend::ShadeHostStrip(NativeWindow window, int32_t x, int32_t bottom, uint32_t edgePixel) {
    State& s = *state_;
    const State::Win* w = s.Find(window);
    if (!w || x != 0 || bottom != w->height || w->parent == 0) return;
    auto host = s.hostWindows.find(w->parent);
    if (host == s.hostWindows.end()) return;
    State::HostWindow& h = host->second;
    if (h.width <= w->width && h.height <= w->height) return;
    const uint32_t shade = edgePixel & 0xFFFFFFu;
    if (h.shaded && h.shade == shade) return;
    h.shaded = true;
    h.shade = shade;
    XSetWindowBackground(s.display, static_cast<Window>(w->parent), shade);
    XClearWindow(s.display, static_cast<Window>(w->parent));
}

NativeWindowProc X11WindowBackend::GetWindowProc(NativeWindow window) const {
    const State::Win* w = state_->Find(window);
    return w ? w->proc : nullptr;
}

void X11WindowBackend::SetUserData(NativeWindow window, void* data) {
    if (State::Win* w = state_->Find(window)) w->userData = data;
}

void* X11WindowBackend::GetUserData(NativeWindow window) const {
    const State::Win* w = state_->Find(window);
    return w ? w->userData : nullptr;
}

bool X11WindowBackend::SetParent(NativeWindow window, NativeWindow parent) {
    State& s = *state_;
    State::Win* w = s.Find(window);
    if (!w || w->virtualWindow || parent == window) return false;
    g_lastError.store(0);
    XReparentWindow(s.display, static_cast<Window>(window), parent ? static_cast<Window>(parent) : s.root, 0, 0);
    XSync(s.display, False);
    if (g_lastError.load() != 0) return false;
    w->parent = parent;
    s.WatchHostWindow(parent);
    return true;
}

void X11WindowBackend::SetStyle(NativeWindow window, uint32_t style) {
    if (State::Win* w = state_->Find(window)) w->style = style;
}

void X11WindowBackend::SetTitle(NativeWindow window, const std::u16string& title) {
    State& s = *state_;
    State::Win* w = s.Find(window);
    if (!w || w->virtualWindow) return;
    std::string utf8;
    for (size_t i = 0; i < title.size(); ++i) {
        uint32_t c = title[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < title.size())
            c = 0x10000 + ((c - 0xD800) << 10) + (title[++i] - 0xDC00);
        if (c < 0x80) {
            utf8 += static_cast<char>(c);
        } else if (c < 0x800) {
            utf8 += static_cast<char>(0xC0 | (c >> 6));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            utf8 += static_cast<char>(0xE0 | (c >> 12));
            utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            utf8 += static_cast<char>(0xF0 | (c >> 18));
            utf8 += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    XStoreName(s.display, static_cast<Window>(window), utf8.c_str());
    XChangeProperty(s.display, static_cast<Window>(window), s.netWmName, s.utf8String, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(utf8.data()), static_cast<int>(utf8.size()));
    XFlush(s.display);
}

bool X11WindowBackend::SetWindowPos(NativeWindow window, int32_t x, int32_t y, int32_t width, int32_t height,
                                    uint32_t flags) {
    State& s = *state_;
    State::Win* w = s.Find(window);
    if (!w || w->virtualWindow) return false;
    const Window xw = static_cast<Window>(window);
    const bool size = !(flags & SWP_NOSIZE);
    const bool move = !(flags & SWP_NOMOVE);
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (size && move)
        XMoveResizeWindow(s.display, xw, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height));
    else if (size)
        XResizeWindow(s.display, xw, static_cast<unsigned>(width), static_cast<unsigned>(height));
    else if (move)
        XMoveWindow(s.display, xw, x, y);
    XFlush(s.display);
    // The system tells the window at once, as the classic one does.
    if (move) SendMessage(window, WM_MOVE, 0, MakeLParam(x, y));
    if (size && (width != w->width || height != w->height)) {
        w->width = width;
        w->height = height;
        s.Invalidate(window, nullptr);
        SendMessage(window, WM_SIZE, SIZE_RESTORED, MakeLParam(width, height));
    }
    return true;
}

bool X11WindowBackend::GetWindowRect(NativeWindow window, NativeRect& rect) const {
    const State& s = *state_;
    const State::Win* w = s.Find(window);
    if (!w || w->virtualWindow) return false;
    const NativePoint origin = ClientToScreen(window, NativePoint{0, 0});
    rect = NativeRect{origin.x, origin.y, origin.x + w->width, origin.y + w->height};
    return true;
}

bool X11WindowBackend::ShowWindow(NativeWindow window, int32_t command) {
    State& s = *state_;
    State::Win* w = s.Find(window);
    if (!w || w->virtualWindow) return false;
    const bool was = w->visible;
    const Window xw = static_cast<Window>(window);
    if (command == SW_HIDE) {
        XUnmapWindow(s.display, xw);
        w->visible = false;
        if (w->unmanaged) s.ReleaseKeyboardHolder(window);
    } else if (command == SW_MINIMIZE && !w->parent) {
        XIconifyWindow(s.display, xw, DefaultScreen(s.display));
    } else {
        // A window of its own opens where the framework placed it (at its
        // control, or in the middle of the work area): without the position
        // hint a window manager puts it by its own rule, often in a far
        // corner.
        if (!w->parent && !w->unmanaged && !was) {
            XSizeHints* hints = XAllocSizeHints();
            if (hints) {
                long supplied = 0;
                XGetWMNormalHints(s.display, xw, hints, &supplied);
                hints->flags |= USPosition | PPosition;
                XSetWMNormalHints(s.display, xw, hints);
                XFree(hints);
            }
        }
        XMapRaised(s.display, xw);
        w->visible = true;
        if (!was) s.Invalidate(window, nullptr);
        // A menu needs the keyboard while it is open: its keys would
        // otherwise go on to the window that has the focus.
        if (w->unmanaged) s.MakeKeyboardHolder(window);
    }
    XFlush(s.display);
    return was;
}

bool X11WindowBackend::IsWindowVisible(NativeWindow window) const {
    const State::Win* w = state_->Find(window);
    return w && w->visible;
}

bool X11WindowBackend::IsIconic(NativeWindow window) const {
    const State& s = *state_;
    const State::Win* w = s.Find(window);
    if (!w || w->virtualWindow) return false;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(s.display, static_cast<Window>(window), &attributes)) return false;
    return w->visible && attributes.map_state == IsUnmapped;
}

NativePoint X11WindowBackend::ClientToScreen(NativeWindow window, NativePoint point) const {
    const State& s = *state_;
    const State::Win* w = s.Find(window);
    if (!w || w->virtualWindow) return point;
    int x = 0;
    int y = 0;
    Window child = 0;
    XTranslateCoordinates(s.display, static_cast<Window>(window), s.root, point.x, point.y, &x, &y, &child);
    return NativePoint{x, y};
}

NativePoint X11WindowBackend::ScreenToClient(NativeWindow window, NativePoint point) const {
    const NativePoint origin = ClientToScreen(window, NativePoint{0, 0});
    return NativePoint{point.x - origin.x, point.y - origin.y};
}

NativePoint X11WindowBackend::GetCursorPos() const {
    const State& s = *state_;
    Window rootReturn = 0;
    Window child = 0;
    int rx = 0, ry = 0, wx = 0, wy = 0;
    unsigned int mask = 0;
    XQueryPointer(s.display, s.root, &rootReturn, &child, &rx, &ry, &wx, &wy, &mask);
    return NativePoint{rx, ry};
}

bool X11WindowBackend::SetCursorPos(NativePoint point) {
    XWarpPointer(state_->display, None, state_->root, 0, 0, 0, 0, point.x, point.y);
    XFlush(state_->display);
    return true;
}

bool X11WindowBackend::IsKeyDown(uint32_t virtualKey) const {
    const State& s = *state_;
    if (virtualKey == VK_LBUTTON || virtualKey == VK_RBUTTON || virtualKey == VK_MBUTTON) {
        Window rootReturn = 0;
        Window child = 0;
        int rx = 0, ry = 0, wx = 0, wy = 0;
        unsigned int mask = 0;
        XQueryPointer(s.display, s.root, &rootReturn, &child, &rx, &ry, &wx, &wy, &mask);
        const unsigned int bit = virtualKey == VK_LBUTTON   ? Button1Mask
                                 : virtualKey == VK_RBUTTON ? Button3Mask
                                                            : Button2Mask;
        return (mask & bit) != 0;
    }
    char keys[32];
    XQueryKeymap(s.display, keys);
    auto down = [&](KeySym sym) {
        const KeyCode code = XKeysymToKeycode(s.display, sym);
        return code != 0 && (keys[code / 8] & (1 << (code % 8))) != 0;
    };
    switch (virtualKey) {
    case VK_SHIFT: return down(XK_Shift_L) || down(XK_Shift_R);
    case VK_CONTROL: return down(XK_Control_L) || down(XK_Control_R);
    case VK_MENU: return down(XK_Alt_L) || down(XK_Alt_R);
    default: {
        const KeySym sym = KeySymOf(virtualKey);
        return sym != NoSymbol && down(sym);
    }
    }
}

void X11WindowBackend::SetCapture(NativeWindow window) {
    State& s = *state_;
    State::Win* w = s.Find(window);
    if (!w || w->virtualWindow) return;
    XGrabPointer(s.display, static_cast<Window>(window), False, ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
                 GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
    XFlush(s.display);
    s.capture = window;
}

void X11WindowBackend::ReleaseCapture() {
    State& s = *state_;
    if (!s.capture) return;
    XUngrabPointer(s.display, CurrentTime);
    XFlush(s.display);
    s.capture = 0;
}

NativeWindow X11WindowBackend::GetCapture() const { return state_->capture; }

void X11WindowBackend::SetFocus(NativeWindow window) {
    State& s = *state_;
    State::Win* w = s.Find(window);
    if (!w || w->virtualWindow || !w->visible) return;
    if (w->unmanaged) {
        // Back to a menu of the chain (its submenu closed): it takes the keyboard again.
        s.MakeKeyboardHolder(window);
    } else {
        XSetInputFocus(s.display, static_cast<Window>(window), RevertToParent, CurrentTime);
    }
    XFlush(s.display);
}

NativeWindow X11WindowBackend::GetFocus() const {
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(state_->display, &focus, &revert);
    return focus;
}

void X11WindowBackend::SetForegroundWindow(NativeWindow window) {
    State& s = *state_;
    if (s.Find(window) && !s.Find(window)->virtualWindow) {
        XRaiseWindow(s.display, static_cast<Window>(window));
        XFlush(s.display);
    }
}

NativeWindow X11WindowBackend::GetForegroundWindow() const { return GetFocus(); }

void X11WindowBackend::TrackMouseLeave(NativeWindow window) {
    if (State::Win* w = state_->Find(window)) w->trackLeave = true;
}

void X11WindowBackend::DragAcceptFiles(NativeWindow window, bool accept) {
    State& s = *state_;
    State::Win* w = s.Find(window);
    if (!w) return;
    w->acceptFiles = accept;
    if (w->virtualWindow) return;
    // Drag sources look for this property before they talk to a window.
    if (accept) {
        const long version = kDragVersion;
        XChangeProperty(s.display, static_cast<Window>(window), s.xdndAware, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&version), 1);
    } else {
        XDeleteProperty(s.display, static_cast<Window>(window), s.xdndAware);
    }
    XFlush(s.display);
}

std::vector<std::u16string> X11WindowBackend::DragQueryFiles(uint64_t drop) const {
    auto it = state_->drops.find(drop);
    return it == state_->drops.end() ? std::vector<std::u16string>() : it->second;
}

void X11WindowBackend::DragFinish(uint64_t drop) { state_->drops.erase(drop); }

void X11WindowBackend::SendDragReply(Window source, NativeWindow target, Atom type, long flags, bool copy) {
    State& s = *state_;
    XEvent reply{};
    reply.xclient.type = ClientMessage;
    reply.xclient.display = s.display;
    reply.xclient.window = source;
    reply.xclient.message_type = type;
    reply.xclient.format = 32;
    reply.xclient.data.l[0] = static_cast<long>(target);
    reply.xclient.data.l[1] = flags;
    // Status: an empty rectangle (positions are wanted everywhere) and the
    // action; Finished: the action in the third field.
    reply.xclient.data.l[type == s.xdndStatus ? 4 : 2] = copy ? static_cast<long>(s.xdndActionCopy) : None;
    XSendEvent(s.display, source, False, NoEventMask, &reply);
    XFlush(s.display);
}

void X11WindowBackend::OnDragMessage(const XEvent& event) {
    State& s = *state_;
    const XClientMessageEvent& e = event.xclient;
    const Window source = static_cast<Window>(e.data.l[0]);
    if (e.message_type == s.xdndEnter) {
        s.drag = State::Drag{};
        // A source speaking a newer protocol than ours is left alone.
        const long version = (e.data.l[1] >> 24) & 0xFF;
        if (version < 3 || version > kDragVersion) return;
        s.drag.source = source;
        s.drag.target = e.window;
        if (e.data.l[1] & 1) {
            Atom type = None;
            int format = 0;
            unsigned long count = 0;
            unsigned long after = 0;
            unsigned char* data = nullptr;
            if (XGetWindowProperty(s.display, source, s.xdndTypeList, 0, 1024, False, XA_ATOM, &type, &format, &count,
                                   &after, &data) == Success &&
                data) {
                if (type == XA_ATOM && format == 32) {
                    const auto* atoms = reinterpret_cast<const long*>(data);
                    for (unsigned long i = 0; i < count; ++i)
                        if (static_cast<Atom>(atoms[i]) == s.uriList) s.drag.offersUris = true;
                }
                XFree(data);
            }
        } else {
            for (int i = 2; i < 5; ++i)
                if (static_cast<Atom>(e.data.l[i]) == s.uriList) s.drag.offersUris = true;
        }
    } else if (e.message_type == s.xdndPosition) {
        if (!s.drag.source || source != s.drag.source || e.window != s.drag.target) return;
        const State::Win* w = s.Find(s.drag.target);
        s.drag.rootPoint =
            NativePoint{static_cast<int32_t>((e.data.l[2] >> 16) & 0xFFFF), static_cast<int32_t>(e.data.l[2] & 0xFFFF)};
        s.drag.accepted = w && w->acceptFiles && s.drag.offersUris;
        SendDragReply(source, s.drag.target, s.xdndStatus, s.drag.accepted ? 1 : 0, s.drag.accepted);
    } else if (e.message_type == s.xdndLeave) {
        if (source == s.drag.source) s.drag = State::Drag{};
    } else if (e.message_type == s.xdndDrop) {
        if (!s.drag.source || source != s.drag.source || e.window != s.drag.target) return;
        if (!s.drag.accepted || s.drag.converting) {
            if (!s.drag.converting) {
                SendDragReply(source, s.drag.target, s.xdndFinished, 0, false);
                s.drag = State::Drag{};
            }
            return;
        }
        s.drag.converting = true;
        XConvertSelection(s.display, s.xdndSelection, s.uriList, s.dropProperty, static_cast<Window>(s.drag.target),
                          static_cast<Time>(e.data.l[2]));
        XFlush(s.display);
    }
}

void X11WindowBackend::OnDropData(const XEvent& event) {
    State& s = *state_;
    const XSelectionEvent& e = event.xselection;
    if (!s.drag.converting || e.selection != s.xdndSelection || e.requestor != s.drag.target) return;
    std::vector<std::u16string> paths;
    if (e.property != None) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        // Up to 16 MB of URIs in one piece; a list sent in pieces (INCR) or
        // longer than that is not taken.
        if (XGetWindowProperty(s.display, e.requestor, e.property, 0, 1L << 22, True, AnyPropertyType, &type, &format,
                               &count, &after, &data) == Success &&
            data) {
            if (format == 8 && after == 0 && type == s.uriList)
                paths = FilePathsOfUriList(std::string_view(reinterpret_cast<const char*>(data), count));
            XFree(data);
        }
    }
    const State::Drag drag = s.drag;
    s.drag = State::Drag{};
    SendDragReply(drag.source, drag.target, s.xdndFinished, paths.empty() ? 0 : 1, !paths.empty());
    if (paths.empty()) return;
    const NativePoint point = ScreenToClient(drag.target, drag.rootPoint);
    const uint64_t drop = s.nextDrop++;
    s.drops.emplace(drop, std::move(paths));
    s.Queue(drag.target, WM_DROPFILES, drop, MakeLParam(point.x, point.y));
}

NativeWindow X11WindowBackend::FindHostMainWindow() const {
    // The top-level window (child of the root) that holds an embedded editor
    // of ours; the tallest when there are several.
    const State& s = *state_;
    NativeWindow best = 0;
    int bestHeight = -1;
    for (const auto& [id, w] : s.windows) {
        if (w.virtualWindow || !w.parent) continue;
        Window current = static_cast<Window>(w.parent);
        for (int depth = 0; depth < 64; ++depth) {
            Window rootReturn = 0;
            Window parent = 0;
            Window* children = nullptr;
            unsigned int count = 0;
            if (!XQueryTree(s.display, current, &rootReturn, &parent, &children, &count)) break;
            if (children) XFree(children);
            if (parent == s.root || parent == 0) break;
            current = parent;
        }
        XWindowAttributes attributes;
        if (XGetWindowAttributes(s.display, current, &attributes) && attributes.height > bestHeight) {
            best = current;
            bestHeight = attributes.height;
        }
    }
    return best;
}

// ---- cursors

void X11WindowBackend::SetStandardCursor(NativeWindow window, uint32_t cursorId) {
    State& s = *state_;
    State::Win* w = s.Find(window);
    if (!w || w->virtualWindow) return;
    Cursor cursor = 0;
    if (cursorId == 0) {
        if (!s.hiddenCursor) {
            static const char empty[8] = {};
            const Pixmap blank = XCreateBitmapFromData(s.display, s.root, empty, 8, 8);
            XColor black{};
            s.hiddenCursor = XCreatePixmapCursor(s.display, blank, blank, &black, &black, 0, 0);
            XFreePixmap(s.display, blank);
        }
        cursor = s.hiddenCursor;
    } else {
        auto it = s.standardCursors.find(cursorId);
        if (it == s.standardCursors.end())
            it = s.standardCursors.emplace(cursorId, XCreateFontCursor(s.display, FontCursorOf(cursorId))).first;
        cursor = it->second;
    }
    XDefineCursor(s.display, static_cast<Window>(window), cursor);
    XFlush(s.display);
}

NativeCursor X11WindowBackend::CreateCursor(const NativeCursorImage& image) {
    State& s = *state_;
    if (image.width <= 0 || image.height <= 0 || image.width > 256 || image.height > 256 || !image.pixels) return 0;
    const int stride = (image.width + 7) / 8;
    std::vector<char> source(static_cast<size_t>(stride * image.height));
    std::vector<char> mask(source.size());
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const uint32_t p = image.pixels[y * image.width + x];
            const uint32_t luminance = ((p >> 16 & 0xFF) * 3 + (p >> 8 & 0xFF) * 6 + (p & 0xFF)) / 10;
            const size_t at = static_cast<size_t>(y * stride + x / 8);
            if ((p >> 24) >= image.alphaThreshold) mask[at] = static_cast<char>(mask[at] | (1 << (x % 8)));
            if (luminance < 128) source[at] = static_cast<char>(source[at] | (1 << (x % 8)));
        }
    }
    const Pixmap sourceMap = XCreateBitmapFromData(s.display, s.root, source.data(), static_cast<unsigned>(image.width),
                                                   static_cast<unsigned>(image.height));
    const Pixmap maskMap = XCreateBitmapFromData(s.display, s.root, mask.data(), static_cast<unsigned>(image.width),
                                                 static_cast<unsigned>(image.height));
    XColor black{};
    XColor white{};
    white.red = white.green = white.blue = 0xFFFF;
    const Cursor cursor = XCreatePixmapCursor(s.display, sourceMap, maskMap, &black, &white,
                                              static_cast<unsigned>(std::clamp(image.hotX, 0, image.width - 1)),
                                              static_cast<unsigned>(std::clamp(image.hotY, 0, image.height - 1)));
    XFreePixmap(s.display, sourceMap);
    XFreePixmap(s.display, maskMap);
    if (!cursor) return 0;
    const NativeCursor id = s.nextCursor++;
    s.customCursors.emplace(id, cursor);
    return id;
}

void X11WindowBackend::SetCursor(NativeWindow window, NativeCursor cursor) {
    State& s = *state_;
    State::Win* w = s.Find(window);
    auto it = s.customCursors.find(cursor);
    if (!w || w->virtualWindow || it == s.customCursors.end()) return;
    XDefineCursor(s.display, static_cast<Window>(window), it->second);
    XFlush(s.display);
}

void X11WindowBackend::DestroyCursor(NativeCursor cursor) {
    State& s = *state_;
    auto it = s.customCursors.find(cursor);
    if (it == s.customCursors.end()) return;
    XFreeCursor(s.display, it->second);
    s.customCursors.erase(it);
}

// ---- screens

std::vector<NativeMonitor> X11WindowBackend::Monitors() const {
    const State& s = *state_;
    const int screen = DefaultScreen(s.display);
    NativeMonitor monitor;
    monitor.bounds = NativeRect{0, 0, DisplayWidth(s.display, screen), DisplayHeight(s.display, screen)};
    monitor.workArea = monitor.bounds;
    // The window manager's work area (the screen less its panels), one
    // rectangle per desktop: the current desktop's, else the first.
    auto cardinals = [&](Atom property) {
        std::vector<long> values;
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(s.display, s.root, property, 0, 4096, False, XA_CARDINAL, &type, &format, &count, &after,
                               &data) == Success &&
            data) {
            if (type == XA_CARDINAL && format == 32) {
                const auto* longs = reinterpret_cast<const long*>(data);
                values.assign(longs, longs + count);
            }
            XFree(data);
        }
        return values;
    };
    const std::vector<long> areas = cardinals(s.netWorkArea);
    if (areas.size() >= 4) {
        size_t desktop = 0;
        const std::vector<long> current = cardinals(s.netCurrentDesktop);
        if (!current.empty() && current[0] >= 0 && (static_cast<size_t>(current[0]) + 1) * 4 <= areas.size())
            desktop = static_cast<size_t>(current[0]);
        const long* a = &areas[desktop * 4];
        const auto clampTo = [](long v, int32_t low, int32_t high) {
            return static_cast<int32_t>(std::clamp<long>(v, low, high));
        };
        // CARDINALs are unsigned: a corrupt property cannot push the area off screen.
        const int32_t left = clampTo(a[0], 0, monitor.bounds.right);
        const int32_t top = clampTo(a[1], 0, monitor.bounds.bottom);
        const NativeRect area{left, top, clampTo(a[0] + a[2], left, monitor.bounds.right),
                              clampTo(a[1] + a[3], top, monitor.bounds.bottom)};
        if (!area.IsEmpty()) monitor.workArea = area;
    }
    monitor.primary = true;
    monitor.dpi = GetDpiForWindow(0);
    return {monitor};
}

uint32_t X11WindowBackend::GetDpiForWindow(NativeWindow) const {
    // The desktop's text scale ("Xft.dpi"), as toolkits read it; 96 without.
    const char* resources = XResourceManagerString(state_->display);
    if (resources) {
        const char* at = std::strstr(resources, "Xft.dpi:");
        if (at) {
            const long dpi = std::strtol(at + 8, nullptr, 10);
            if (dpi >= 24 && dpi <= 960) return static_cast<uint32_t>(dpi);
        }
    }
    return 96;
}

// ---- painting

void X11WindowBackend::InvalidateRect(NativeWindow window, const NativeRect* rect) {
    state_->Invalidate(window, rect, false);
}

bool X11WindowBackend::GetUpdateRect(NativeWindow window, NativeRect& rect) const {
    const State::Win* w = state_->Find(window);
    if (!w || !w->hasUpdate) return false;
    rect = w->update;
    return true;
}

bool X11WindowBackend::UpdateIsOnlyRequested(NativeWindow window) const {
    const State::Win* w = state_->Find(window);
    return w && w->hasUpdate && !w->systemUpdate;
}

NativeRect X11WindowBackend::BeginPaint(NativeWindow window) {
    State::Win* w = state_->Find(window);
    if (!w || !w->hasUpdate) return NativeRect{};
    w->hasUpdate = false;
    w->systemUpdate = false;
    return w->update;
}

void X11WindowBackend::EndPaint(NativeWindow) { XFlush(state_->display); }

void X11WindowBackend::UpdateWindow(NativeWindow window) {
    State::Win* w = state_->Find(window);
    if (w && w->hasUpdate) SendMessage(window, WM_PAINT, 0, 0);
}

// ---- the queue

bool X11WindowBackend::PostMessage(NativeWindow window, uint32_t message, uint64_t wParam, int64_t lParam) {
    State& s = *state_;
    bool ours = window == 0;
    if (!ours) {
        // The map changes only on the GUI thread, under the queue lock.
        std::lock_guard<std::mutex> hold(s.queueLock);
        ours = s.Find(window) != nullptr;
    }
    if (!ours) {
        // Keys for a foreign window (the host's): sent as X key events.
        if (message != WM_KEYDOWN && message != WM_KEYUP && message != WM_SYSKEYDOWN && message != WM_SYSKEYUP)
            return false;
        const KeySym sym = KeySymOf(static_cast<uint32_t>(wParam));
        if (sym == NoSymbol) return false;
        XEvent e{};
        e.xkey.type = message == WM_KEYDOWN || message == WM_SYSKEYDOWN ? KeyPress : KeyRelease;
        e.xkey.display = s.display;
        e.xkey.window = static_cast<Window>(window);
        e.xkey.root = s.root;
        e.xkey.time = CurrentTime;
        e.xkey.same_screen = True;
        e.xkey.keycode = XKeysymToKeycode(s.display, sym);
        XSendEvent(s.display, static_cast<Window>(window), True,
                   e.xkey.type == KeyPress ? KeyPressMask : KeyReleaseMask, &e);
        XFlush(s.display);
        return true;
    }
    s.Queue(window, message, wParam, lParam);
    if (CurrentThreadId() != s.guiThread) {
        // Wakes a GUI thread that waits on the connection.
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = s.wakeWindow;
        e.xclient.message_type = s.wakeAtom;
        e.xclient.format = 32;
        XSendEvent(s.display, s.wakeWindow, False, NoEventMask, &e);
        XFlush(s.display);
    }
    return true;
}

void X11WindowBackend::PostQuitMessage(int32_t exitCode) {
    std::lock_guard<std::mutex> hold(state_->queueLock);
    state_->quitPosted = true;
    state_->quitCode = exitCode;
}

bool X11WindowBackend::PeekMessage(NativeMessage& message, NativeWindow window, uint32_t first, uint32_t last,
                                   uint32_t remove) {
    State& s = *state_;
    DrainEvents();
    {
        std::lock_guard<std::mutex> hold(s.queueLock);
        for (auto it = s.queue.begin(); it != s.queue.end(); ++it) {
            if (MessageMatches(*it, window, first, last)) {
                message = *it;
                message.point = NativePoint{};
                if (remove & PM_REMOVE) s.queue.erase(it);
                return true;
            }
        }
        if (s.quitPosted && window == 0) {
            message = NativeMessage{};
            message.message = WM_QUIT;
            message.wParam = static_cast<uint64_t>(s.quitCode);
            if (remove & PM_REMOVE) s.quitPosted = false;
            return true;
        }
    }
    return MakeIdleMessage(message, s.windows, s.timers, NativePoint{}, window, first, last, (remove & PM_REMOVE) != 0);
}

bool X11WindowBackend::GetMessage(NativeMessage& message) {
    for (;;) {
        if (PeekMessage(message, 0, 0, 0, PM_REMOVE)) return message.message != WM_QUIT;
        WaitForMessages(MillisecondsToNextTimer());
    }
}

int64_t X11WindowBackend::DispatchMessage(const NativeMessage& message) {
    NativeWindowProc proc = GetWindowProc(message.window);
    return proc ? proc(message.window, message.message, message.wParam, message.lParam) : 0;
}

int64_t X11WindowBackend::SendMessage(NativeWindow window, uint32_t message, uint64_t wParam, int64_t lParam) {
    NativeWindowProc proc = GetWindowProc(window);
    return proc ? proc(window, message, wParam, lParam) : 0;
}

int64_t X11WindowBackend::DefWindowProc(NativeWindow window, uint32_t message, uint64_t, int64_t) {
    if (message == WM_PAINT) BeginPaint(window);
    return 0;
}

bool X11WindowBackend::SetTimer(NativeWindow window, uint64_t id, uint32_t periodMs) {
    State& s = *state_;
    if (!s.Find(window)) return false;
    s.timers.Set(window, id, periodMs);
    return true;
}

void X11WindowBackend::KillTimer(NativeWindow window, uint64_t id) { state_->timers.Kill(window, id); }

int X11WindowBackend::FileDescriptor() const { return state_->lost.load() ? -1 : ConnectionNumber(state_->display); }

int32_t X11WindowBackend::MillisecondsToNextTimer() const { return state_->timers.MillisecondsToNext(); }

void X11WindowBackend::WaitForMessages(int32_t timeoutMs) {
    State& s = *state_;
    {
        std::lock_guard<std::mutex> hold(s.queueLock);
        if (!s.queue.empty() || s.quitPosted) return;
    }
    if (s.lost.load()) {
        // Nothing can come from a broken connection: only our own timers
        // and posted messages are waited for.
        poll(nullptr, 0, timeoutMs < 0 ? kLostWaitMs : std::min(timeoutMs, kLostWaitMs));
        return;
    }
    if (XPending(s.display) > 0) return;
    pollfd fd{ConnectionNumber(s.display), POLLIN, 0};
    poll(&fd, 1, timeoutMs);
}

}  // namespace platform
