#pragma once
// The small native window interface the framework's window system stands on.
// Two back-ends implement it: X11 (Xlib; windows can be children of a host's
// X11 window) and headless (a fake clock, scripted monitors, injected input,
// recorded invalidations, capture, focus and cursors). Nothing above this
// layer touches Xlib.
//
// The message queue keeps the classic rules the framework's loops rely on:
// posted and input messages come first, in order; WM_PAINT (for a window
// with a non-empty update region) and WM_TIMER (for a due timer) are made
// only when the queue is otherwise empty, so a loop that handles 1024
// messages or stops after a run of paints and timers behaves the same on
// every back-end. WM_QUIT is returned once the queue has run dry.
//
// Everything is called on the GUI thread, except PostMessage, which any
// thread may call. Times are milliseconds of platform::TimeGetTime().
#include "platform/gl/GlContext.h"
#include "platform/window/NativeMessages.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

struct NativeWindowCreate {
    std::u16string title;
    uint32_t exStyle = 0;  // native::WS_EX_*
    uint32_t style = native::WS_POPUP_WINDOW;
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 1;
    int32_t height = 1;
    // A window to become a child of (a host's window id on X11), or 0.
    NativeWindow parent = 0;
    NativeWindowProc proc = nullptr;
    // A hidden helper window: it never shows and receives only its timers.
    bool background = false;
};

struct NativeMonitor {
    NativeRect bounds;
    NativeRect workArea;
    uint32_t dpi = 96;  // effective DPI
    bool primary = false;
};

// A cursor picture: width x height pixels 0xAARRGGBB, row by row.
struct NativeCursorImage {
    int32_t width = 0;
    int32_t height = 0;
    const uint32_t* pixels = nullptr;
    int32_t hotX = 0;
    int32_t hotY = 0;
    uint8_t alphaThreshold = 128;  // pixels with less alpha are transparent
};

class WindowBackend {
public:
    virtual ~WindowBackend() = default;
    virtual const char* Name() const = 0;

    // ---- windows
    // 0 when no window could be made.
    virtual NativeWindow CreateWindow(const NativeWindowCreate& create) = 0;
    // The window gets no message afterwards; its timers and queued messages go.
    virtual void DestroyWindow(NativeWindow window) = 0;
    virtual bool IsWindow(NativeWindow window) const = 0;
    virtual NativeWindowProc GetWindowProc(NativeWindow window) const = 0;
    virtual void SetUserData(NativeWindow window, void* data) = 0;
    virtual void* GetUserData(NativeWindow window) const = 0;
    // Makes the window a child of parent (0: a free top-level window again).
    virtual bool SetParent(NativeWindow window, NativeWindow parent) = 0;
    virtual void SetStyle(NativeWindow window, uint32_t style) = 0;
    virtual void SetTitle(NativeWindow window, const std::u16string& title) = 0;
    // Position (screen, or the parent's client area for a child) and size,
    // with native::SWP_* flags.
    virtual bool SetWindowPos(NativeWindow window, int32_t x, int32_t y, int32_t width, int32_t height,
                              uint32_t flags) = 0;
    // The window's rectangle on the screen; false for an unknown window.
    virtual bool GetWindowRect(NativeWindow window, NativeRect& rect) const = 0;
    virtual bool ShowWindow(NativeWindow window, int32_t command) = 0;
    virtual bool IsWindowVisible(NativeWindow window) const = 0;
    virtual bool IsIconic(NativeWindow window) const = 0;
    virtual NativePoint ClientToScreen(NativeWindow window, NativePoint point) const = 0;
    virtual NativePoint ScreenToClient(NativeWindow window, NativePoint point) const = 0;

