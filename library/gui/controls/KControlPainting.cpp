// How a window's picture is kept up to date. A change only records a dirty
// rectangle (any thread, under the paint lock); the GUI tick hands the merged
// region of each window to the window system once (FlushDirtyRegion); the
// system's paint message then runs the paint pass, which repaints only the
// controls that meet the merged region, each clipped to its share. A window
// in whole-window mode (OpenGL without a framebuffer object) repaints
// everything every frame, so it keeps no rectangles at all.
#include "core/errors/KException.h"
#include "core/errors/KGuard.h"
#include "gui/controls/KControl.h"
#include "gui/controls/KStyleInterface.h"
#include "gui/windows/KPaintLock.h"
#include "gui/windows/KWindowPaintData.h"
#include "gui/windows/KWindowPainter.h"
#include "gui/windows/KWindowSystem.h"
#include "gui/windows/KWindows.h"

#include <algorithm>
#include <exception>
#include <memory>

namespace {

KWindowSystem* CurrentWindowSystem() {
    KWindows* windows = KWindows::Get();
    return windows ? windows->GetWindowSystem() : nullptr;
}

bool VisibleWithAncestors(const KControl* control) {
    for (const KControl* c = control; c; c = c->GetParent()) {
        if (!c->IsVisible()) return false;
        if (c->IsTopLevel()) break;
    }
    return true;
}

// Every native window has a painter; a software window gets its one with
// its first change.
KWindowPainter* PainterOf(KControl* window) {
    if (!window->GetWindowPainter()) window->SetWindowPainter(std::make_unique<KWindowPainter>());
    return window->GetWindowPainter();
}

}  // namespace

void KControl::Invalidate() {
    KRect rect = GetVisibleRect();
    InvalidateRect(rect);
}

void KControl::InvalidateRect(KRect& rect) {
    KControl* window = GetWindow();
    if (!window || !window->HasNativeWindow() || !window->IsWindowLaidOut()) return;
    if (GetWidth() <= 0 || GetHeight() <= 0 || !VisibleWithAncestors(this)) return;
    KLockGuard hold(PaintLock());
    if (window->IsWholeWindowMode()) {
        // The whole window is repainted anyway: nothing to keep.
        window->pendingFlag = 1;
        return;
    }
    rect = rect.Intersected(GetVisibleRect());
    if (!AddDirtyRect(rect)) return;
    const KPoint origin = GetOriginInWindow();
    const KRect moved{rect.left + origin.x, rect.top + origin.y, rect.right + origin.x + 1, rect.bottom + origin.y + 1};
    KRect& pending = window->pendingRect;
    if (!window->pendingFlag) {
        pending = moved;
        window->pendingFlag = 1;
    } else if (pending.right < pending.left || pending.bottom < pending.top) {
        pending = moved;
    } else if (moved.right >= moved.left && moved.bottom >= moved.top) {
        pending = KRect{std::min(pending.left, moved.left), std::min(pending.top, moved.top),
                        std::max(pending.right, moved.right), std::max(pending.bottom, moved.bottom)};
    }
}

bool KControl::AddDirtyRect(const KRect& rect) {
    if (rect.IsEmpty()) return false;
    KControl* window = GetWindow() ? GetWindow() : this;
    KLockGuard hold(PaintLock());
    if (window->IsWholeWindowMode()) return false;
    return PainterOf(window)->AddDirtyRect(this, rect);
}

void KControl::AddWholeDirtyRect() { AddDirtyRect(KRect{0, 0, GetWidth() - 1, GetHeight() - 1}); }

void KControl::FlushDirtyRegion() {
    KWindowSystem* system = CurrentWindowSystem();
    KLockGuard hold(PaintLock());
    if (!pendingFlag) return;
    pendingFlag = 0;
    if (!system) return;
    if (IsWholeWindowMode()) {
        // The OpenGL frame repaints everything anyway.
        system->InvalidateNativeRect(this, platform::NativeRect{0, 0, GetWidth(), GetHeight()});
        return;
    }
    const KRect pending = pendingRect;
    pendingRect = KRect::Empty();
    if (pending.right >= pending.left && pending.bottom >= pending.top)
        system->InvalidateNativeRect(this,
                                     platform::NativeRect{pending.left, pending.top, pending.right, pending.bottom});
}

void KControl::UpdateNow() {
    KControl* window = GetWindow();
    if (!window || !window->HasNativeWindow() || !window->IsWindowLaidOut()) return;
    window->FlushDirtyRegion();
    if (KWindowSystem* system = CurrentWindowSystem()) system->UpdateNativeWindow(window);
}

void KControl::PerformPaintDispatch() {
    try {
        if (!IsWholeWindowMode()) PropagateDirtyRegion(nullptr);
        UpdatePaintTree();
    } catch (const KException&) {
        // What was painted stays; the rest comes with the next invalidation.
    } catch (...) { ReportUnexpectedException("KControl::PerformPaintDispatch"); }
}

void KControl::PropagateDirtyRegion(const KRect* extra) {
    KControl* window = GetWindow() ? GetWindow() : this;
    if (window->IsWholeWindowMode()) return;
    KLockGuard hold(PaintLock());
    paintFlag = dirtyFlag;
    paintRect = dirtyRect;
    if (extra) {
        paintFlag = 1;
        if (paintRect.IsEmpty())
            paintRect = *extra;
        else if (!extra->IsEmpty())
            paintRect = paintRect.United(*extra);
    }
    for (int32_t i = 0; i < ChildCount(); ++i) {
        KControl* child = Child(i);
        if (child->GetWidth() <= 0 || child->GetHeight() <= 0 || !child->IsVisible()) {
            // Skipped with its subtree: the hidden subtree is repainted
            // whole when it shows again.
            child->dirtyFlag = child->paintFlag = 0;
            child->dirtyRect = KRect::Empty();
            continue;
        }
        const KPoint at = child->GetOriginInParent();
        const KRect share =
            paintRect.Intersected(KRect{at.x, at.y, at.x + child->GetWidth() - 1, at.y + child->GetHeight() - 1});
        if (share.IsEmpty()) {
            child->PropagateDirtyRegion(nullptr);
        } else {
            const KRect moved = share.Moved(-at.x, -at.y);
            child->PropagateDirtyRegion(&moved);
        }
    }
    dirtyFlag = 0;
    dirtyRect = KRect::Empty();
}

void KControl::UpdatePaintTree() {
    if (!IsVisible() || GetWidth() <= 0 || GetHeight() <= 0) return;
    KControl* window = GetWindow() ? GetWindow() : this;
    KWindowPainter* painter = window->GetWindowPainter();
    if (KStyleInterface* style = GetWindowStyle()) style->PreparePaint(this);
    SetStateBit(5, 7, StateBit(5, 6));
    if (painter) {
        const KRect& visible = GetVisibleRect();
        if (window->IsWholeWindowMode()) {
            if (!visible.IsEmpty()) painter->PaintControl(this, visible);
        } else if (paintFlag) {
            const KRect part = visible.Intersected(paintRect);
            if (!part.IsEmpty()) painter->PaintControl(this, part);
        }
    }
    SetStateBit(5, 6, StateBit(5, 7));
    for (int32_t i = 0; i < ChildCount(); ++i) Child(i)->UpdatePaintTree();
}

bool KControl::SetUpWindowPainter(KDrawerOpenGL* drawer) {
    {
        KLockGuard hold(PaintLock());
        SetWindowPainter(std::make_unique<KWindowPainter>());
    }
    if (!drawer || !drawer->HasContext()) return false;
    SetUpWindowOpenGL(drawer, this);
    return true;
}
