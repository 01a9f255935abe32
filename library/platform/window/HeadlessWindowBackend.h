#pragma once
// The window back-end without a screen, for tests and screenshots: windows
// are records, the clock is fake (installed as the millisecond clock while
// the back-end lives), monitors and DPI are scripted, input is injected as
// native messages (double clicks made as X11 makes them, see
// DoubleClickSynthesizer), and everything the framework asks of the system
// (invalidations, capture, focus, cursors, posted messages to the host's
// window) is recorded for the test to read.
//
// GetMessage never sleeps: when the queue is empty it advances the clock to
// the next due timer; with no timer either it returns false as for WM_QUIT
// (a real loop would wait forever), recording that it ran dry.
#include "platform/system/MillisecondClock.h"
#include "platform/window/DoubleClickSynthesizer.h"
#include "platform/window/NativeTimers.h"
#include "platform/window/WindowBackend.h"

#include <deque>
#include <map>
#include <memory>
#include <mutex>

namespace platform {

class HeadlessWindowBackend : public WindowBackend {
public:
    // Installs its fake clock (starting at startTime) as the process's
    // millisecond clock until it is destroyed.
    explicit HeadlessWindowBackend(uint32_t startTime = 1000);
    // On the system clock: the back-end of a process without a display.
    struct SystemClock {};
    explicit HeadlessWindowBackend(SystemClock);
    ~HeadlessWindowBackend() override;

    // ---- scripting
    // The fake clock (no effect on the system clock).
    void SetNow(uint32_t now) { clock_.now = now; }
    void Advance(uint32_t milliseconds) { clock_.now += milliseconds; }
    uint32_t Now() const { return TimeGetTime(); }
    void SetMonitors(std::vector<NativeMonitor> monitors) { monitors_ = std::move(monitors); }
    // dpi 0 makes the per-window DPI query missing.
    void SetWindowDpi(uint32_t dpi) { windowDpi_ = dpi; }
    void SetMonitorDpiAvailable(bool available) { monitorDpi_ = available; }
    // -1: the process awareness query is missing.
    void SetProcessDpiAwareness(int32_t awareness) { awareness_ = awareness; }
    void SetKeyDown(uint32_t virtualKey, bool down);
    void SetForeignHostMainWindow(NativeWindow window) { hostMain_ = window; }
    // Makes CreateWindow fail this many times.
    void FailNextWindows(int32_t count) { failWindows_ = count; }

    // ---- injected input (queued as the messages a real back-end makes;
    // points in the window's client coordinates)
    void InjectMouseMove(NativeWindow window, NativePoint point);
    // button 0 left, 1 right, 2 middle; a second press within the system's
    // interval and distance is queued as a double click.
    void InjectButton(NativeWindow window, int32_t button, bool down, NativePoint point);
    // steps > 0: away from the user.
    void InjectWheel(NativeWindow window, int32_t steps, NativePoint point);
    void InjectKey(NativeWindow window, uint32_t virtualKey, bool down);
    void InjectChar(NativeWindow window, char16_t character);
    // Queues WM_DROPFILES with these paths.
    void InjectDroppedFiles(NativeWindow window, std::vector<std::u16string> paths, NativePoint point);
    // Queues any message as if the system made it.
    void InjectMessage(NativeWindow window, uint32_t message, uint64_t wParam, int64_t lParam);

    // ---- records
    struct Invalidation {
        NativeWindow window;
        bool whole;
        NativeRect rect;
    };
    const std::vector<Invalidation>& Invalidations() const { return invalidations_; }
    void ClearInvalidations() { invalidations_.clear(); }
    struct CursorRecord {
        NativeWindow window;
        uint32_t standardId;  // 0 hidden or custom
        NativeCursor custom;
    };
    const std::vector<CursorRecord>& Cursors() const { return cursors_; }
    // Messages posted to a window that is not one of ours (the host's).
    const std::vector<NativeMessage>& ForeignPosts() const { return foreignPosts_; }
    // How many times SetCursorPos moved the cursor.
    int32_t CursorMoves() const { return cursorMoves_; }
    int32_t QueuedCount() const;
    bool RanDry() const { return ranDry_; }
    int32_t WindowCount() const { return static_cast<int32_t>(windows_.size()); }
    NativeWindow ParentOf(NativeWindow window) const;
    uint32_t StyleOf(NativeWindow window) const;
    uint32_t ExStyleOf(NativeWindow window) const;

