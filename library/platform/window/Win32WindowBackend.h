#pragma once
// The window back-end over the Win32 window system. A framework window is a
// real window of one window class of ours (registered once per loaded
// module, so two of our plug-in libraries in one host keep apart); its
// procedure and user data live in the window's extra bytes, and the system
// calls the procedure through a trampoline. Messages, timers (SetTimer),
// paints (BeginPaint/EndPaint), capture, focus and cursors are the system's
// own: the host's message loop dispatches to our windows as to its own.
// DPI functions newer than the oldest supported system are looked up at run
// time. Everything on the GUI thread, except PostMessage.
#include "platform/window/WindowBackend.h"

#include <map>
#include <memory>

namespace platform {

class Win32WindowBackend : public WindowBackend {
public:
    // Null when the system cannot make windows (Wine without a display).
    static std::unique_ptr<Win32WindowBackend> Open();
    ~Win32WindowBackend() override;

    // The device context of the window's paint in progress (an HDC), or null.
    void* PaintContext(NativeWindow window) const;

    // Pictures through a DIB section and BitBlt (GL through WGL), in
    // WindowPixelsWin32.cpp.
    bool PresentPixels(NativeWindow window, int32_t x, int32_t y, int32_t width, int32_t height, const uint32_t* pixels,
                       int32_t stride) override;
    bool ReadPixels(NativeWindow window, std::vector<uint32_t>& pixels, int32_t& width, int32_t& height) override;
    GlTarget GlTargetOf(NativeWindow window) override;
    bool HasSystemWindows() const override { return true; }

    const char* Name() const override { return "win32"; }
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
    bool HasWindowDpi() const override;
    uint32_t GetDpiForWindow(NativeWindow window) const override;
    bool HasMonitorDpi() const override;
    int32_t GetProcessDpiAwareness() const override;
    void InvalidateRect(NativeWindow window, const NativeRect* rect) override;
    bool GetUpdateRect(NativeWindow window, NativeRect& rect) const override;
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
    int FileDescriptor() const override { return -1; }
    int32_t MillisecondsToNextTimer() const override;
    void WaitForMessages(int32_t timeoutMs) override;

private:
    struct State;
    explicit Win32WindowBackend(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

}  // namespace platform
