#pragma once
// The window system of the framework: the one implementation of
// KWindowSystem, one per process, owned by KWindows. It keeps the logic of
// the classic desktop window layer (one native popup per top-level control,
// embedding into a host window, counted sections, modal and pending-message
// loops, framework-own maximize, DPI scale, cursors) and runs it against the
// process's native back-end (platform/window: X11 or headless), whose
// messages keep the classic codes so that KWindowProc reads them as they are.
#include "core/locks/KCriticalSectionLock.h"
#include "gui/windows/KWin32WindowData.h"
#include "gui/windows/KWindowSystem.h"
#include "platform/window/WindowBackend.h"

#include <cstdint>

struct KInputEvent;

class KWin32WindowSystem : public KWindowSystem {
public:
    // On the process's back-end (platform::GetWindowBackend()).
    KWin32WindowSystem();
    explicit KWin32WindowSystem(platform::WindowBackend& backend);
    ~KWin32WindowSystem() override;

    platform::WindowBackend& Backend() const { return backend_; }
    KWindows* GetOwner() const { return owner_; }
    double GetSystemScale() const override { return systemScale_; }
    const KString& GetClassName() const { return className_; }
    int32_t GetProcessDpiAwareness() const { return processDpiAwareness_; }
    bool IsMouseInputEnabled() const { return mouseInputEnabled_; }
    bool IsKeyboardInputEnabled() const { return keyboardInputEnabled_; }
    bool IsMouseWarpAllowed() const { return mouseWarpAllowed_; }
    uint32_t GetModalLoopStart() const { return modalLoopStart_; }
    bool IsGuiThread() const;
    KCriticalSectionLock& PaintLock() { return paintLock_; }

    // The process-wide counter that allows message pumping (starts at 1;
    // ProcessPendingMessages does nothing while it is 0).
    static void SuspendMessagePumping();
    static void ResumeMessagePumping();
    static bool IsMessagePumpingAllowed();

    // ---- KWindowSystem
    int32_t GetComponentType() const override { return 3; }
    KComponentInfo GetComponentInfo() const override;
    void RegisterWindowClass(KWindows* owner) override;
    KRect GetWorkAreaOfWindow(KControl* control) override;
    KRect GetWorkAreaAt(const KPoint* point) override;
    void SetInputEnabled(bool mouse, bool keyboard) override;
    bool CreateNativeWindow(KControl* control, const KString& caption, bool appWindow, KPoint position, KPoint size,
                            bool embedded) override;
    void DestroyNativeWindow(KControl* control) override;
    void OnNativeWindowChanged(KControl* control) override { UpdateWindowScale(control); }
    double GetWindowScale(KControl* control) override;
    double GetBaseScale() override { return 1.0; }
    void UpdateWindowScale(KControl* control) override;
    void ReleaseControl(KControl*) override {}
    void SetOwnerWindow(KControl* control, KControl* owner, bool apply) override;
    void SetHostWindow(KControl* control, platform::NativeWindow host) override;
    platform::NativeWindow GetNativeHandle(KControl* control) override;
    int32_t ReservedQuery() override { return 0; }
    bool IsWindowVisible(KControl* control) override;
    void UpdateWindowTitle(KControl* control) override;
    void SetWindowPosition(KControl* control, KPoint point) override;
    void SetWindowRect(KControl* control, const KRect& rect) override;
    KRect GetWindowRect(KControl* control) override;
    bool StartNativeMove(KControl*) override { return false; }
    void MaximizeWindow(KControl* control) override;
    void RestoreWindow(KControl* control) override;
    void MinimizeWindow(KControl* control) override;
    bool IsWindowMaximized(KControl* control) override;
    bool IsWindowMinimized(KControl* control) override;
    void ShowNativeWindow(KControl* control) override;
    void HideNativeWindow(KControl* control) override;
    void ActivateWindow(KControl* control) override;
    KControl* GetForegroundWindowControl() override;
    int32_t ProcessPendingMessages() override;
    int32_t RunModalLoop(KControl* control) override;
    void EndModalLoop(KControl* control, int32_t result) override;
    void RunMessageLoop() override;
    void QuitMessageLoop() override;
    void DrawResizeFrame(KControl* control, int32_t x, int32_t y, int32_t width, int32_t height) override;
    void InvalidateNativeRect(KControl* control, const platform::NativeRect& rect) override;
    void UpdateNativeWindow(KControl* control) override;
    KDrawer* GetWindowDrawer(KControl* control) override;
    bool PaintsThroughOpenGL(KControl* control) override;
    void ChooseWindowDrawerAgain(KControl* control) override;
    bool CaptureWindowImage(KControl* control, KBitmap& out) override;
    void SetMouseCapture(KControl* control, bool capture) override;
    void SetMouseCursor(KControl* control, KCursorImage* image, uint32_t cursorId) override;
    void ReleaseMouseCursor(KControl*, bool) override {}
    KPoint GetScreenMousePosition() override;
    KPoint GetWindowMousePosition(KControl* control) override;
    bool SetWindowMousePosition(KControl* control, KPoint point) override;
    void TrackMouseLeave(KControl* control, bool track) override;
    uint8_t GetModifierKeys() override;

