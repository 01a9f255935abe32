// The painting entries of KControl in their plainest form: a change joins
// the window's pending rectangle, and a flush hands it to the window system.
// The painting layer gives them their full form (dirty rectangles per
// control, the whole-window mode, the paint lock).
#include "gui/controls/KControl.h"
#include "gui/windows/KWindowPainter.h"
#include "gui/windows/KWindowSystem.h"
#include "gui/windows/KWindows.h"

void KControl::Invalidate() {
    KRect rect = visibleRect_;
    InvalidateRect(rect);
}

void KControl::InvalidateRect(KRect& rect) {
    KControl* window = window_;
    if (!window || !window->HasNativeWindow() || !window->IsWindowLaidOut()) return;
    if (width_ <= 0 || height_ <= 0) return;
    rect = rect.Intersected(visibleRect_);
    if (!AddDirtyRect(rect)) return;
    const KPoint origin = GetOriginInWindow();
    const KRect moved{rect.left + origin.x, rect.top + origin.y, rect.right + origin.x + 1, rect.bottom + origin.y + 1};
    if (!window->pendingFlag || window->pendingRect.right < window->pendingRect.left ||
        window->pendingRect.bottom < window->pendingRect.top) {
        window->pendingRect = moved;
    } else {
        window->pendingRect = window->pendingRect.United(moved);
    }
    window->pendingFlag = 1;
}

bool KControl::AddDirtyRect(const KRect& rect) {
    if (rect.IsEmpty()) return false;
    KControl* window = window_ ? window_ : this;
    if (KWindowPainter* painter = window->GetWindowPainter()) return painter->AddDirtyRect(this, rect);
    dirtyRect = dirtyRect.United(rect);
    dirtyFlag = 1;
    return true;
}

void KControl::AddWholeDirtyRect() { AddDirtyRect(KRect{0, 0, width_ - 1, height_ - 1}); }

void KControl::FlushDirtyRegion() {
    if (!pendingFlag) return;
    pendingFlag = 0;
    KWindows* windows = KWindows::Get();
    KWindowSystem* system = windows ? windows->GetWindowSystem() : nullptr;
    const KRect pending = pendingRect;
    pendingRect = KRect::Empty();
    if (!system) return;
    if (IsWholeWindowMode())
        system->InvalidateNativeRect(this, platform::NativeRect{0, 0, width_, height_});
    else if (!pending.IsEmpty())
        system->InvalidateNativeRect(this,
                                     platform::NativeRect{pending.left, pending.top, pending.right, pending.bottom});
}
