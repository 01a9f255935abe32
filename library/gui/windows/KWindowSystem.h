#pragma once
// KWindowSystem: the layer between the control tree and the native windows.
// Every top-level KControl gets its native window through it; the control
// tree never manages native windows itself. Its operations are listed in
// the order of the interface's table; an operation that takes a control
// without a native window does nothing and returns a neutral value (0,
// false, the empty rectangle, the point (0, 0)).
#include "core/text/strings/KString.h"
#include "gui/drawing/KRect.h"
#include "platform/window/NativeMessages.h"

#include <cstdint>

class KBitmap;
class KControl;
class KDrawer;
class KWindows;
struct KCursorImage;

struct KComponentInfo {
    int32_t number = 0;
    KString name;
    KString description;
};

class KWindowSystem {
public:
    virtual ~KWindowSystem() = default;
    virtual int32_t GetComponentType() const = 0;
    virtual KComponentInfo GetComponentInfo() const = 0;
    virtual void RegisterWindowClass(KWindows* owner) = 0;
    virtual KRect GetWorkAreaOfWindow(KControl* control) = 0;
    // Without a point: the primary monitor's work area.
    virtual KRect GetWorkAreaAt(const KPoint* point) = 0;
    virtual void SetInputEnabled(bool mouse, bool keyboard) = 0;
    // False when no native window could be made (the control then has none).
    virtual bool CreateNativeWindow(KControl* control, const KString& caption, bool appWindow, KPoint position,
                                    KPoint size, bool embedded) = 0;
    virtual void DestroyNativeWindow(KControl* control) = 0;
    virtual void OnNativeWindowChanged(KControl* control) = 0;
    virtual double GetWindowScale(KControl* control) = 0;
    virtual double GetBaseScale() = 0;
    // The scale of the primary screen the system reports (1.0 at 96 dpi or
    // where it reports none).
    virtual double GetSystemScale() const = 0;
    virtual void UpdateWindowScale(KControl* control) = 0;
    virtual void ReleaseControl(KControl* control) = 0;
    virtual void SetOwnerWindow(KControl* control, KControl* owner, bool apply) = 0;
    // Embeds the window into a host's native window (0: a free window again).
    virtual void SetHostWindow(KControl* control, platform::NativeWindow host) = 0;
    virtual platform::NativeWindow GetNativeHandle(KControl* control) = 0;
    virtual int32_t ReservedQuery() = 0;
    virtual bool IsWindowVisible(KControl* control) = 0;
    virtual void UpdateWindowTitle(KControl* control) = 0;
    virtual void SetWindowPosition(KControl* control, KPoint point) = 0;
    virtual void SetWindowRect(KControl* control, const KRect& rect) = 0;
    virtual KRect GetWindowRect(KControl* control) = 0;
    virtual bool StartNativeMove(KControl* control) = 0;
    virtual void MaximizeWindow(KControl* control) = 0;
    virtual void RestoreWindow(KControl* control) = 0;
    virtual void MinimizeWindow(KControl* control) = 0;
    virtual bool IsWindowMaximized(KControl* control) = 0;
    virtual bool IsWindowMinimized(KControl* control) = 0;
    // Any thread: off the GUI thread the show is posted to the window.
    virtual void ShowNativeWindow(KControl* control) = 0;
    virtual void HideNativeWindow(KControl* control) = 0;
    virtual void ActivateWindow(KControl* control) = 0;
    virtual KControl* GetForegroundWindowControl() = 0;
    // Dispatches up to 1024 queued messages; returns how many.
    virtual int32_t ProcessPendingMessages() = 0;
    virtual int32_t RunModalLoop(KControl* control) = 0;
    virtual void EndModalLoop(KControl* control, int32_t result) = 0;
    virtual void RunMessageLoop() = 0;
    virtual void QuitMessageLoop() = 0;
    virtual void DrawResizeFrame(KControl* control, int32_t x, int32_t y, int32_t width, int32_t height) = 0;
    virtual void InvalidateNativeRect(KControl* control, const platform::NativeRect& rect) = 0;
    virtual void UpdateNativeWindow(KControl* control) = 0;
    virtual KDrawer* GetWindowDrawer(KControl* control) = 0;
    // Whether the window paints through OpenGL now (false: through the
    // software drawer, or no native window).
    virtual bool PaintsThroughOpenGL(KControl* control) = 0;
    // Chooses the window's drawer again from the "GPU.xml" settings, as a
    // window created now would get it, and repaints the window whole.
    virtual void ChooseWindowDrawerAgain(KControl* control) = 0;
    virtual bool CaptureWindowImage(KControl* control, KBitmap& out) = 0;
    virtual void SetMouseCapture(KControl* control, bool capture) = 0;
    virtual void SetMouseCursor(KControl* control, KCursorImage* image, uint32_t cursorId) = 0;
    virtual void ReleaseMouseCursor(KControl* window, bool flag) = 0;
    virtual KPoint GetScreenMousePosition() = 0;
    virtual KPoint GetWindowMousePosition(KControl* control) = 0;
    virtual bool SetWindowMousePosition(KControl* control, KPoint point) = 0;
    virtual void TrackMouseLeave(KControl* control, bool track) = 0;
    virtual uint8_t GetModifierKeys() = 0;
};
