// The painting entries of the window system in their plainest form: a paint
// message validates the window, a window has no drawer and no GPU painter,
// and a window image cannot be captured. The painting layer gives them
// their full form (software back buffer, OpenGL set-up, screenshots).
#include "core/locks/KLockGuard.h"
#include "gui/controls/KControl.h"
#include "gui/windows/KWin32WindowSystem.h"

int64_t KWin32WindowSystem::HandlePaintMessage(KControl* control, platform::NativeWindow window) {
    platform::NativeRect update;
    if (!backend_.GetUpdateRect(window, update)) return 0;
    KLockGuard hold(paintLock_);
    const platform::NativeRect rect = backend_.BeginPaint(window);
    PaintWindow(control, KRect{rect.left, rect.top, rect.right - 1, rect.bottom - 1});
    backend_.EndPaint(window);
    backend_.DragAcceptFiles(window, control->AcceptsDroppedFiles());
    return 0;
}

void KWin32WindowSystem::PaintWindow(KControl*, const KRect&) {}

bool KWin32WindowSystem::AttachGpuPainter(KControl*, KWin32WindowData&, KString&) { return true; }

void KWin32WindowSystem::DetachGpuPainter(KControl*, KWin32WindowData&) {}

KDrawer* KWin32WindowSystem::GetWindowDrawer(KControl*) { return nullptr; }

bool KWin32WindowSystem::CaptureWindowImage(KControl*, KBitmap&) { return false; }