    // ---- input state
    virtual NativePoint GetCursorPos() const = 0;
    virtual bool SetCursorPos(NativePoint point) = 0;
    // The key or button (native::VK_*) is down now.
    virtual bool IsKeyDown(uint32_t virtualKey) const = 0;
    virtual void SetCapture(NativeWindow window) = 0;
    virtual void ReleaseCapture() = 0;
    virtual NativeWindow GetCapture() const = 0;
    virtual void SetFocus(NativeWindow window) = 0;
    virtual NativeWindow GetFocus() const = 0;
    virtual void SetForegroundWindow(NativeWindow window) = 0;
    virtual NativeWindow GetForegroundWindow() const = 0;
    // One WM_MOUSELEAVE when the mouse leaves the window next.
    virtual void TrackMouseLeave(NativeWindow window) = 0;
    // Whether the window receives WM_DROPFILES.
    virtual void DragAcceptFiles(NativeWindow window, bool accept) = 0;
    // The paths of a WM_DROPFILES message (its wParam), full length, and the
    // release of that drop.
    virtual std::vector<std::u16string> DragQueryFiles(uint64_t drop) const = 0;
    virtual void DragFinish(uint64_t drop) = 0;
    // The largest visible top-level window of the host process (where keys
    // the editor does not use are posted), or 0.
    virtual NativeWindow FindHostMainWindow() const = 0;

    // ---- cursors
    // A standard cursor by native::IDC_* id; 0 hides the cursor.
    virtual void SetStandardCursor(NativeWindow window, uint32_t cursorId) = 0;
    // 0 when it cannot be made.
    virtual NativeCursor CreateCursor(const NativeCursorImage& image) = 0;
    virtual void SetCursor(NativeWindow window, NativeCursor cursor) = 0;
    virtual void DestroyCursor(NativeCursor cursor) = 0;

    // ---- screens and scale
    virtual std::vector<NativeMonitor> Monitors() const = 0;
    // The window's DPI, when the system can say per window (else 0).
    virtual bool HasWindowDpi() const = 0;
    virtual uint32_t GetDpiForWindow(NativeWindow window) const = 0;
    // Whether monitors report their effective DPI.
    virtual bool HasMonitorDpi() const = 0;
    // The process's DPI awareness (0 not aware); -1 when the system cannot say.
    virtual int32_t GetProcessDpiAwareness() const = 0;
    // The monitor nearest the point (the primary one when there is none).
    NativeMonitor MonitorNearestPoint(NativePoint point) const;
    NativeMonitor MonitorNearestWindow(NativeWindow window) const;
    NativeMonitor PrimaryMonitor() const;

    // ---- painting
    // Adds the rectangle (the whole client area for null) to the window's
    // update region.
    virtual void InvalidateRect(NativeWindow window, const NativeRect* rect) = 0;
    // The bounding box of the update region; false when it is empty.
    virtual bool GetUpdateRect(NativeWindow window, NativeRect& rect) const = 0;
    // Whether the update region holds only what InvalidateRect asked for:
    // the system added nothing of its own (a part uncovered, a new size), so
    // a painter that knows what it changed may show only that. Ask before
    // BeginPaint. False where the back-end does not tell.
    virtual bool UpdateIsOnlyRequested(NativeWindow /*window*/) const { return false; }
    // Takes the update region (returned) and empties it.
    virtual NativeRect BeginPaint(NativeWindow window) = 0;
    virtual void EndPaint(NativeWindow window) = 0;
    // Sends WM_PAINT now when the update region is not empty.
    virtual void UpdateWindow(NativeWindow window) = 0;

    // ---- pictures (callers go through WindowPixels.h, which says what each
    // does). The base keeps every window's picture in memory (MemoryPixels.h),
    // as headless windows and windows no display shows need; the system
    // back-ends draw into their windows and read them back.
    virtual bool PresentPixels(NativeWindow window, int32_t x, int32_t y, int32_t width, int32_t height,
                               const uint32_t* pixels, int32_t stride);
    virtual bool ReadPixels(NativeWindow window, std::vector<uint32_t>& pixels, int32_t& width, int32_t& height);
    virtual GlTarget GlTargetOf(NativeWindow window);

