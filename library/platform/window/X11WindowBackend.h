#pragma once
// The window back-end over Xlib. A framework window is an X window: a child
// of the root for free windows, or of a host's X11 window when the editor is
// embedded (SetParent with the host's window id). X11 events become the
// neutral native messages (double clicks synthesized, wheel buttons 4 and 5
// as wheel steps); posted messages, timers and paint requests live in a
// queue of our own with the same rules as the headless back-end. The display
// connection's descriptor is what a host's run loop watches (FileDescriptor).
//
// Files dragged from other X clients arrive by the XDND protocol (version 5)
// on windows that accept files, as WM_DROPFILES like on every back-end. The
// primary monitor's work area is the window manager's "_NET_WORKAREA".
//
// The display is opened with thread support so other threads may post;
// everything else runs on the GUI thread.
#include "platform/window/WindowBackend.h"

#include <atomic>
#include <memory>

struct _XDisplay;
union _XEvent;

namespace platform {

// Every display connection of ours opens here (the window back-ends', the
// clipboard's): X errors of our requests are noted and ignored, and a broken
// connection (the server gone, or our client killed) never ends the host
// through Xlib's default, which exits the process: lost (may be null) is set
// and Xlib answers every later call on that display without the server.
// Needs libX11 1.7 or later (the per-display exit handler). Null when the
// display cannot be opened.
_XDisplay* OpenGuardedDisplay(const char* displayName, std::atomic<bool>* lost);
// Closes a display OpenGuardedDisplay opened; the I/O error handler goes back
// to the host's once the last one is closed.
void CloseGuardedDisplay(_XDisplay* display);

class X11WindowBackend : public WindowBackend {
public:
    // Opens the display (nullptr: $DISPLAY); null when it cannot be opened.
    static std::unique_ptr<X11WindowBackend> Open(const char* displayName = nullptr);
    ~X11WindowBackend() override;

    // For the GL layer (GLX) and for tests.
    _XDisplay* XDisplay() const;
    // True once the display connection broke (the server went away, or it
    // killed our client): the host process lives on, nothing more arrives
    // from the server and no window of the connection exists there any more.
    // The next real window opens a new connection.
    bool IsConnectionLost() const;
    // Reads pending X events into the queue without blocking.
    void DrainEvents();
    void SetDoubleClickInterval(uint32_t milliseconds);

    // Pictures through the server (XPutImage, XGetImage; GL through GLX), in
    // WindowPixels.cpp.
    bool PresentPixels(NativeWindow window, int32_t x, int32_t y, int32_t width, int32_t height, const uint32_t* pixels,
                       int32_t stride) override;
    bool ReadPixels(NativeWindow window, std::vector<uint32_t>& pixels, int32_t& width, int32_t& height) override;
    GlTarget GlTargetOf(NativeWindow window) override;
    bool HasSystemWindows() const override { return true; }
    void* DisplayConnection() const override { return XDisplay(); }