    // ---- WindowBackend
    const char* Name() const override { return "headless"; }
    NativeWindow CreateWindow(const NativeWindowCreate& create) override;
    void DestroyWindow(NativeWindow window) override;
    bool IsWindow(NativeWindow window) const override;
    NativeWindowProc GetWindowProc(NativeWindow window) const override;
    void SetUserData(NativeWindow window, void* data) override;
    void* GetUserData(NativeWindow window) const override;
    bool SetParent(NativeWindow window, NativeWindow parent) override;
    void SetStyle(NativeWindow window, uint32_t style) override;
    void SetTitle(NativeWindow window, const std::u16string& title) override;
    std::u16string TitleOf(NativeWindow window) const;
    bool SetWindowPos(NativeWindow window, int32_t x, int32_t y, int32_t width, int32_t height,
                      uint32_t flags) override;
    bool GetWindowRect(NativeWindow window, NativeRect& rect) const override;
    bool ShowWindow(NativeWindow window, int32_t command) override;
    bool IsWindowVisible(NativeWindow window) const override;
    bool IsIconic(NativeWindow window) const override;
    NativePoint ClientToScreen(NativeWindow window, NativePoint point) const override;
    NativePoint ScreenToClient(NativeWindow window, NativePoint point) const override;
    NativePoint GetCursorPos() const override { return cursor_; }
    bool SetCursorPos(NativePoint point) override;
    bool IsKeyDown(uint32_t virtualKey) const override;
    void SetCapture(NativeWindow window) override { capture_ = window; }
    void ReleaseCapture() override { capture_ = 0; }
    NativeWindow GetCapture() const override { return capture_; }
    void SetFocus(NativeWindow window) override { focus_ = window; }
    NativeWindow GetFocus() const override { return focus_; }
    void SetForegroundWindow(NativeWindow window) override { foreground_ = window; }
    NativeWindow GetForegroundWindow() const override { return foreground_; }
    void TrackMouseLeave(NativeWindow window) override;
    bool IsTrackingMouseLeave(NativeWindow window) const;
    void DragAcceptFiles(NativeWindow window, bool accept) override;
    bool AcceptsFiles(NativeWindow window) const;
    std::vector<std::u16string> DragQueryFiles(uint64_t drop) const override;
    void DragFinish(uint64_t drop) override;
    NativeWindow FindHostMainWindow() const override { return hostMain_; }
    void SetStandardCursor(NativeWindow window, uint32_t cursorId) override;
    NativeCursor CreateCursor(const NativeCursorImage& image) override;
    void SetCursor(NativeWindow window, NativeCursor cursor) override;
    void DestroyCursor(NativeCursor cursor) override;
    // The pixels of a cursor made by CreateCursor (0 where transparent).
    std::vector<uint32_t> CursorPixels(NativeCursor cursor) const;
    std::vector<NativeMonitor> Monitors() const override { return monitors_; }
    bool HasWindowDpi() const override { return windowDpi_ != 0; }
    uint32_t GetDpiForWindow(NativeWindow) const override { return windowDpi_; }
    bool HasMonitorDpi() const override { return monitorDpi_; }
    int32_t GetProcessDpiAwareness() const override { return awareness_; }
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
    bool HasUser() const override { return false; }
    int64_t DispatchMessage(const NativeMessage& message) override;
    int64_t SendMessage(NativeWindow window, uint32_t message, uint64_t wParam, int64_t lParam) override;
    int64_t DefWindowProc(NativeWindow window, uint32_t message, uint64_t wParam, int64_t lParam) override;
    bool SetTimer(NativeWindow window, uint64_t id, uint32_t periodMs) override;
    void KillTimer(NativeWindow window, uint64_t id) override;
    int FileDescriptor() const override { return -1; }
    int32_t MillisecondsToNextTimer() const override;
    void WaitForMessages(int32_t timeoutMs) override;

private:
    struct FakeClock : MillisecondClock {
        uint32_t now = 0;
        uint32_t Milliseconds() const override { return now; }
    };
    struct Window {
        NativeWindowProc proc = nullptr;
        void* userData = nullptr;
        NativeWindow parent = 0;
        uint32_t style = 0;
        uint32_t exStyle = 0;
        std::u16string title;
        NativeRect rect;  // screen, or the parent's client coordinates for a child
        bool visible = false;
        bool iconic = false;
        bool background = false;
        bool trackLeave = false;
        bool acceptFiles = false;
        bool hasUpdate = false;
        NativeRect update;
    };
    Window* Find(NativeWindow window);
    const Window* Find(NativeWindow window) const;
    void Queue(NativeWindow window, uint32_t message, uint64_t wParam, int64_t lParam);
    // Makes a WM_PAINT or WM_TIMER into message when one is due; false otherwise.

    FakeClock clock_;
    const MillisecondClock* previousClock_ = nullptr;
    bool fakeClock_ = true;
    std::map<NativeWindow, Window> windows_;
    NativeWindow nextWindow_ = 0x100;
    mutable std::mutex queueLock_;
    std::deque<NativeMessage> queue_;
    bool quitPosted_ = false;
    int32_t quitCode_ = 0;
    bool ranDry_ = false;
    NativeTimerList timers_;
    std::vector<NativeMonitor> monitors_;
    uint32_t windowDpi_ = 96;
    bool monitorDpi_ = true;
    int32_t awareness_ = 2;
    std::map<uint32_t, bool> keys_;
    NativePoint cursor_;
    int32_t cursorMoves_ = 0;
    NativeWindow capture_ = 0;
    NativeWindow focus_ = 0;
    NativeWindow foreground_ = 0;
    NativeWindow hostMain_ = 0;
    int32_t failWindows_ = 0;
    std::vector<Invalidation> invalidations_;
    std::vector<CursorRecord> cursors_;
    std::map<NativeCursor, std::vector<uint32_t>> customCursors_;
    NativeCursor nextCursor_ = 1;
    std::vector<NativeMessage> foreignPosts_;
    std::map<uint64_t, std::vector<std::u16string>> drops_;
    uint64_t nextDrop_ = 1;
    DoubleClickSynthesizer clicks_;
};

}  // namespace platform