    // ---- the window procedure's helpers (KWindowProc.cpp)
    // The message being handled: its window, code, parameters, result and
    // the per-message mouse point and modifier byte.
    struct CurrentMessage {
        platform::NativeWindow window = 0;
        uint32_t message = 0;
        uint64_t wParam = 0;
        int64_t lParam = 0;
        int64_t result = 0;
        KPoint point;
        uint8_t modifiers = 0;
        KControl* control = nullptr;
    };
    int32_t WndProcMouse(uint64_t wParam, int64_t lParam, KControl* window, int32_t code, int32_t wheelDelta,
                         bool useCursorState, bool pressed);
    int32_t WndProcTouch(uint32_t message, uint64_t wParam, int64_t lParam, KControl* window);
    void ProcessKeyEvent(CurrentMessage& message, const char* name, int32_t code, int32_t keyCode);
    void ProcessCharEvent(CurrentMessage& message, const char* name, char16_t character);
    // Both: the event reaches the controls, else default processing, and
    // what neither uses goes on to the host's window.
    void DispatchKeyboardMessage(CurrentMessage& message, const char* name, KInputEvent& event);
    static int32_t FindTouchSlot(KWin32WindowData& record, int64_t pointerId, bool allocate);
    // The host's main window, looked up once (0 while none is found).
    platform::NativeWindow HostMainWindow();

    // ---- the painting layer's entries (KWin32WindowPaint.cpp)
    // WM_PAINT of a window with its control.
    int64_t HandlePaintMessage(KControl* control, platform::NativeWindow window);
    // Paints the window's controls for an update rectangle.
    // onlyRequested: the update holds only what the window system was asked
    // to repaint, so a software window shows only the pixels the pass
    // painted.
    void PaintWindow(KControl* control, const KRect& update, bool onlyRequested = false);
    // Attaches the GPU painter to a new window; false with the reason when
    // the graphics driver fails (the window then paints in software). True
    // without a painter when OpenGL is a software rasteriser and the
    // settings did not choose OpenGL: the window paints in software.
    bool AttachGpuPainter(KControl* control, KWin32WindowData& record, KString& error);
    // Releases what AttachGpuPainter made, before the native window goes.
    void DetachGpuPainter(KControl* control, KWin32WindowData& record);
    // AttachGpuPainter; on a driver failure the process paints in software
    // from then on, and a warning says why.
    void AttachGpuPainterOrFallBack(KControl* control, KWin32WindowData& record);
    // Forgets which kinds of GL target draw through a software rasteriser,
    // for tests that change the renderer a context reports.
    static void ForgetSoftwareRasteriserKinds();

private:
    friend class KMessageLoopCounter;
    // Removes the window's queued end message (other WM_USER messages stay).
    void TakeEndMessage(KControl* control);
    void EnterCounted();

    platform::WindowBackend& backend_;
    KWindows* owner_ = nullptr;
    double systemScale_ = 1.0;
    uint64_t guiThreadId_ = 0;
    bool mouseInputEnabled_ = true;
    bool keyboardInputEnabled_ = true;
    bool standardCursors_ = false;
    bool multiTouch_ = false;
    bool mouseWarpAllowed_ = true;
    int32_t loopDepth_ = 0;
    uint64_t loopThreadId_ = 0;
    KCriticalSectionLock loopLock_;
    uint32_t modalLoopStart_ = 0;
    platform::NativeWindow hostMainWindow_ = 0;
    KString className_;
    int32_t processDpiAwareness_ = 0;
    KCriticalSectionLock paintLock_;
    bool hasWindowDpi_ = false;
    bool hasMonitorDpi_ = false;
};

// While set, every other window's messages get default processing (the
// help generator sets it while it documents a window); null clears it.
void SetExclusiveWindow(KControl* window);

// The window procedure of every framework window.
int64_t KWindowProc(platform::NativeWindow window, uint32_t message, uint64_t wParam, int64_t lParam);

// A hidden helper window that receives only its own timers (throws
// "Could not create temporary background window." when none can be made).
platform::NativeWindow CreateTemporaryBackgroundWindow(platform::NativeWindowProc proc = nullptr);
void DestroyTemporaryBackgroundWindow(platform::NativeWindow window);