    // ---- the system behind the windows
    // Whether the windows are the system's own, whose handles the system
    // answers for (the clipboard and a host's windows go through it then);
    // false for windows that are records in memory.
    virtual bool HasSystemWindows() const { return false; }
    // The connection to the display server the windows live on (X11's
    // Display*), or null.
    virtual void* DisplayConnection() const { return nullptr; }

    // ---- the message queue
    // Any thread. False for an unknown window (0 posts to the thread).
    virtual bool PostMessage(NativeWindow window, uint32_t message, uint64_t wParam, int64_t lParam) = 0;
    virtual void PostQuitMessage(int32_t exitCode) = 0;
    // The first message for window (0: any) with a code in [first, last]
    // (0, 0: any); with native::PM_REMOVE it leaves the queue. Never blocks.
    virtual bool PeekMessage(NativeMessage& message, NativeWindow window, uint32_t first, uint32_t last,
                             uint32_t remove) = 0;
    // Waits for the next message; false for WM_QUIT.
    virtual bool GetMessage(NativeMessage& message) = 0;
    // Whether a person can answer a window (false without a screen, where
    // only injected input arrives).
    virtual bool HasUser() const { return true; }
    // Calls the target window's procedure (nothing for an unknown window).
    virtual int64_t DispatchMessage(const NativeMessage& message) = 0;
    // Calls the window's procedure now.
    virtual int64_t SendMessage(NativeWindow window, uint32_t message, uint64_t wParam, int64_t lParam) = 0;
    // What the system does with a message nobody handled.
    virtual int64_t DefWindowProc(NativeWindow window, uint32_t message, uint64_t wParam, int64_t lParam) = 0;
    // WM_TIMER with wParam = id every period (re-arming an existing id).
    virtual bool SetTimer(NativeWindow window, uint64_t id, uint32_t periodMs) = 0;
    virtual void KillTimer(NativeWindow window, uint64_t id) = 0;

    // ---- the non-blocking pump (see WindowPump.h)
    // The descriptor that becomes readable when native events arrive; -1 none.
    virtual int FileDescriptor() const = 0;
    // Milliseconds until the next timer is due (0: due now); -1 when none runs.
    virtual int32_t MillisecondsToNextTimer() const = 0;
    // Blocks until a message may be ready or the timeout passes (-1: no
    // timeout). Headless: advances its clock instead of sleeping.
    virtual void WaitForMessages(int32_t timeoutMs) = 0;
};

// Adds a rectangle (null: the whole client area) to a window's pending update
// region, clipped to the client area, as the bounding box of both.
inline void AddToUpdateRegion(NativeRect& update, bool& hasUpdate, const NativeRect* rect, const NativeRect& client) {
    NativeRect r = rect ? *rect : client;
    r = NativeRect{std::max(r.left, client.left), std::max(r.top, client.top), std::min(r.right, client.right),
                   std::min(r.bottom, client.bottom)};
    if (r.IsEmpty()) return;
    if (!hasUpdate) {
        update = r;
        hasUpdate = true;
    } else {
        update = NativeRect{std::min(update.left, r.left), std::min(update.top, r.top), std::max(update.right, r.right),
                            std::max(update.bottom, r.bottom)};
    }
}

// The process's back-end. Until one is installed the first call makes the
// system's default (CreateSystemWindowBackend).
WindowBackend& GetWindowBackend();
// Installs a back-end (not owned; nullptr returns to the default) and
// returns the previous installed one.
WindowBackend* SetWindowBackend(WindowBackend* backend);

// A hidden 1 x 1 helper window of the back-end (it never shows; it serves
// timers and the GL contexts' shared context); 0 when none could be made.
NativeWindow CreateBackgroundWindow(WindowBackend& backend, NativeWindowProc proc = nullptr);

// The system's own back-end: X11 when a display can be opened, else
// headless; on Windows the Win32 one.
std::unique_ptr<WindowBackend> CreateSystemWindowBackend();

}  // namespace platform