    const char* Name() const override { return "x11"; }
    NativeWindow CreateWindow(const NativeWindowCreate& create) override;
    void DestroyWindow(NativeWindow window) override;
    bool IsWindow(NativeWindow window) const override;
    NativeWindowProc GetWindowProc(NativeWindow window) const override;
    void SetUserData(NativeWindow window, void* data) override;
    void* GetUserData(NativeWindow window) const override;
    bool SetParent(NativeWindow window, NativeWindow parent) override;
    void SetStyle(NativeWindow window, uint32_t style) override;
    void SetTitle(NativeWindow window, const std::u16string& title) override;
    bool SetWindowPos(NativeWindow window, int32_t x, int32_t y, int32_t width, int32_t height,
                      uint32_t flags) override;
    bool GetWindowRect(NativeWindow window, NativeRect& rect) const override;
    bool ShowWindow(NativeWindow window, int32_t command) override;
    bool IsWindowVisible(NativeWindow window) const override;
    bool IsIconic(NativeWindow window) const override;
    NativePoint ClientToScreen(NativeWindow window, NativePoint point) const override;
    NativePoint ScreenToClient(NativeWindow window, NativePoint point) const override;
    NativePoint GetCursorPos() const override;
    bool SetCursorPos(NativePoint point) override;
    bool IsKeyDown(uint32_t virtualKey) const override;
    void SetCapture(NativeWindow window) override;
    void ReleaseCapture() override;
    NativeWindow GetCapture() const override;
    void SetFocus(NativeWindow window) override;
    NativeWindow GetFocus() const override;
    void SetForegroundWindow(NativeWindow window) override;
    NativeWindow GetForegroundWindow() const override;
    void TrackMouseLeave(NativeWindow window) override;
    void DragAcceptFiles(NativeWindow window, bool accept) override;
    std::vector<std::u16string> DragQueryFiles(uint64_t drop) const override;
    void DragFinish(uint64_t drop) override;
    NativeWindow FindHostMainWindow() const override;
    void SetStandardCursor(NativeWindow window, uint32_t cursorId) override;
    NativeCursor CreateCursor(const NativeCursorImage& image) override;
    void SetCursor(NativeWindow window, NativeCursor cursor) override;
    void DestroyCursor(NativeCursor cursor) override;
    std::vector<NativeMonitor> Monitors() const override;
    bool HasWindowDpi() const override { return true; }
    uint32_t GetDpiForWindow(NativeWindow window) const override;
    bool HasMonitorDpi() const override { return true; }
    int32_t GetProcessDpiAwareness() const override { return 2; }
    void InvalidateRect(NativeWindow window, const NativeRect* rect) override;
    bool GetUpdateRect(NativeWindow window, NativeRect& rect) const override;
    bool UpdateIsOnlyRequested(NativeWindow window) const override;
    NativeRect BeginPaint(NativeWindow window) override;
    void EndPaint(NativeWindow window) override;
    void UpdateWindow(NativeWindow window) override;
    bool PostMessage(NativeWindow window, uint32_t message, uint64_t wParam, int64_t lParam) override;
    void PostQuitMessage(int32_t exitCode) override;
    bool PeekMessage(NativeMessage& message, NativeWindow window, uint32_t first, uint32_t last,
                     uint32_t remove) override;
    bool GetMessage(NativeMessage& message) override;
    int64_t DispatchMessage(const NativeMessage& message) override;
    int64_t SendMessage(NativeWindow window, uint32_t message, uint64_t wParam, int64_t lParam) override;
    int64_t DefWindowProc(NativeWindow window, uint32_t message, uint64_t wParam, int64_t lParam) override;
    bool SetTimer(NativeWindow window, uint64_t id, uint32_t periodMs) override;
    void KillTimer(NativeWindow window, uint64_t id) override;
    int FileDescriptor() const override;
    int32_t MillisecondsToNextTimer() const override;
    void WaitForMessages(int32_t timeoutMs) override;

private:
    struct State;
    // The drag-and-drop protocol version we speak.
    static constexpr long kDragVersion = 5;
    void OnDragMessage(const _XEvent& event);
    void OnDropData(const _XEvent& event);
    void SendDragReply(unsigned long source, NativeWindow target, unsigned long type, long flags, bool copy);
    explicit X11WindowBackend(std::unique_ptr<State> state);
    // What presenting into the window needs, looked up at its first picture
    // and kept with it (a round trip and a graphics context fewer per
    // picture): its visual, depth and a graphics context. False when the
    // window is not ours or gone on the server.
    bool PresentTargetOf(NativeWindow window, void*& gc, void*& visual, int& depth);
    // A picture reached the window's last row: where the host's window that
    // holds it is larger (a host that leaves room of its own beside or below
    // the editor), that strip takes the colour of the window's bottom left
    // pixel, so it reads as the editor's edge and not as a black gap. The
    // editor's own window keeps the size it reports: a host may take any
    // change of it as a new size request.
    void ShadeHostStrip(NativeWindow window, int32_t x, int32_t bottom, uint32_t edgePixel);
    // Takes the display: its atoms, root, wake window and exit handler.
    void Connect(_XDisplay* display);
    // After the connection broke: a new connection in place, the old one's
    // windows forgotten (our timers, helper windows and queue kept); false
    // when the display cannot be opened.
    bool Reconnect();
    std::unique_ptr<State> state_;
};

}  // namespace platform
